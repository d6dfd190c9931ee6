/*
 * Turns the print options window's inputs into values: the pages a request asks for, the copies
 * count, the printer list sorted by its text with each printer's system number, and where the
 * sheets of the copies picture are drawn. The functions are independent and keep no state.
 */
#include "PrintRequest.h"

#include <algorithm>

#include "BasicNumbers.h"
#include "RichText.h"

namespace pellora {

PageRange ReadPageRange(PageChoice choice, const std::string& startText, const std::string& endText,
                        int currentPage, int pageCount) {
  switch (choice) {
    case PageChoice::Current:
      return {true, currentPage, currentPage};
    case PageChoice::All:
    // Printing to a file takes every page, as All does.
    case PageChoice::ToFile:
      return {true, 1, pageCount};
    case PageChoice::Selected:
      break;
  }
  // Each text is read as a number, and one with no 16-bit integer becomes 0, which the test below
  // refuses. "3" to "1" gives {false, 3, 1}: the values come back even when the range is refused.
  const int s = RoundToInt16(LeadingNumber(startText)).value_or(0);
  const int e = RoundToInt16(LeadingNumber(endText)).value_or(0);
  return {s != 0 && e != 0 && s <= e, s, e};
}

int ReadCopies(const std::string& text) {
  const double value = LeadingNumber(text);
  if (auto n = RoundToInt16(value)) return *n;
  // A value with no 16-bit integer lands on the edge its sign points to: "40000" gives 32767,
  // "-40000" gives -32768.
  return value > 0 ? 32767 : -32768;
}

std::string PrinterEntryText(const std::string& deviceName, const std::string& port) {
  std::string p = port;
  // Only one trailing colon goes: "LPT1:" becomes "LPT1". An empty port leaves the text ending in
  // " na ".
  if (!p.empty() && p.back() == ':') p.pop_back();
  return deviceName + " na " + p;
}

std::vector<PrinterEntry> PrinterEntries(const std::vector<std::string>& names,
                                         const std::vector<std::string>& ports) {
  std::vector<PrinterEntry> entries;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A printer with no port at its index gets an empty port. The number is the index in `names`,
    // so it stays with its entry through the sort.
    entries.push_back({PrinterEntryText(names[i], i < ports.size() ? ports[i] : ""), static_cast<int>(i)});
  }
  // The stable sort keeps printers with equal text in system order. The comparison is bytewise, so
  // case counts.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const PrinterEntry& a, const PrinterEntry& b) { return a.text < b.text; });
  return entries;
}

// Sheets go right to left from x 1400, each 150 to the left of and 210 below the one before.
// Collated, there are two sets 3, 2, 1 from y 0 with 400 between the sets: x 1400, 1250, 1100,
// then 550, 400, 250. Uncollated, there are pairs of the same number from y 105 with 200 between
// the pairs: 1400 and 1250, 900 and 750, 400 and 250.
std::vector<CopySheet> CopiesPicture(bool collate) {
  std::vector<CopySheet> sheets;
  double x = 1400;
  if (collate) {
    for (int set = 0; set < 2; ++set) {
      double y = 0;
      for (int number = 3; number >= 1; --number) {
        sheets.push_back({x, y, number});
        x -= 150;
        y += 210;
      }
      x -= 400;
    }
  } else {
    for (int number = 3; number >= 1; --number) {
      double y = 105;
      for (int sheet = 0; sheet < 2; ++sheet) {
        sheets.push_back({x, y, number});
        x -= 150;
        y += 210;
      }
      x -= 200;
    }
  }
  return sheets;
}

}  // namespace pellora
