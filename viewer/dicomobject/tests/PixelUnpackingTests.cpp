// The render road's unpacking on small fixtures: frames, bit depths and
// colour layouts into tables, the working table and pixel access.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "DCMclass.h"
#include "LoadCode.h"
#include "PictureFixture.h"
#include "clsWin.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using picture_testing::Grey16;
using picture_testing::Picture;
using testing_fixtures::ImageSpec;
using testing_fixtures::ScratchDir;
using testing_fixtures::Text;
using testing_fixtures::Words;

// --- unpacking ---------------------------------------------------------------------------

struct UnpackCase {
  const char* name;
  // Built by a function so that each test makes its own spec and may change it freely.
  std::function<ImageSpec()> spec;
  int frame;       // frame to look at
  int index;       // value index in that frame
  int expected;    // its value
  // The 8-bit case is widened to 16 on load, while the packed 12-bit case keeps 12.
  int bitsAfter;   // Bits Allocated after the load
};

void PrintTo(const UnpackCase& c, std::ostream* os) { *os << c.name; }

const UnpackCase kUnpack[] = {
    {"ThreeFramesFrameTwo",
     [] {
       // Grey16 draws 100 * frame + r * cols + c with frames counted from 0, while GetDCMArray
       // counts from 1: frame 2, index 7 (row 1, column 2) reads 100 + 5 + 2 = 107.
       ImageSpec s = Grey16(4, 5);
       s.frames = 3;
       return s;
     },
     2, 7, 107, 16},
    {"EightBitGreyWidened",
     [] {
       ImageSpec s = Grey16(4, 5);
       s.bitsAllocated = s.bitsStored = 8;
       // Index 5 is row 1, column 0: 250 + 1 + 0 = 251. The mask keeps the sums above 255 inside
       // one byte.
       s.pixel = [](uint32_t, uint32_t r, uint32_t c, uint32_t) { return static_cast<int32_t>(250 + r + c) & 0xFF; };
       return s;
     },
     1, 5, 251, 16},
    {"ShortDataZeroFilled",
     [] {
       ImageSpec s = Grey16(4, 5);
       // 30 bytes hold 15 values of 16 bits, so index 19 lies beyond the data.
       s.rawPixelData.assign(30, 1);  // 15 of 20 values; the rest must read 0
       return s;
     },
     1, 19, 0, 16},
    {"TwelveBitPackedTwoFrames",
     [] {
       ImageSpec s = Grey16(2, 2);
       s.frames = 2;
       // Two frames of four 12-bit values, three bytes for each pair.
       s.rawPixelData = {0x01, 0x20, 0x00, 0x03, 0x40, 0x00, 0x05, 0x60, 0x00, 0xFF, 0xFF, 0xFF};
       // Overrides the spec's 16 bits allocated, so the load reads the data as 12-bit packed.
       s.attributes.push_back(Words({0x0028, 0x0100}, {12}));
       return s;
     },
     2, 3, 0xFFF, 12},
};

class Unpacking : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(Unpacking, FillsTheFrameTables) {
  const UnpackCase& c = GetParam();
  ImageSpec spec = c.spec();
  Picture p(spec);
  std::vector<int16_t> frame;
  p.object.GetDCMArray(frame, c.frame);
  // Checked first so that a short table fails the test instead of being read past its end.
  ASSERT_GT(frame.size(), static_cast<size_t>(c.index));
  EXPECT_EQ(frame[static_cast<size_t>(c.index)], c.expected);
  EXPECT_EQ(p.object.GetBitsAllocated(), c.bitsAfter);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Unpacking, ::testing::ValuesIn(kUnpack),
                         [](const ::testing::TestParamInfo<UnpackCase>& i) { return std::string(i.param.name); });

TEST(Unpacking, FramesBeyondThePixelDataAreNotMade) {
  ImageSpec spec = Grey16(4, 5);
  // Number of Frames claims far more frames than the pixel data of one frame holds.
  spec.attributes.push_back(Text({0x0028, 0x0008}, "30000"));
  Picture p(spec);
  ASSERT_EQ(p.code(), 0);
  EXPECT_EQ(p.object.FrameCount(), 1);
  clsWin win;
  // Loading the second frame of a one-frame file is refused with its own code.
  EXPECT_EQ(p.object.dLoadPictureN(p.pathout(), win, true, true, 2, false, true, 5, false), LoadCode::NotReFrame);
}

