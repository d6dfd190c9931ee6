// Bitmap files come from outside (the renderer's files, icons, what a user
// names): loading any bytes must fail cleanly, and bits written through a
// loaded picture must stay inside it.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <platform/GuiError.h>
#include <platform/Picture.h>
#include <testing/FuzzFolder.h>

namespace {

const std::string& FilePath() {
  static const std::string path = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return (testing_fixtures::FuzzFolder("PictureLoadFuzzer") / "input.bmp").string();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = FilePath();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    platform::Picture picture = platform::Picture::Load(path);
    const platform::BitmapInfo info = picture.GetObject();
    if (info.Width > 4096 || info.Height > 4096) return 0;
    std::vector<std::uint8_t> bits(picture.ByteCount() + 16, 0xA5);
    picture.GetBitmapBits(bits.data(), bits.size());
    picture.SetBitmapBits(data, size);
    picture.SetBitmapBits(bits.data(), bits.size());
    (void)picture.PixelAt(info.Width - 1, info.Height - 1);
    (void)picture.PixelAt(info.Width, 0);
  } catch (const platform::GuiError&) {
  }
  return 0;
}
