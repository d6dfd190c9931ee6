#pragma once

#include <string>

#include <platform/Picture.h>

namespace pellora {

// The bitmap file of one page: the base name without its last four
// characters (its extension), the page number and ".bmp"; page.bmp gives
// page1.bmp, page2.bmp and so on. Backslashes are read as folder
// separators. A name of fewer than four characters has no extension to
// drop and is refused (RuntimeFailure, bad call or argument).
std::string PageBitmapName(const std::string& baseName, int page);

// Writes the full-size page as a BMP file, replacing a file of that name;
// an empty path writes nothing. Failures throw RuntimeFailure.
void SavePageBitmap(const std::string& path, const platform::Picture& page);

}  // namespace pellora
