/*
 * Tests of the single records behind the study model: copying between records, their binary file
 * form and their 1-based value tables. Parameterized and typed suites check one rule across
 * several record types, such as an empty frame count becoming "1" and Copy keeping the target's
 * liczba and tables. The file tests write to string streams and read back, checking field order,
 * code page 1250 text, failures on truncated or overlong data and table values of each kind.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "clsImageRecord.h"
#include "clsPATCATrecord.h"
#include "clsPatRecord.h"
#include "clsSeriesRecord.h"
#include "clsStudyRecord.h"

namespace viewer {
namespace {

struct FramesCase {
  const char* name;
  const char* given;
  const char* stored;
};

void PrintTo(const FramesCase& c, std::ostream* os) { *os << c.name; }
const FramesCase kFrames[] = {
    {"EmptyBecomesOne", "", "1"},
    {"SpaceStays", " ", " "},
    {"NumberStays", "12", "12"},
};

class ImageCopyFrames : public testing::TestWithParam<FramesCase> {};

// Only the empty text becomes "1"; a single space is kept, through FillRec and Copy alike.
TEST_P(ImageCopyFrames, FillRecAndCopyApplyTheOneRule) {
  clsImageRecord source;
  source.NumberOfFr = GetParam().given;
  clsImageRecord viaFill;
  clsImageRecord viaCopy;
  EXPECT_EQ(viaFill.FillRec(source), 0);
  viaCopy.Copy(source);
  EXPECT_EQ(viaFill.NumberOfFr, GetParam().stored);
  EXPECT_EQ(viaCopy.NumberOfFr, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Records, ImageCopyFrames, testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

// Copy takes the fields but leaves liczba and the tables of the target.
template <typename Record>
class RecordCopy : public testing::Test {};
using CopiedRecords = testing::Types<clsStudyRecord, clsSeriesRecord, clsImageRecord>;
TYPED_TEST_SUITE(RecordCopy, CopiedRecords);

// AccessTime comes from source, while liczba, the name in slot 1 and the value in slot 2 stay the
// target's.
TYPED_TEST(RecordCopy, KeepsCountAndTablesOfTarget) {
  TypeParam source;
  source.AccessTime = 77;
  source.liczba = 5;
  source.VtblNames(1, "source");
  TypeParam target;
  target.liczba = 9;
  target.VtblNames(1, "target");
  target.vTbl(2, std::string("kept"));
  target.Copy(source);
  EXPECT_EQ(target.AccessTime, 77);
  EXPECT_EQ(target.liczba, 9);
  EXPECT_EQ(target.VtblNames(1), "target");
  EXPECT_EQ(std::get<std::string>(target.vTbl(2)), "kept");
}

// PatientBir maps to PatientBirthDate and Sex to PatientSex; same-named fields copy across and
// liczba stays 4.
TEST(PatRecord, CopyFromStudyRecordMapsBirthDateAndSex) {
  clsStudyRecord study;
  study.PatientID = "ID7";
  study.PatientNam = "Kowalski^Jan";
  study.StudyDate = "20240102";
  study.AccessTime = 3;
  study.PatientBir = "19600101";
  study.Sex = "M";
  clsPatRecord patient;
  patient.liczba = 4;
  patient.Copy(study);
  EXPECT_EQ(patient.PatientID, "ID7");
  EXPECT_EQ(patient.PatientNam, "Kowalski^Jan");
  EXPECT_EQ(patient.StudyDate, "20240102");
  EXPECT_EQ(patient.AccessTime, 3);
  EXPECT_EQ(patient.PatientBirthDate, "19600101");
  EXPECT_EQ(patient.PatientSex, "M");
  EXPECT_EQ(patient.liczba, 4);
}

// Sizes of the file form of empty records: n texts of 4 bytes and one long of 6.
struct SizeCase {
  const char* name;
  std::size_t bytes;
  // A plain function pointer, so each row names the WriteEmpty of its own record type.
  std::string (*write)();
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
template <typename Record>
std::string WriteEmpty() {
  std::ostringstream out;
  // A default-constructed record has empty texts, so only each field's fixed part is written.
  Record{}.Write2File(out);
  return out.str();
}
// These sizes make up the entry size checked in the study model test: 26 + 74 + 46, plus 50 per
// image.
const SizeCase kSizes[] = {
    {"Patient", 5 * 4 + 6, WriteEmpty<clsPatRecord>},
    {"Study", 17 * 4 + 6, WriteEmpty<clsStudyRecord>},
    {"Series", 10 * 4 + 6, WriteEmpty<clsSeriesRecord>},
    {"Image", 11 * 4 + 6, WriteEmpty<clsImageRecord>},
};

class RecordFileSize : public testing::TestWithParam<SizeCase> {};
TEST_P(RecordFileSize, EmptyRecordWritesItsValuesOnly) { EXPECT_EQ(GetParam().write().size(), GetParam().bytes); }
INSTANTIATE_TEST_SUITE_P(Records, RecordFileSize, testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordFile, PatientRecordLayoutAndRoundTripInCodePage1250) {
  clsPatRecord patient;
  patient.PatientID = "A1";
  patient.PatientNam = "Łukasz";  // Ł is one byte (0xA3) in code page 1250
  patient.AccessTime = -2;
  std::ostringstream out;
  patient.Write2File(out);
  const std::string bytes = out.str();
  // The ID takes bytes 0 to 5 and the name 6 to 15 with six text bytes; after a third, empty text
  // of 4 bytes, AccessTime is the fourth field at 20 to 25.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x08\x00\x02\x00" "A1", 6));
  EXPECT_EQ(bytes.substr(6, 10), std::string("\x08\x00\x06\x00\xA3ukasz", 10));
  EXPECT_EQ(bytes.substr(20, 6), std::string("\x03\x00\xFE\xFF\xFF\xFF", 6));

  std::istringstream in(bytes);
  clsPatRecord back;
  back.ReadFromFile(in);
  EXPECT_EQ(back.PatientNam, "Łukasz");
  EXPECT_EQ(back.AccessTime, -2);
}

TEST(RecordFile, AccessTimeIsReadThroughItsTextForm) {
  // Builds a patient file whose fourth field, AccessTime, has the header the texts carry and a
  // text body; a numeric text is parsed and any other throws runtime_error.
  auto withAccessText = [](const std::string& text) {
    std::string bytes;
    for (int i = 0; i < 3; ++i) bytes += std::string("\x08\x00\x00\x00", 4);
    bytes += std::string("\x08\x00", 2) + static_cast<char>(text.size()) + '\0' + text;
    bytes += std::string("\x08\x00\x00\x00\x08\x00\x00\x00", 8);
    return bytes;
  };
  std::istringstream number(withAccessText("123"));
  clsPatRecord patient;
  patient.ReadFromFile(number);
  EXPECT_EQ(patient.AccessTime, 123);
  std::istringstream word(withAccessText("abc"));
  EXPECT_THROW(patient.ReadFromFile(word), std::runtime_error);
}

TEST(RecordFile, TruncatedFileAndOverlongTextFail) {
  // The header announces more text than the two bytes that follow, so the read runs past the end.
  std::istringstream truncated(std::string("\x08\x00\x05\x00" "AB", 6));
  clsPatRecord patient;
  EXPECT_THROW(patient.ReadFromFile(truncated), std::ios_base::failure);
  patient.PatientID.assign(70000, 'x');
  std::ostringstream out;
  EXPECT_THROW(patient.Write2File(out), std::length_error);
}

// Tables run from 1 to 32: type slot 32 reads 0 before ClearTables and 1 after, values become
// TableNull, and 0 or 33 throw.
TEST(RecordTables, ClearTablesAndBounds) {
  clsSeriesRecord record;
  EXPECT_EQ(record.vTblTypes(32), 0);
  EXPECT_EQ(record.ClearTables(), 0);
  EXPECT_EQ(record.vTblTypes(32), 1);
  EXPECT_TRUE(std::holds_alternative<TableNull>(record.vTbl(1)));
  EXPECT_EQ(record.UboundvTblNames(), 32);
  EXPECT_THROW(record.vTbl(33), std::out_of_range);
  EXPECT_THROW(record.VtblNames(0, "x"), std::out_of_range);
}

// The catalogue record clears types to -1, and a value written at 33 is dropped silently while a
// type at 33 throws.
TEST(RecordTables, CatalogueRecordClearsToMinusOneAndIgnoresBadValueIndexes) {
  clsPATCATrecord record;
  record.ClearTables();
  EXPECT_EQ(record.vTblTypes(32), -1);
  EXPECT_NO_THROW(record.vTbl(33, int32_t{1}));
  EXPECT_THROW(record.vTblTypes(33, 1), std::out_of_range);
}

// Write and read share one stringstream, so reading starts at the first byte written; unset slot 5
// returns monostate, distinct from slot 4's TableNull.
TEST(RecordFile, CatalogueRecordRoundTripsItsTables) {
  clsPATCATrecord record;
  record.UniqueNo = 42;
  record.PatientName = "Żółć";
  record.StudyUID = "1.2.3";
  record.liczba = 7;
  record.vTbl(1, int32_t{-5});
  record.vTbl(2, 2.5);
  record.vTbl(3, std::string("tekst"));
  record.vTbl(4, TableNull{});
  record.VtblNames(3, "opis");
  record.vTblTypes(3, 8);
  std::stringstream file;
  record.Write2File(file);
  clsPATCATrecord back;
  back.ReadFromFile(file);
  EXPECT_EQ(back.UniqueNo, 42);
  EXPECT_EQ(back.PatientName, "Żółć");
  EXPECT_EQ(back.StudyUID, "1.2.3");
  EXPECT_EQ(back.liczba, 7);
  EXPECT_EQ(std::get<int32_t>(back.vTbl(1)), -5);
  EXPECT_EQ(std::get<double>(back.vTbl(2)), 2.5);
  EXPECT_EQ(std::get<std::string>(back.vTbl(3)), "tekst");
  EXPECT_TRUE(std::holds_alternative<TableNull>(back.vTbl(4)));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(back.vTbl(5)));
  EXPECT_EQ(back.VtblNames(3), "opis");
  EXPECT_EQ(back.vTblTypes(3), 8);
}

}  // namespace
}  // namespace viewer
