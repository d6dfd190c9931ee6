/*
 * Builds, copies, saves and prints the text of a header dump, all with CR LF line ends. Print
 * splits the dump back into lines and lays them out page by page on a platform printer.
 */
#include "HeaderDump.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include <platform/Printer.h>

namespace viewer {

std::string HeaderDump::Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    // Cuts to kMaxLine and shows NUL bytes as "_": {"a\0b"} gives "a_b\r\n".
    std::string cut = line.substr(0, kMaxLine);
    std::replace(cut.begin(), cut.end(), '\0', '_');
    text += cut;
    text += "\r\n";
  }
  return text;
}

std::string HeaderDump::CopiedText(const std::string& selected) {
  std::string text;
  // Leaves room for CR bytes added where lines end in a bare LF.
  text.reserve(selected.size() + selected.size() / 16);
  for (size_t i = 0; i < selected.size(); ++i) {
    const char c = selected[i];
    if (c == '\r') {
      // CR LF, a lone CR and a lone LF each become one CR LF: "a\rb\nc" gives "a\r\nb\r\nc".
      if (i + 1 < selected.size() && selected[i + 1] == '\n') ++i;
      text += "\r\n";
    } else if (c == '\n') {
      text += "\r\n";
    } else if (selected.compare(i, 3, "\xE2\x80\xA9") == 0 || selected.compare(i, 3, "\xE2\x80\xA8") == 0) {
      // Paragraph and line separators, as rich text boxes hand out line ends.
      text += "\r\n";
      // Together with the loop's own step this passes all three bytes of the separator.
      i += 2;
    } else {
      text += c;
    }
  }
  return text;
}

std::string HeaderDump::FileText(const std::string& dump) { return dump + "\r\n"; }

bool HeaderDump::Save(const std::string& path, const std::string& dump) {
  if (path.empty()) return false;
  // Binary mode keeps the CR LF bytes as given; trunc replaces an existing file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const std::string text = FileText(dump);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing before the check lets a failed flush return false.
  out.close();
  return static_cast<bool>(out);
}

void HeaderDump::Print(platform::Printer& printer, const std::string& patientName, const std::string& dump) {
  printer.KillDoc();
  try {
    printer.SetScaleMode(platform::ScaleMode::Twips);
    std::vector<std::string> lines{"<" + patientName + ">"};
    std::size_t start = 0;
    // A dump ending in LF gives no empty last line, since the loop stops once start reaches the
    // size.
    while (start < dump.size()) {
      std::size_t end = dump.find('\n', start);
      if (end == std::string::npos) end = dump.size();
      std::string line = dump.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      start = end + 1;
    }
    double y = 0;
    for (const auto& line : lines) {
      const double height = printer.TextHeight("Ag");
      // y > 0 keeps an empty page from being ended, so a line taller than the page prints alone on
      // one.
      if (y > 0 && y + height > printer.ScaleHeight()) {
        printer.NewPage();
        y = 0;
      }
      printer.SetCurrentX(0);
      printer.SetCurrentY(y);
      // An empty line prints nothing but still moves y down a line.
      if (!line.empty()) printer.Print(line);
      y += height;
    }
    printer.EndDoc();
  } catch (...) {
    printer.KillDoc();
    throw;
  }
}

}  // namespace viewer