// The working table after a load holds the picture being shown, whichever
// road the load takes to it, and never the table of an earlier file.
struct WorkingCase {
  const char* name;
  int32_t picSize;   // 0: the image's own width
  int32_t frame;
  bool earlierFile;  // the object loaded a larger file first
  size_t size;
  // Both fitted cases expect the first and last values to stay 0 and 19 after resampling.
  int16_t first, last;
};
void PrintTo(const WorkingCase& c, std::ostream* os) { *os << c.name; }

// Fitting to 10 columns doubles 5 x 4 to 10 x 8, which gives 80 values. Frame 3 adds 200, so its
// values run from 200 to 219.
const WorkingCase kWorking[] = {
    {"OwnSize", 0, 1, false, 20, 0, 19},
    {"OwnSizeAfterALargerFile", 0, 1, true, 20, 0, 19},
    {"FittedTwiceAsWide", 10, 1, false, 80, 0, 19},
    {"FittedAfterALargerFile", 10, 1, true, 80, 0, 19},
    {"LaterFrame", 0, 3, false, 20, 200, 219},
};

class WorkingTableAfterLoad : public ::testing::TestWithParam<WorkingCase> {};

TEST_P(WorkingTableAfterLoad, HoldsThePictureShown) {
  const WorkingCase& c = GetParam();
  ImageSpec spec = Grey16(4, 5);
  spec.frames = 3;
  ScratchDir dir("working");
  const fs::path file = dir / "in.dcm";
  DCMclass object;
  // The object is reused across both loads and only the window settings are new, so whatever the
  // first load leaves in the object stays for the second.
  auto load = [&](int32_t picSize) {
    bool lut = false;
    bool pixels = true;
    int32_t w = 0;
    int32_t h = 0;
    clsWin win;
    return object.dLoadPicture1(file.string(), (dir / "pane").string(), win, true, true, c.frame, true, lut,
                                true, picSize, w, h, false, 1, pixels);
  };
  if (c.earlierFile) {
    ImageSpec larger = Grey16(8, 9);
    // A constant 1000 keeps any leftover value from the larger file apart from the expected 0 to
    // 19.
    larger.pixel = [](uint32_t, uint32_t, uint32_t, uint32_t) { return 1000; };
    testing_fixtures::WriteImage(larger, file);
    ASSERT_EQ(load(9), 0);
  }
  // Overwrites the same path, so the second load reads a different file under the old name.
  testing_fixtures::WriteImage(spec, file);
  ASSERT_EQ(load(c.picSize > 0 ? c.picSize : 5), 0) << object.ReadStatus();
  const std::vector<int16_t>& table = object.WorkingTable();
  ASSERT_EQ(table.size(), c.size);
  EXPECT_EQ(table.front(), c.first);
  EXPECT_EQ(table.back(), c.last);
}

INSTANTIATE_TEST_SUITE_P(Roads, WorkingTableAfterLoad, ::testing::ValuesIn(kWorking),
                         [](const ::testing::TestParamInfo<WorkingCase>& i) { return std::string(i.param.name); });

TEST(PixelAccess, EdgesOfTheWorkingTable) {
  Picture p(Grey16(4, 5));
  ASSERT_EQ(p.code(), 0);
  // Arguments run column first: (4, 3) is 3 * 5 + 4 = 19.
  EXPECT_EQ(p.object.GetValueDCM(4, 3, 0, 1), 19) << "the last pixel has a value";
  // One column past the width reads -99999, while a negative column reads 0.
  EXPECT_EQ(p.object.GetValueDCM(5, 3, 0, 1), -99999);
  EXPECT_EQ(p.object.GetValueDCM(-1, 0, 0, 1), 0);
  // 40000 exceeds int16_t, so the write is refused and the pixel keeps 1 * 5 + 1 = 6.
  EXPECT_EQ(p.object.SetValueDCM(1, 1, 40000, 0), -1);
  EXPECT_EQ(p.object.GetValueDCM(1, 1, 0, 1), 6);
  EXPECT_EQ(p.object.SetValueDCM(1, 1, -7, 0), 0);
  EXPECT_EQ(p.object.GetValueDCM(1, 1, 0, 1), -7);
}

}  // namespace
}  // namespace viewer
