#pragma once

// The image object on a small fixture file, loaded the way the image window
// loads it; shared by the tests of the render road's stages.
#include <filesystem>
#include <string>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "DCMclass.h"
#include "clsWin.h"

namespace viewer::picture_testing {

namespace fs = std::filesystem;
using testing_fixtures::ImageSpec;
using testing_fixtures::ScratchDir;
using testing_fixtures::Text;

// The user's settings and temporary files stay in the scratch installation
// that RenderTests.cpp sets up for this test program.

// A fixture file and an object that loaded it the way the image window does.
class Picture {
 public:
  explicit Picture(const ImageSpec& spec, int32_t picSize = 0, clsWin win = {}, int32_t frame = 1,
                   bool subtract = false)
      : win_(win) {
    testing_fixtures::WriteImage(spec, file());
    code_ = Load(picSize > 0 ? picSize : spec.columns, frame, subtract);
  }
  int16_t Load(int32_t picSize, int32_t frame = 1, bool subtract = false) {
    bool lut = false;
    bool pixels = true;
    int32_t w = 0;
    int32_t h = 0;
    return object.dLoadPicture1(file().string(), pathout(), win_, true, true, frame, true, lut, true, picSize, w, h,
                                subtract, 1, pixels);
  }
  fs::path file() const { return dir_ / "in.dcm"; }
  std::string pathout() const { return (dir_ / "pane").string(); }
  const fs::path& folder() const { return dir_.Path(); }
  int16_t code() const { return code_; }
  clsWin& win() { return win_; }

  DCMclass object;

 private:
  ScratchDir dir_{"picture"};
  clsWin win_;
  int16_t code_ = 0;
};

inline ImageSpec Grey16(uint16_t rows, uint16_t cols) {
  ImageSpec s;
  s.modality = "MR";
  s.rows = rows;
  s.columns = cols;
  s.bitsAllocated = 16;
  s.bitsStored = 12;
  s.pixel = [cols](uint32_t frame, uint32_t r, uint32_t c, uint32_t) {
    return static_cast<int32_t>(100 * frame + r * cols + c);
  };
  s.attributes = {Text({0x0028, 0x1050}, "200"), Text({0x0028, 0x1051}, "400")};
  return s;
}

}  // namespace viewer::picture_testing
