/*
 * Derives a per-page bitmap file name from a base name and writes a page picture to such a file.
 */
#include "PageBitmaps.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <platform/RuntimeFailure.h>

namespace pellora {

namespace {

// Characters, not bytes: a Polish base name must lose its extension, not
// half a letter.
std::size_t CharacterCount(const std::string& s) {
  std::size_t n = 0;
  // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), that is, characters.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

std::string DropLastCharacters(const std::string& s, std::size_t count) {
  std::size_t end = s.size();
  while (count > 0 && end > 0) {
    --end;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    --count;
  }
  return s.substr(0, end);
}

}  // namespace

std::string PageBitmapName(const std::string& baseName, int page) {
  if (CharacterCount(baseName) < 4) {
    throw platform::RuntimeFailure(platform::failure::kBadCallOrArgument, "Invalid procedure call or argument");
  }
  std::string name = DropLastCharacters(baseName, 4) + std::to_string(page) + ".bmp";
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

void SavePageBitmap(const std::string& path, const platform::Picture& page) {
  if (path.empty()) return;
  std::error_code ec;
  // An existing file is removed first, and the write is refused if it cannot be; an error from
  // exists counts as no file.
  if (std::filesystem::exists(path, ec) && !std::filesystem::remove(path, ec)) {
    throw platform::RuntimeFailure(platform::failure::kPermissionDenied, "Permission denied: " + path);
  }
  // An empty picture is reported the same way as a failed write.
  if (page.IsEmpty() || !page.SaveBmp(path)) {
    throw platform::RuntimeFailure(platform::failure::kPathFileAccessError, "Path/File access error: " + path);
  }
}

}  // namespace pellora
