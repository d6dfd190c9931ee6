/*
 * Tests of the study model's lists: series of image records, studies of series and the patient
 * list of studies, all indexed from 1. Table-driven suites check how reads and writes clamp an
 * index, and how removal treats -1, the count and indexes past the end. Other tests show that
 * lists share entry objects while Add and InsertImageRecord copy. They also cover exact UID
 * search, the size of an entry's file form, the empty-medium rule and the study type of the
 * process-wide selection.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DICOM.h"
#include "SystemMessage.h"
#include "clsDICOMPatients.h"

namespace viewer {
namespace {

// A series whose images carry ImageNumbe "1".."n".
std::shared_ptr<clstDICOMSeries> SeriesOf(int n) {
  // Each AddImageRecord appends one record, so record i is the one just added and gets the text of
  // i as its number.
  auto series = std::make_shared<clstDICOMSeries>();
  for (int i = 1; i <= n; ++i) {
    series->AddImageRecord();
    series->ImageRecord(i)->ImageNumbe = std::to_string(i);
  }
  return series;
}

// Reads the numbers in order from 1 through ImagesCount, so a whole list compares with one vector.
std::vector<std::string> Numbers(clstDICOMSeries& series) {
  std::vector<std::string> numbers;
  for (int i = 1; i <= series.ImagesCount(); ++i) numbers.push_back(series.ImageRecord(i)->ImageNumbe);
  return numbers;
}

// A read of index from a list of images records, the number it must return and the count after it;
// reading an empty list adds a record, so EmptyGainsOne expects an empty number and a count of 1.
struct ClampCase {
  const char* name;
  int images;
  int index;
  const char* got;
  int countAfter;
};

// Gives gtest the case name for its messages instead of the raw bytes of the struct.
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }
const ClampCase kClamps[] = {
    {"EmptyGainsOne", 0, 1, "", 1},   {"ZeroIsFirst", 3, 0, "1", 3},  {"NegativeIsFirst", 3, -7, "1", 3},
    {"PastEndIsLast", 3, 13, "3", 3}, {"InRange", 3, 2, "2", 3},
};

class ClampedRead : public testing::TestWithParam<ClampCase> {};

// Index 0 and negative indexes read the first record and indexes past the end read the last, so 13
// on a list of 3 returns "3" and leaves the count at 3.
TEST_P(ClampedRead, ImageRecordNeverFails) {
  auto series = SeriesOf(GetParam().images);
  auto record = series->ImageRecord(GetParam().index);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->ImageNumbe, GetParam().got);
  EXPECT_EQ(series->ImagesCount(), GetParam().countAfter);
}

// The same table drives study reads: series i gets number i, and the study must clamp and grow as
// the series does.
TEST_P(ClampedRead, SeriesRecordNeverFails) {
  clstDICOMStudy entry;
  for (int i = 1; i <= GetParam().images; ++i) {
    entry.AddSeriesRecord();
    entry.SeriesRecord(i)->SeriesRec()->SeriesNumb = std::to_string(i);
  }
  auto series = entry.SeriesRecord(GetParam().index);
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(series->SeriesRec()->SeriesNumb, GetParam().got);
  EXPECT_EQ(entry.SeriesCount(), GetParam().countAfter);
}

INSTANTIATE_TEST_SUITE_P(Model, ClampedRead, testing::ValuesIn(kClamps),
                         [](const auto& info) { return std::string(info.param.name); });

// result is what RemoveImageRecord returns: the count left after a removal, 0 when nothing is
// removed; left lists the remaining numbers in order.
struct RemoveCase {
  const char* name;
  int images;
  int index;
  int result;
  std::vector<std::string> left;
};

void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }
// -1 and an index equal to the count both drop the last record; removing 2 of five moves 3, 4 and
// 5 down, leaving four.
const RemoveCase kRemovals[] = {
    {"LastOfOneLeavesEmpty", 1, -1, 0, {}},
    {"MinusOneDropsLast", 3, -1, 2, {"1", "2"}},
    {"CountDropsLast", 3, 3, 2, {"1", "2"}},
    {"PastEndChangesNothing", 3, 4, 0, {"1", "2", "3"}},
    {"MiddleMovesLaterDown", 5, 2, 4, {"1", "3", "4", "5"}},
    {"EmptyListChangesNothing", 0, 1, 0, {}},
};

class Removal : public testing::TestWithParam<RemoveCase> {};

TEST_P(Removal, RemoveImageRecord) {
  auto series = SeriesOf(GetParam().images);
  EXPECT_EQ(series->RemoveImageRecord(GetParam().index), GetParam().result);
  EXPECT_EQ(Numbers(*series), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Model, Removal, testing::ValuesIn(kRemovals),
                         [](const auto& info) { return std::string(info.param.name); });

// Indexes 0 and -2 throw out_of_range, and both records stay in place.
TEST(Model, RemovalOutsideTheContractThrowsAndKeepsTheList) {
  auto series = SeriesOf(2);
  EXPECT_THROW(series->RemoveImageRecord(0), std::out_of_range);
  EXPECT_THROW(series->RemoveImageRecord(-2), std::out_of_range);
  EXPECT_EQ(Numbers(*series), (std::vector<std::string>{"1", "2"}));
}

struct WriteCase {
  const char* name;
  int entries;
  int16_t index;
  int replaced;  // slot that now holds the given entry
  int countAfter;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
const WriteCase kWrites[] = {
    {"ZeroIsFirst", 3, 0, 1, 3},
    {"PastEndIsLast", 3, 9, 3, 3},
    {"EmptyListGainsOne", 0, 5, 1, 1},
};

class PatientDataWrite : public testing::TestWithParam<WriteCase> {};

// A write clamps its index like a read; on an empty list it adds the one entry, as
// EmptyListGainsOne checks with index 5.
TEST_P(PatientDataWrite, ClampsIntoTheList) {
  clsDICOMPatients list;
  list.CreatePATDAT(GetParam().entries);
  auto given = std::make_shared<clstDICOMStudy>();
  list.PatientData(GetParam().index, given);
  EXPECT_EQ(list.count(), GetParam().countAfter);
  // Compares shared pointers, so the slot must hold the very object given.
  EXPECT_EQ(list.PatientData(static_cast<int16_t>(GetParam().replaced)), given);
}

INSTANTIATE_TEST_SUITE_P(Model, PatientDataWrite, testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// Patient list reads do not clamp: 0 and indexes past the count return null.
TEST(Model, NewListReadsNoneOutsideItsEntries) {
  clsDICOMPatients list;
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.PatientData(1), nullptr);
  EXPECT_EQ(list.CountSeries(), 0);
  EXPECT_EQ(list.CountImages(), 0);
  list.CreatePATDAT(2);
  EXPECT_EQ(list.PatientData(3), nullptr);
  EXPECT_EQ(list.PatientData(0), nullptr);
}

// Both lists hold the same study, so removing series 1 (two images) through selected leaves one
// image counted through all.
TEST(Model, EntriesAreSharedBetweenLists) {
  clsDICOMPatients all;
  clsDICOMPatients selected;
  auto entry = std::make_shared<clstDICOMStudy>();
  entry->InsertSeriesRecord(SeriesOf(2));
  entry->InsertSeriesRecord(SeriesOf(1));
  all.InsertPATDAT(entry);
  selected.InsertPATDAT(all.PatientData(1));
  selected.PatientData(1)->RemoveSeriesRecord(1);
  EXPECT_EQ(all.PatientData(1)->SeriesCount(), 1);
  EXPECT_EQ(all.CountImages(), 1);
}

// Changing given after the insert leaves the stored file name; an empty frame count is stored as
// "1".
TEST(Model, InsertImageRecordStoresACopy) {
  clstDICOMSeries series;
  clsImageRecord given;
  given.ObjectFile = "IMAGES\\IM1";
  EXPECT_EQ(series.InsertImageRecord(&given), 1);
  given.ObjectFile = "changed";
  EXPECT_EQ(series.ImageRecord(1)->ObjectFile, "IMAGES\\IM1");
  EXPECT_EQ(series.ImageRecord(1)->NumberOfFr, "1");
}

// The handler collects messages and is restored before the checks; a null record is reported once,
// returns 0 and still leaves one empty record.
TEST(Model, InsertImageRecordOfNoneReportsAndKeepsTheEmptyRecord) {
  std::vector<std::string> shown;
  auto previous = SetSystemMessageHandler([&](const std::string& text) { shown.push_back(text); });
  clstDICOMSeries series;
  EXPECT_EQ(series.InsertImageRecord(nullptr), 0);
  SetSystemMessageHandler(previous);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(series.ImagesCount(), 1);
}

// Add replaces copy's three empty series with source's one, sharing the patient and series record
// objects but making new series and image record objects.
TEST(Model, AddCopiesSeriesAndImagesButSharesRecords) {
  clstDICOMStudy source;
  source.InsertSeriesRecord(SeriesOf(2));
  clstDICOMStudy copy;
  copy.AddSeriesRecord();
  copy.AddSeriesRecord();
  copy.AddSeriesRecord();
  EXPECT_EQ(copy.Add(source), 0);
  ASSERT_EQ(copy.SeriesCount(), 1);
  EXPECT_EQ(copy.DPAT(), source.DPAT());
  EXPECT_EQ(copy.SeriesRecord(1)->SeriesRec(), source.SeriesRecord(1)->SeriesRec());
  EXPECT_NE(copy.SeriesRecord(1), source.SeriesRecord(1));
  EXPECT_NE(copy.SeriesRecord(1)->ImageRecord(2), source.SeriesRecord(1)->ImageRecord(2));
  EXPECT_EQ(copy.ImagesTotalCount(), 2);
  EXPECT_EQ(copy.Add(copy), 0);  // onto itself: nothing lost
  EXPECT_EQ(copy.ImagesTotalCount(), 2);
}

// Both searches return the 1-based position of the exact UID or -1; a trailing NUL byte or another
// letter case makes no match.
TEST(Model, UidSearchesMatchExactly) {
  clsDICOMPatients list;
  list.CreatePATDAT(2);
  list.PatientData(2)->DStudy()->StudyInsta = "1.2.3";
  EXPECT_EQ(list.checkPat("1.2.3"), 2);
  EXPECT_EQ(list.checkPat(std::string("1.2.3\0", 6)), -1);
  auto entry = list.PatientData(2);
  entry->AddSeriesRecord();
  entry->SeriesRecord(1)->SeriesRec()->SeriesInst = "1.2.3.4.A";
  EXPECT_EQ(entry->checkSeries("1.2.3.4.A"), 1);
  EXPECT_EQ(entry->checkSeries("1.2.3.4.a"), -1);
}

// Patient, study and series records are written once, then each image record in order.
TEST(Model, EntryFileFormIsItsRecordsInOrder) {
  clstDICOMStudy entry;
  entry.InsertSeriesRecord(SeriesOf(2));
  std::ostringstream out;
  entry.Write2File(out);
  // patient 26, study 74, series 46, two images of 50 (one with "1", one "2")
  EXPECT_EQ(out.str().size(), 26u + 74u + 46u + 2u * (50u + 1u));
}

// No entries, or one entry with no patient name and no series, is an empty medium.
TEST(Model, EmptyMediumIsOneEntryWithoutAnything) {
  clsDICOMPatients list;
  EXPECT_TRUE(list.IsEmptyMedium());
  list.CreatePATDAT(1);
  EXPECT_TRUE(list.IsEmptyMedium());
  list.PatientData(1)->DPAT()->PatientNam = "Nowak";
  EXPECT_FALSE(list.IsEmptyMedium());
  list.PatientData(1)->DPAT()->PatientNam.clear();
  list.PatientData(1)->AddSeriesRecord();
  EXPECT_FALSE(list.IsEmptyMedium());
}

// SelectedPatients is one list for the whole process, so it is cleared before and after;
// GetStudyType throws out_of_range past its entries.
TEST(Model, StudyTypeOfTheSelection) {
  auto& selected = DICOM::SelectedPatients();
  selected.Clear();
  selected.CreatePATDAT(1);
  selected.PatientData(1)->DStudy()->typ = "CT";
  EXPECT_EQ(DICOM::GetStudyType(1), "CT");
  EXPECT_THROW(DICOM::GetStudyType(2), std::out_of_range);
  selected.Clear();
}

}  // namespace
}  // namespace viewer
