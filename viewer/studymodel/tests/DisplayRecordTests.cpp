/*
 * Pins the behaviour of the clsWin display record: how its rotation counter steps and folds, how
 * the Rotate and flip setters cap what they are given, that counters throw std::overflow_error at
 * the int16_t limit, that Clear restores the constructed values, what Copy and GetWin carry, and
 * how PanAtFit rescales the pan offsets. Each test builds its own record, so no state passes
 * between cases.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "clsWin.h"

namespace viewer {
namespace {

enum class Turn { CW, CCW, Half };

struct TurnCase {
  const char* name;
  Turn turn;
  int16_t from;
  int16_t to;
};

// Lets gtest print a case by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
// Each case sets lRotate directly and expects one turn's result, pinning the fold points:
// clockwise folds only from 4 to 0, counter-clockwise from 0 lands on 3, and a negative start
// steps further down, -1 to -2.
const TurnCase kTurns[] = {
    {"CwFrom0", Turn::CW, 0, 1},        {"CwFrom3ReachesFour", Turn::CW, 3, 4}, {"CwFrom4Folds", Turn::CW, 4, 0},
    {"CcwFrom0", Turn::CCW, 0, 3},      {"CcwFrom1", Turn::CCW, 1, 0},          {"CcwFromMinus1", Turn::CCW, -1, -2},
    {"CcwFrom4", Turn::CCW, 4, 3},      {"HalfFrom2", Turn::Half, 2, 4},        {"HalfFrom3", Turn::Half, 3, 1},
    {"HalfFrom4", Turn::Half, 4, 2},    {"HalfFrom0", Turn::Half, 0, 2},
};

class Rotation : public testing::TestWithParam<TurnCase> {};

TEST_P(Rotation, CounterStepsAsTheRendererExpects) {
  clsWin win;
  win.lRotate = GetParam().from;
  switch (GetParam().turn) {
    case Turn::CW: win.RotateCW(); break;
    case Turn::CCW: win.RotateCCW(); break;
    case Turn::Half: win.Rotate180(); break;
  }
  EXPECT_EQ(win.Rotate(), GetParam().to);
}

// The generator makes each case's name the test suffix, so the names must stay unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(DisplayRecord, Rotation, testing::ValuesIn(kTurns),
                         [](const auto& info) { return std::string(info.param.name); });

struct StoreCase {
  const char* name;
  int16_t given;
  int16_t rotate;  // stored through Rotate
  int16_t flip;    // stored through HorizontalFlip and VerticalFlip
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }
// The same given value goes through all three setters: Rotate keeps -3, -1 and 4 but stores 0 for
// 5, 7 and -5, while each flip stores 1 for every positive value here and keeps the negatives as
// given.
const StoreCase kStores[] = {
    {"Five", 5, 0, 1},   {"MinusFive", -5, 0, -5}, {"MinusThree", -3, -3, -3},
    {"Seven", 7, 0, 1},  {"MinusOne", -1, -1, -1}, {"Four", 4, 4, 1},
};

class RangedProperties : public testing::TestWithParam<StoreCase> {};

TEST_P(RangedProperties, RotateAndFlipsCapTheirValues) {
  clsWin win;
  win.Rotate(GetParam().given);
  win.HorizontalFlip(GetParam().given);
  win.VerticalFlip(GetParam().given);
  EXPECT_EQ(win.Rotate(), GetParam().rotate);
  EXPECT_EQ(win.HorizontalFlip(), GetParam().flip);
  EXPECT_EQ(win.VerticalFlip(), GetParam().flip);
}

INSTANTIATE_TEST_SUITE_P(DisplayRecord, RangedProperties, testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayRecord, FiveClockwiseTurnsAndMirrorCounters) {
  clsWin win;
  std::vector<int16_t> seen;
  // From the constructed 0, five clockwise turns go round once and end back at 0, which the
  // MakeRotate checks below start from.
  for (int i = 0; i < 5; ++i) {
    win.RotateCW();
    seen.push_back(win.Rotate());
  }
  EXPECT_EQ(seen, (std::vector<int16_t>{1, 2, 3, 4, 0}));
  std::vector<int16_t> flips;
  for (int i = 0; i < 3; ++i) {
    win.FlipHorizontal();
    flips.push_back(win.hFlip);
  }
  EXPECT_EQ(flips, (std::vector<int16_t>{1, 2, 0}));
  // MakeRotate adds to the counter and returns the result: 0 plus 3 gives 3, then 3 plus 2 gives
  // 5, which yields 0.
  EXPECT_EQ(win.MakeRotate(3), 3);
  EXPECT_EQ(win.MakeRotate(2), 0);  // 5 is out of range
}

TEST(DisplayRecord, CounterOverflowIsAnError) {
  clsWin win;
  // Each counter starts at 32767, the int16_t maximum, so its next step would pass the type's
  // range.
  win.hFlip = 32767;
  EXPECT_THROW(win.FlipHorizontal(), std::overflow_error);
  win.lRotate = 32767;
  EXPECT_THROW(win.RotateCW(), std::overflow_error);
  win.lRotate = 1;
  // MakeRotate checks the sum as well: 1 plus 32767 also passes the range.
  EXPECT_THROW(win.MakeRotate(32767), std::overflow_error);
}

// Gives every field a value unlike its constructed one, so the Clear and Copy tests can tell a
// reset or copied field from one left at its default.
clsWin Busy() {
  clsWin win;
  win.Center = 40;
  win.Width = 400;
  win.Gamma = 1.0 / 3.0;
  win.offsetX = -5;
  win.offsetY = 6;
  win.sZoom = 2.5f;
  win.PixelZoom = 0.5f;
  win.lMin = -1024;
  win.lMax = 3071;
  win.Inverse = true;
  win.bLoaded = true;
  win.Filter = 3;
  win.GaussLevel = 0.25f;
  win.lRotate = 4;
  win.RotPos = 3;
  win.hFlip = 2;
  win.vFlip = 1;
  win.bObrot = true;
  return win;
}

TEST(DisplayRecord, ClearGivesTheInitialValues) {
  clsWin win = Busy();
  win.Clear();
  const clsWin fresh;
  EXPECT_EQ(win.Center, 0);
  EXPECT_EQ(win.Width, 0);
  EXPECT_EQ(win.Gamma, 1.0);
  EXPECT_EQ(win.sZoom, 1.0f);
  EXPECT_EQ(win.PixelZoom, 1.0f);
  EXPECT_EQ(win.GaussLevel, 1.0f);
  EXPECT_FALSE(win.bLoaded || win.Inverse || win.bObrot);
  EXPECT_EQ(win.lRotate + win.RotPos + win.hFlip + win.vFlip + win.Filter + win.lMin + win.lMax, 0);
  // A freshly constructed record also holds Gamma 1.0, so Clear matches construction for that
  // field.
  EXPECT_EQ(fresh.Gamma, 1.0);
}

TEST(DisplayRecord, CopyAndGetWinCarrySixteenFieldsAsStored) {
  const clsWin source = Busy();
  clsWin viaCopy;
  // This marker shows that Copy leaves the target's RotPos alone instead of taking the source's 3.
  viaCopy.RotPos = 1;
  viaCopy.Copy(source);
  clsWin viaGet;
  source.GetWin(viaGet);
  for (const clsWin* got : {&viaCopy, &viaGet}) {
    EXPECT_EQ(got->Gamma, 1.0 / 3.0);
    EXPECT_EQ(got->lRotate, 4);
    EXPECT_EQ(got->hFlip, 2);
    EXPECT_EQ(got->GaussLevel, 0.25f);
    EXPECT_EQ(got->lMin, -1024);
    EXPECT_TRUE(got->Inverse && got->bLoaded);
    // The source has bObrot true, so false here shows that neither Copy nor GetWin carries it.
    EXPECT_FALSE(got->bObrot);
  }
  EXPECT_EQ(viaCopy.RotPos, 1);
  EXPECT_EQ(viaGet.RotPos, 0);
}

// The pan counted for another fitting factor: the offsets keep the same
// shift in image pixels (offset x factor), rounded halves to even.
struct PanFitCase {
  const char* name;
  int32_t x, y;
  float from, to;
  int32_t endX, endY;
  float endZoom;
};

void PrintTo(const PanFitCase& c, std::ostream* os) { *os << c.name; }
// Worked example: 23 at factor 1.3125 is 30.1875 image pixels, so at 1.0 it becomes 30, and -7
// gives -9.1875, rounding to -9; 5 and 3 at 0.5 give 2.5 and 1.5, both rounding to the even 2. A
// target factor of 0 changes neither offsets nor PixelZoom.
const PanFitCase kPanFits[] = {
    {"SameFactorKeepsTheOffsets", 23, -7, 1.3125f, 1.3125f, 23, -7, 1.3125f},
    {"InImagePixels", 23, -7, 1.3125f, 1.0f, 30, -9, 1.0f},
    {"HalvesGoToEven", 5, 3, 0.5f, 1.0f, 2, 2, 1.0f},
    {"FromImagePixelsToASmallerPane", 30, -9, 1.0f, 0.5f, 60, -18, 0.5f},
    {"NoFactorChangesNothing", 23, -7, 1.3125f, 0.0f, 23, -7, 1.3125f},
};

class PanAtFit : public testing::TestWithParam<PanFitCase> {};

TEST_P(PanAtFit, KeepsTheShiftInImagePixels) {
  const PanFitCase& c = GetParam();
  clsWin win;
  win.offsetX = c.x;
  win.offsetY = c.y;
  win.PixelZoom = c.from;
  win.PanAtFit(c.to);
  EXPECT_EQ(win.offsetX, c.endX);
  EXPECT_EQ(win.offsetY, c.endY);
  EXPECT_EQ(win.PixelZoom, c.endZoom);
}

INSTANTIATE_TEST_SUITE_P(DisplayRecord, PanAtFit, testing::ValuesIn(kPanFits),
                         [](const testing::TestParamInfo<PanFitCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace viewer
