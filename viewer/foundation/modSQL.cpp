/*
 * Doubles chosen characters by searching and inserting in place, and undoes the doubling of
 * backslashes and single quotes by erasing.
 */
#include "modSQL.h"

namespace viewer::modSQL {

std::string EscapeText(const std::string& text, const std::string& charSet) {
  std::string out = text;
  for (char c : charSet) {
    // Searching from pos + 2 steps past the pair just made or found: "a'b" becomes "a''b" and
    // "a''b" stays.
    for (size_t pos = out.find(c); pos != std::string::npos; pos = out.find(c, pos + 2)) {
      if (pos + 1 >= out.size() || out[pos + 1] != c) out.insert(pos + 1, 1, c);
    }
  }
  return out;
}

std::string UnescapeText(const std::string& text) {
  std::string out = text;
  for (const char* pair : {"\\\\", "''"}) {
    for (size_t pos = out.find(pair); pos != std::string::npos; pos = out.find(pair, pos + 1)) out.erase(pos + 1, 1);
  }
  return out;
}

}  // namespace viewer::modSQL
