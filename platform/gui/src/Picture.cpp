/*
 * Holds an image in a shared Impl, so copies of a Picture share one image and one generation
 * counter. MakePicture turns any non-null image into either 8-bit indexed with a full 256-entry
 * colour table or 24-bit BGR, the only two depths GetObject reports. Raw bit access uses rows
 * padded to 16-bit words and copies them row by row into and out of Qt's scan lines. Writing bits
 * or a palette raises the generation, which viewers compare to notice a change. ToDisplayImage
 * gives a 32-bit copy for drawing.
 */
#include <platform/Picture.h>

#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include "GuiInternals.h"

namespace platform {

// Indexed8 and BGR888 images are kept as they are; mono images become indexed and every other
// non-null format becomes BGR888, while a null image stays null.
Picture MakePicture(QImage image) {
  auto impl = std::make_shared<Picture::Impl>();
  // The image is moved, not shared: a second holder of its bits would make
  // the first change (the colour table below) copy every pixel.
  if (image.format() == QImage::Format_Indexed8) {
    impl->image = std::move(image);
  } else if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
    impl->image = image.convertToFormat(QImage::Format_Indexed8);
  } else if (image.format() == QImage::Format_BGR888) {
    impl->image = std::move(image);
  } else if (!image.isNull()) {
    impl->image = image.convertToFormat(QImage::Format_BGR888);
  }
  // Pads the colour table with black up to 256 entries.
  if (impl->image.format() == QImage::Format_Indexed8 && impl->image.colorCount() < 256) {
    // Every byte value must name a colour, whatever bits are written later.
    QList<QRgb> table = impl->image.colorTable();
    while (table.size() < 256) table.push_back(qRgb(0, 0, 0));
    impl->image.setColorTable(table);
  }
  return Picture(std::move(impl));
}

QImage ToDisplayImage(const Picture& picture) {
  if (picture.IsEmpty()) return {};
  // A 32-bit copy for drawing; the stored image and its format stay untouched.
  QImage image = picture.Core()->image.convertToFormat(QImage::Format_RGB32);
  // A bitmap file's own resolution (often 0 or 1 dot per metre) would size
  // text printed over it in points to a pixel or two: drawing on a picture
  // uses the resolution of any new drawing surface.
  static const QImage fresh(1, 1, QImage::Format_RGB32);
  image.setDotsPerMeterX(fresh.dotsPerMeterX());
  image.setDotsPerMeterY(fresh.dotsPerMeterY());
  return image;
}

