/*
 * Tests the clsWindowing tree of display state, which nests study, series, image and frame nodes
 * down to one clsWin record per frame. Create builds the nodes from a clsDICOMPatients model,
 * taking each image's frame count from its text or from an optional callback reporting the file's
 * count; CurrentStudy and CurrentWin then select a record by one-based indexes. Further tests
 * drive each node level alone: deleting and appending children, Clear, and how frame setters,
 * SetData and Copy treat the loaded flag and ranged fields.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "clsDICOMPatients.h"
#include "clsWindowing.h"

namespace viewer {
namespace {

// A model entry with one series whose images carry these frame-count texts.
void AddEntry(clsDICOMPatients& list, const std::vector<std::string>& frames) {
  // Images are appended and then reached by one-based index, so image i+1 gets frames[i].
  auto entry = std::make_shared<clstDICOMStudy>();
  entry->AddSeriesRecord();
  auto series = entry->SeriesRecord(1);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    series->AddImageRecord();
    series->ImageRecord(static_cast<int32_t>(i + 1))->NumberOfFr = frames[i];
  }
  list.InsertPATDAT(entry);
}

// Walks the four node levels by one-based index to the frame's record, so tests can compare it by
// pointer with what the tree returns.
std::shared_ptr<clsWin> RecordAt(const clsWindowing& tree, int s, int r, int i, int f) {
  return tree.CurWin(s)->CurWin(r)->CurWin(i)->CurWin(f)->CurWin();
}

TEST(DisplayStateTree, NewRootHasNoRecordButAStudyNode) {
  clsWindowing tree;
  EXPECT_EQ(tree.CountStudies(), 0);
  EXPECT_EQ(tree.CurrentWin(1, 1), nullptr);
  // Even with no studies, an out-of-range index gives the one default study node, the same node
  // index 1 gives.
  ASSERT_NE(tree.CurWin(5), nullptr);
  EXPECT_EQ(tree.CurWin(5), tree.CurWin(1));
  EXPECT_EQ(tree.CurWin(5)->SeriesCount(), 1);
}

TEST(DisplayStateTree, CreateFollowsTheModel) {
  clsDICOMPatients list;
  AddEntry(list, {"1", "1", "1"});
  AddEntry(list, {"4"});
  AddEntry(list, {""});
  clsWindowing tree;
  EXPECT_EQ(tree.Create(list), 0);
  EXPECT_EQ(tree.CountStudies(), 3);
  auto first = tree.CurWin(1)->CurWin(1);
  EXPECT_EQ(first->ImageCount(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(first->CurWin(i)->FramesCount(), 1);
  EXPECT_EQ(tree.CurWin(2)->CurWin(1)->CurWin(1)->FramesCount(), 4);
  EXPECT_EQ(tree.CurWin(3)->CurWin(1)->CurWin(1)->FramesCount(), 1);
  EXPECT_EQ(list.PatientData(3)->SeriesRecord(1)->ImageRecord(1)->NumberOfFr, "1");

  clsDICOMPatients empty;
  // Create on an empty model returns 0 yet keeps the tree it built before.
  EXPECT_EQ(tree.Create(empty), 0);
  EXPECT_EQ(tree.CountStudies(), 3);  // the previous tree stays
}

// Frame counts the model may carry from a damaged or hostile DICOMDIR.
struct FramesCase {
  const char* name;
  const char* text;
  int32_t fileFrames;  // what the file says (0: not known)
  int32_t frames;
};
void PrintTo(const FramesCase& c, std::ostream* os) { *os << c.name; }
// Text that is not a plain number, zero or negative is not believed: the file's count is used when
// the callback knows one, else 1. A very large text count yields to a known file count and without
// one is capped at kMaxFrames, as is a file claim of 1000000.
const FramesCase kFrameCounts[] = {
    {"Plain", "3", 0, 3},
    {"Padded", " 3 ", 0, 3},
    {"NotANumber", "abc", 0, 1},
    {"NotANumberFileKnows", "abc", 5, 5},
    {"Zero", "0", 0, 1},
    {"Negative", "-2", 7, 7},
    {"HugeFileKnows", "2000000000", 12, 12},
    {"HugeUnknown", "99999999999999999999", 0, clsWindowing::kMaxFrames},
    {"FileClaimsTooMany", "x", 1000000, clsWindowing::kMaxFrames},
    {"Trailing", "3abc", 0, 1},
};

class FrameCount : public testing::TestWithParam<FramesCase> {};

TEST_P(FrameCount, CreateNeverAbortsAndBelievesOnlySaneCounts) {
  clsDICOMPatients list;
  AddEntry(list, {GetParam().text, "2"});
  clsWindowing tree;
  const int32_t fileFrames = GetParam().fileFrames;
  // The callback reports the same count for both images, yet the second image keeps its text count
  // 2, so a believable text is preferred to the file's count.
  ASSERT_NO_THROW(tree.Create(list, [&](const clsImageRecord&) { return fileFrames; }));
  auto series = tree.CurWin(1)->CurWin(1);
  EXPECT_EQ(series->CurWin(1)->FramesCount(), GetParam().frames);
  EXPECT_EQ(series->CurWin(2)->FramesCount(), 2);  // the walk goes on
}

INSTANTIATE_TEST_SUITE_P(DisplayStateTree, FrameCount, testing::ValuesIn(kFrameCounts),
                         [](const auto& info) { return std::string(info.param.name); });

struct CurrentCase {
  const char* name;
  int32_t image;
  int32_t frame;
  int recordImage;
  int recordFrame;
  int32_t currentImage;
  int32_t currentFrame;
};
// Images of 1, 2 and 1 frames; the calls run in this order on one tree.
const CurrentCase kCurrent[] = {
    {"PastLastImage", 7, 1, 3, 1, 7, 1},
    {"ZeroKeepsCurrent", 0, 0, 3, 1, 7, 1},
    {"PastLastFrame", 2, 9, 2, 2, 2, 9},
    {"SingleFrameTakesAnyFrame", 1, 0, 1, 1, 1, 9},
    {"NegativeKeepsCurrent", -4, -1, 1, 1, 1, 9},
};

// CurrentWin clamps to the last image or frame when choosing the record but stores the indexes as
// asked, and an index of 0 or below keeps the stored one; so after frame 9 of image 2, image 1's
// single frame is returned while CurrentFrame stays 9.
TEST(DisplayStateTree, CurrentWinClampsButKeepsTheIndexes) {
  clsDICOMPatients list;
  AddEntry(list, {"1", "2", "1"});
  clsWindowing tree;
  tree.Create(list);
  for (const auto& c : kCurrent) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tree.CurrentWin(c.image, c.frame), RecordAt(tree, 1, 1, c.recordImage, c.recordFrame));
    EXPECT_EQ(tree.CurrentImage(), c.currentImage);
    EXPECT_EQ(tree.CurrentFrame(), c.currentFrame);
  }
  // There is no study 2, so CurrentWin gives null while CopyCurrentWin throws std::out_of_range.
  tree.CurrentStudy(2);
  EXPECT_EQ(tree.CurrentWin(1, 1), nullptr);
  EXPECT_THROW(tree.CopyCurrentWin(1, 1, clsWin{}), std::out_of_range);
  tree.CurrentStudy(1);
  clsWin source;
  source.Center = 77;
  tree.CopyCurrentWin(2, 2, source);
  EXPECT_EQ(RecordAt(tree, 1, 1, 2, 2)->Center, 77);
}

TEST(DisplayStateTree, SeriesWithoutImagesGainsOneOnFirstLookup) {
  clsDICOMPatients list;
  AddEntry(list, {});
  clsWindowing tree;
  tree.Create(list);
  auto series = tree.CurWin(1)->CurWin(1);
  // A series built without images reports none until CurrentWin asks, which adds one image whose
  // frame holds the returned record.
  EXPECT_EQ(series->CurWin(1), nullptr);
  auto win = tree.CurrentWin(1, 1);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(series->ImageCount(), 1);
  EXPECT_EQ(win, RecordAt(tree, 1, 1, 1, 1));
}

// Removal on a node whose children are marked 1..n through their window centre.
struct DeleteCase {
  const char* name;
  int children;
  int32_t index;
  std::vector<int32_t> left;
};
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }
// An index past the end removes the last child, 0 removes nothing, and removing the only child
// resets the node.
const DeleteCase kSeriesDeletes[] = {
    {"PastEndDropsLast", 2, 5, {1}},
    {"FirstMovesRestDown", 3, 1, {2, 3}},
    {"BelowOneNothing", 2, 0, {1, 2}},
    {"OnlyOneResets", 1, 1, {}},
};

class ImageRemoval : public testing::TestWithParam<DeleteCase> {};

TEST_P(ImageRemoval, SeriesDelete) {
  clsWSeries series;
  series.CreateImages(GetParam().children);
  // The window centre of each image's first frame marks which child survives the removal.
  for (int i = 1; i <= GetParam().children; ++i) series.CurWin(i)->CurWin(1)->Center(i);
  series.Delete(GetParam().index);
  std::vector<int32_t> left;
  for (int i = 1; i <= series.ImageCount(); ++i) left.push_back(series.CurWin(i)->CurWin(1)->Center());
  EXPECT_EQ(left, GetParam().left);
}

TEST_P(ImageRemoval, ImageDeleteOnFrames) {
  clsWImage image;
  image.CreateFrames(GetParam().children);
  for (int i = 1; i <= GetParam().children; ++i) image.CurWin(i)->Center(i);
  image.Delete(GetParam().index);
  std::vector<int32_t> left;
  for (int i = 1; i <= image.FramesCount(); ++i) left.push_back(image.CurWin(i)->Center());
  // A reset image still holds its one fresh frame.
  if (GetParam().left.empty()) {
    EXPECT_EQ(left, std::vector<int32_t>{0});
  } else {
    EXPECT_EQ(left, GetParam().left);
  }
}

INSTANTIATE_TEST_SUITE_P(DisplayStateTree, ImageRemoval, testing::ValuesIn(kSeriesDeletes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayStateTree, StudyDeleteOutsideItsSeriesChangesNothing) {
  clsWStudy study;
  study.CreateSeries(2);
  auto second = study.CurWin(2);
  // Unlike series and image deletion, a study ignores an index past its series count; removing
  // series 1 moves the same node down to index 1.
  study.Delete(5);
  EXPECT_EQ(study.SeriesCount(), 2);
  study.Delete(1);
  EXPECT_EQ(study.SeriesCount(), 1);
  EXPECT_EQ(study.CurWin(1), second);
  study.Delete(1);
  EXPECT_EQ(study.SeriesCount(), 0);
}

TEST(DisplayStateTree, AddImagesAndAddFramesAppendAfterTheCount) {
  clsWSeries series;  // a new series: one image node with two frames, ImageCount 0
  EXPECT_EQ(series.AddImages(0), 0);
  EXPECT_EQ(series.AddImages(2), 2);
  EXPECT_EQ(series.CurWin(1)->FramesCount(), 1);

  clsWImage image;
  image.CurWin(1)->Center(300);
  EXPECT_EQ(image.AddFrames(0), 0);
  // A zero request returns 0 rather than the count, while adding two to the one existing frame
  // returns the total 3; appended frames start unloaded and frame 1 keeps its centre.
  EXPECT_EQ(image.AddFrames(2), 3);
  EXPECT_EQ(image.CurWin(1)->Center(), 300);
  EXPECT_FALSE(image.CurWin(3)->Loaded());
  EXPECT_THROW(image.CurWin(0), std::out_of_range);
}

TEST(DisplayStateTree, ClearResetsEveryFrame) {
  clsDICOMPatients list;
  AddEntry(list, {"3"});
  clsWindowing tree;
  tree.Create(list);
  tree.CurWin(1)->KeepWindow(50, 500);
  auto image = tree.CurWin(1)->CurWin(1)->CurWin(1);
  // The image-level KeepWindow marks every frame loaded, which the Clear below must undo.
  image->KeepWindow(60, 600);
  EXPECT_TRUE(image->CurWin(3)->Loaded());
  tree.Clear();
  for (int f = 1; f <= 3; ++f) {
    EXPECT_EQ(image->CurWin(f)->Center(), 0);
    EXPECT_FALSE(image->CurWin(f)->Loaded());
  }
  // Clear resets records and loaded flags but keeps the nodes, so the count stays 3.
  EXPECT_EQ(image->FramesCount(), 3);
}

TEST(DisplayStateTree, FrameSettersMarkLoadedOnlyForWindowSettings) {
  clsWFrame frame;
  frame.Filter(2);
  frame.GaussLevel(0.5f);
  EXPECT_FALSE(frame.Loaded());
  EXPECT_EQ(frame.GaussLevel(), 0.5f);
  EXPECT_EQ(frame.Filter(), 2);
  // Inverse marks the frame loaded even when given false, whereas Filter and GaussLevel did not.
  frame.Inverse(false);
  EXPECT_TRUE(frame.Loaded());
}

TEST(DisplayStateTree, SetDataCapsMirrorFlagsAndImageCopyLeavesTargetLoaded) {
  clsWin source;
  source.vFlip = 2;
  source.hFlip = 2;
  source.lRotate = 6;
  clsWFrame frame;
  // SetData caps ranged fields, vFlip 2 to 1 and lRotate 6 to 0, while Copy below stores vFlip 2
  // as given.
  frame.SetData(source);
  EXPECT_EQ(frame.CurWin()->vFlip, 1);
  EXPECT_EQ(frame.CurWin()->Rotate(), 0);
  frame.Copy(source);
  EXPECT_EQ(frame.CurWin()->vFlip, 2);

  clsWFrame unloaded;
  unloaded.CurWin()->Gamma = 0.8;
  clsWImage image;
  // Index 9 of a one-frame image lands on frame 1, which ends loaded with the source's Gamma
  // though the source frame was never loaded.
  image.Copy(9, unloaded);
  EXPECT_TRUE(image.CurWin(1)->Loaded());
  EXPECT_EQ(image.CurWin(1)->Gamma(), 0.8);
}

}  // namespace
}  // namespace viewer
