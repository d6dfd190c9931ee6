#pragma once

#include <memory>
#include <string>

#include <platform/Picture.h>
#include <platform/Printer.h>

namespace platform {

// A page drawn into a bitmap, for previews and page bitmaps. It measures and
// draws as a printer of that resolution does; the whole bitmap is printable.
// NewPage starts a fresh white page (what was drawn is gone); EndDoc and
// KillDoc only close the document.
class PageImage : public Printer {
 public:
  // The page drawn so far, as a 24-bit bitmap.
  virtual platform::Picture Picture() const = 0;
  // Writes the page as a 24-bit BMP file; false on failure.
  virtual bool SaveBmp(const std::string& path) const = 0;
};

// A white page of that size (twips) and resolution (pixels per inch).
// Sizes that make no bitmap, or one too large to hold, are a GuiError.
std::unique_ptr<PageImage> OpenPageImage(double widthTwips, double heightTwips, double dpi);

}  // namespace platform
