#include "HeaderDump.h"

#include <algorithm>
#include <fstream>

namespace viewer {

std::string HeaderDump::Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    std::string cut = line.substr(0, kMaxLine);
    std::replace(cut.begin(), cut.end(), '\0', '_');
    text += cut;
    text += "\r\n";
  }
  return text;
}

std::string HeaderDump::FileText(const std::string& dump) { return dump + "\r\n"; }

bool HeaderDump::Save(const std::string& path, const std::string& dump) {
  if (path.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const std::string text = FileText(dump);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace viewer
