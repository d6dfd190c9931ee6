// The stored window size and the INI colour values are outside input: any
// text must give a number or leave the value alone, never fail.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ImageWindowSettings.h"
#include "ViewerState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static viewer::ViewerState state;
  viewer::ImageWindowSettings::ApplyStoredSize(text, state);
  int32_t colour = 0;
  viewer::ImageWindowSettings::ParseColour(text, colour);
  return 0;
}
