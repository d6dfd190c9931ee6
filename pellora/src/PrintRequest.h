#pragma once

#include <string>
#include <vector>

namespace pellora {

// The page options of the print options window, by their index.
enum class PageChoice : int { Current = 0, All = 1, Selected = 2, ToFile = 3 };

struct PageRange {
  bool ok = false;
  int start = 0;
  int end = 0;
};

// The pages a request asks for. Only a chosen range is checked: both ends
// must read as numbers other than 0 that fit 16 bits, and the start must not
// come after the end; the range is not checked against the page count.
PageRange ReadPageRange(PageChoice choice, const std::string& startText, const std::string& endText,
                        int currentPage, int pageCount);

// The copies as typed, rounded; a number beyond 16 bits is held to its edge.
int ReadCopies(const std::string& text);

// One entry of the printer list: "device na port" (a port's trailing colon
// dropped) and the printer's number in the system's order.
struct PrinterEntry {
  std::string text;
  int number = 0;
};
std::string PrinterEntryText(const std::string& deviceName, const std::string& port);
// The entries sorted by their text, as the sorted list shows them.
std::vector<PrinterEntry> PrinterEntries(const std::vector<std::string>& names,
                                         const std::vector<std::string>& ports);

// One sheet of the copies picture, in twips of the picture: its top left
// corner and the number printed in it.
struct CopySheet {
  double x = 0;
  double y = 0;
  int number = 0;
};
inline constexpr double kSheetWidth = 300;
inline constexpr double kSheetHeight = 420;
std::vector<CopySheet> CopiesPicture(bool collate);

}  // namespace pellora
