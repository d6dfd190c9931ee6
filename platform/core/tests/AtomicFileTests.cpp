/*
 * Checks that WriteFileAtomically, given a list of pieces, leaves a file holding exactly their
 * concatenation in place of an older, longer one. It also checks that a failed write throws
 * RuntimeFailure without leaving anything behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <platform/AtomicFile.h>
#include <platform/RuntimeFailure.h>

#include "TempFolder.h"

namespace {

struct PiecesCase {
  const char* name;
  std::vector<std::string_view> pieces;
  std::string file;
};

// Lets gtest print a case by its name.
void PrintTo(const PiecesCase& c, std::ostream* os) { *os << c.name; }

// ZeroBytesAreKept builds its views with explicit lengths so the embedded zero bytes are not cut
// off.
const PiecesCase kPieces[] = {
    {"OnePiece", {"header"}, "header"},
    {"PiecesFollowEachOther", {"BM", "palette", "pixels"}, "BMpalettepixels"},
    {"EmptyPiecesAddNothing", {"", "head", "", "tail", ""}, "headtail"},
    {"NoPiecesMakeAnEmptyFile", {}, ""},
    {"ZeroBytesAreKept", {std::string_view("a\0b", 3), std::string_view("\0", 1)}, std::string("a\0b\0", 4)},
};

class AtomicPieces : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(AtomicPieces, FileHoldsThePiecesInOrderAndReplacesTheOldOne) {
  TempFolder folder;
  const auto path = folder / "picture.bmp";
  // An older, longer file is written first, so a leftover tail would show in the comparison.
  platform::WriteFileAtomically(path, std::string_view("an older and longer picture"), 0600, false);
  platform::WriteFileAtomically(path, GetParam().pieces, 0600, false);
  // value_or turns a missing file into a failed comparison.
  EXPECT_EQ(platform::ReadWholeFile(path).value_or("<none>"), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicPieces, ::testing::ValuesIn(kPieces),
                         [](const ::testing::TestParamInfo<PiecesCase>& info) { return info.param.name; });

TEST(AtomicPieces, FailureLeavesNoFileBehind) {
  TempFolder folder;
  const std::string_view pieces[] = {"a", "b"};
  // The parent folder does not exist, so the write must fail.
  EXPECT_THROW(platform::WriteFileAtomically(folder / "missing" / "picture.bmp", pieces, 0600, false),
               platform::RuntimeFailure);
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

}  // namespace