Picture::Picture() = default;
Picture::Picture(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
Picture::~Picture() = default;
Picture::Picture(const Picture&) = default;
Picture& Picture::operator=(const Picture&) = default;

Picture Picture::Load(const std::string& path) {
  Application::Ensure();
  // An empty path gives an empty Picture; a missing file and an unreadable file throw different
  // errors.
  if (path.empty()) return Picture();
  const QString file = ToQ(path);
  if (!QFileInfo::exists(file)) throw GuiError(GuiError::FileNotFound, "File not found: " + path);
  QImage image(file);
  if (image.isNull()) throw GuiError(GuiError::InvalidPicture, "Invalid picture: " + path);
  return MakePicture(std::move(image));
}

Picture Picture::Create8Bit(int width, int height, const std::vector<Color>& palette) {
  if (width <= 0 || height <= 0 || palette.size() > 256)
    throw GuiError(GuiError::InvalidPropertyValue, "Invalid bitmap size or palette");
  QImage image(width, height, QImage::Format_Indexed8);
  // Every pixel starts at index 0, the first palette colour, which is black when the palette is
  // empty.
  image.fill(0);
  Picture picture = MakePicture(std::move(image));
  picture.SetPalette(palette.empty() ? std::vector<Color>{colors::Black} : palette);
  return picture;
}

Picture Picture::Create24Bit(int width, int height) {
  if (width <= 0 || height <= 0) throw GuiError(GuiError::InvalidPropertyValue, "Invalid bitmap size");
  QImage image(width, height, QImage::Format_BGR888);
  image.fill(Qt::black);
  return MakePicture(std::move(image));
}

// A default-constructed Picture has no Impl, and both that case and a null image count as empty.
bool Picture::IsEmpty() const { return !impl_ || impl_->image.isNull(); }

BitmapInfo Picture::GetObject() const {
  BitmapInfo info;
  if (IsEmpty()) return info;
  const QImage& image = impl_->image;
  info.Width = image.width();
  info.Height = image.height();
  info.BitsPixel = image.format() == QImage::Format_Indexed8 ? 8 : 24;
  // Rows of a device bitmap are padded to whole 16-bit words.
  info.WidthBytes = ((info.Width * info.BitsPixel + 15) / 16) * 2;
  return info;
}

std::size_t Picture::ByteCount() const {
  const BitmapInfo info = GetObject();
  // The total size in the padded layout; it is 0 for an empty picture.
  return static_cast<std::size_t>(info.WidthBytes) * static_cast<std::size_t>(info.Height);
}

std::size_t Picture::SetBitmapBits(const std::uint8_t* bits, std::size_t count) {
  if (IsEmpty() || bits == nullptr) return 0;
  const BitmapInfo info = GetObject();
  // The count is clamped to the full bitmap, and the clamped count is returned.
  count = std::min(count, ByteCount());
  const std::size_t stride = static_cast<std::size_t>(info.WidthBytes);
  const std::size_t rowBytes = static_cast<std::size_t>(info.Width) * (info.BitsPixel / 8);
  QImage& image = impl_->image;
  for (int y = 0; y < info.Height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * stride;
    if (start >= count) break;
    // The padding bytes of a row carry no pixels.
    const std::size_t n = std::min(rowBytes, count - start);
    std::memcpy(image.scanLine(y), bits + start, n);
  }
  // The generation rises on every call that reaches here, even when no row was copied.
  ++impl_->generation;
  return count;
}

std::size_t Picture::GetBitmapBits(std::uint8_t* bits, std::size_t count) const {
  if (IsEmpty() || bits == nullptr) return 0;
  const BitmapInfo info = GetObject();
  count = std::min(count, ByteCount());
  const std::size_t stride = static_cast<std::size_t>(info.WidthBytes);
  const std::size_t rowBytes = static_cast<std::size_t>(info.Width) * (info.BitsPixel / 8);
  const QImage& image = impl_->image;
  for (int y = 0; y < info.Height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * stride;
    if (start >= count) break;
    const std::size_t n = std::min(stride, count - start);
    // The padding is zeroed first, then the pixel bytes overwrite the start of the row.
    std::memset(bits + start, 0, n);
    std::memcpy(bits + start, image.constScanLine(y), std::min(n, rowBytes));
  }
  return count;
}

std::vector<Color> Picture::Palette() const {
  std::vector<Color> palette;
  if (IsEmpty()) return palette;
  // An indexed picture from MakePicture yields 256 colours, while a 24-bit one has no colour table
  // and yields an empty list.
  for (QRgb rgb : impl_->image.colorTable()) palette.push_back(FromQColor(QColor(rgb)));
  return palette;
}

void Picture::SetPalette(const std::vector<Color>& palette) {
  // Does nothing for empty or 24-bit pictures; the size check comes after this, so an oversized
  // palette on those is ignored.
  if (IsEmpty() || impl_->image.format() != QImage::Format_Indexed8) return;
  if (palette.size() > 256) throw GuiError(GuiError::InvalidPropertyValue, "A palette holds at most 256 colours");
  QList<QRgb> table;
  for (Color c : palette) table.push_back(qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
  // Indices past the palette show black rather than failing.
  while (table.size() < 256) table.push_back(qRgb(0, 0, 0));
  impl_->image.setColorTable(table);
  ++impl_->generation;
}

Color Picture::PixelAt(int x, int y) const {
  // Coordinates outside the image, or an empty picture, give 0xFFFFFFFF.
  if (IsEmpty() || !impl_->image.valid(x, y)) return 0xFFFFFFFFu;
  return FromQColor(QColor(impl_->image.pixel(x, y)));
}

bool Picture::SaveBmp(const std::string& path) const {
  if (IsEmpty()) return false;
  // Returns Qt's result for writing a BMP file.
  return impl_->image.save(ToQ(path), "BMP");
}

// A picture without an Impl reports generation 0.
std::uint64_t Picture::Generation() const { return impl_ ? impl_->generation : 0; }

}  // namespace platform
