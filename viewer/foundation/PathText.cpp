/*
 * Works on path text without touching the file system: IsForeign spots drive-letter and
 * double-separator paths, Local refuses those and turns backslashes into slashes, and
 * WithTrailingSlash ends a non-empty folder in a separator.
 */
#include "PathText.h"

#include <algorithm>
#include <cctype>

namespace viewer {

bool PathText::IsForeign(std::string_view path) {
  // "C:" alone already counts as foreign, while "1:" does not, since a digit is no letter.
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') return true;
  auto sep = [](char c) { return c == '\\' || c == '/'; };
  return path.size() >= 2 && sep(path[0]) && sep(path[1]);
}

std::optional<std::string> PathText::Local(std::string_view path) {
  if (IsForeign(path)) return std::nullopt;
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string PathText::WithTrailingSlash(std::string text) {
  if (!text.empty() && text.back() != '/' && text.back() != '\\') text += '/';
  return text;
}

}  // namespace viewer
