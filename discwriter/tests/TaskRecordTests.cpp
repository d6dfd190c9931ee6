/*
 * Checks the fixed 4331-byte wire form of t_cd_task that EncodeTask and DecodeTask convert to and
 * from, and the burn-server payloads built from it. FullRecord gives every field a distinct value.
 * Parameter tables then read each integer as little-endian at its TaskOffset, and each text along
 * with the zeros that must fill the rest of its field. Further tests cover the reserved bytes and
 * history pointer, which go out as zeros, and the cutting of long texts. They also cover the
 * decode round trip, received texts without a terminator, lengths other than kTaskRecordSize, and
 * the StartJobPayload and CancelPayload layouts.
 */
#include <discwriter/BurnServerMessages.h>
#include <discwriter/t_cd_task.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using discwriter::DecodeTask;
using discwriter::EncodeTask;
using discwriter::kTaskRecordSize;
using discwriter::SetTaskText;
using discwriter::t_cd_task;
using discwriter::TaskBytes;
using discwriter::TaskText;
namespace O = discwriter::TaskOffset;

// Builds the value from the highest byte down, so bytes 08 07 06 05 04 03 02 01 read as
// 0x0102030405060708.
std::uint64_t LittleEndian(const TaskBytes& bytes, std::size_t offset, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = value << 8 | bytes[offset + i];
  return value;
}

bool AllZero(const TaskBytes& bytes, std::size_t offset, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    if (bytes[offset + i] != 0) return false;
  }
  return true;
}

// A record with every field set to a value that shows where it lands.
t_cd_task FullRecord() {
  // Each value differs from zero and from its neighbours, so a field at the wrong offset or in the
  // wrong byte order shows up.
  t_cd_task t;
  t.size = 4331;
  t.command = 1;
  SetTaskText(t.image_dir, "D:\\burn\\job17\\");
  t.number_of_copies = 3;
  t.current_copy = 2;
  SetTaskText(t.orvane_order_id, "ORD-0001");
  SetTaskText(t.orderid, "17");
  SetTaskText(t.client_id, "client7");
  SetTaskText(t.priority, "High");
  SetTaskText(t.label, "Kowalski Jan");
  SetTaskText(t.btw_file, "label.btw");
  SetTaskText(t.btw_text, "text of label");
  t.progres = 0xBEEF;
  SetTaskText(t.state, "image_not_started");
  SetTaskText(t.stage, "completed");
  t.error = -7;
  SetTaskText(t.errorcode, "E12");
  SetTaskText(t.errormsg, "drive error");
  SetTaskText(t.currentoperation, "writing");
  SetTaskText(t.currentstatus, "ok");
  SetTaskText(t.stageex, "more");
  SetTaskText(t.client_ip, "10.0.0.9");
  SetTaskText(t.device, "NAGRYWARKA1");
  // history points at a static array, so the pointer is non-null and still valid after the record
  // is returned.
  static char history[] = "history text";
  t.history = history;
  t.DVD = 1;
  t.deviceid = 0x01020304;
  t.drive = -2;
  SetTaskText(t.timestart, "2026-01-02 03:04:05");
  SetTaskText(t.czaszakonczenia, "2026-01-02 04:05:06");
  t.image_size = 0x0102030405060708LL;
  return t;
}

struct IntField {
  const char* name;
  std::size_t offset;
  std::size_t width;
  std::uint64_t expected;
};

void PrintTo(const IntField& f, std::ostream* os) { *os << f.name; }

// Negative fields are read back as unsigned of their width: error -7 over 4 bytes is F9 FF FF FF,
// read as 0xFFFFFFF9, and drive -2 is 0xFFFFFFFE.
const IntField kIntFields[] = {
    {"Size", O::size, 4, 4331},
    {"Command", O::command, 2, 1},
    {"NumberOfCopies", O::number_of_copies, 2, 3},
    {"CurrentCopy", O::current_copy, 2, 2},
    {"Progres", O::progres, 2, 0xBEEF},
    {"Error", O::error, 4, 0xFFFFFFF9u},
    {"Dvd", O::DVD, 1, 1},
    {"DeviceId", O::deviceid, 4, 0x01020304},
    {"Drive", O::drive, 4, 0xFFFFFFFEu},
    {"ImageSize", O::image_size, 8, 0x0102030405060708ULL},
};

class DiscwriterTaskIntegers : public ::testing::TestWithParam<IntField> {};

TEST_P(DiscwriterTaskIntegers, SitAtTheirOffsetsInLittleEndianOrder) {
  const TaskBytes bytes = EncodeTask(FullRecord());
  EXPECT_EQ(LittleEndian(bytes, GetParam().offset, GetParam().width), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, DiscwriterTaskIntegers, ::testing::ValuesIn(kIntFields),
                         [](const auto& info) { return std::string(info.param.name); });

struct TextField {
  const char* name;
  std::size_t offset;
  std::size_t width;
  const char* expected;
};

void PrintTo(const TextField& f, std::ostream* os) { *os << f.name; }

// Widths are the full field sizes on the wire, and each text must be followed by zeros up to that
// width.
const TextField kTextFields[] = {
    {"ImageDir", O::image_dir, 511, "D:\\burn\\job17\\"},
    {"OrvaneOrderId", O::orvane_order_id, 64, "ORD-0001"},
    {"OrderId", O::orderid, 16, "17"},
    {"ClientId", O::client_id, 16, "client7"},
    {"Priority", O::priority, 16, "High"},
    {"Label", O::label, 128, "Kowalski Jan"},
    {"BtwFile", O::btw_file, 511, "label.btw"},
    {"BtwText", O::btw_text, 255, "text of label"},
    {"State", O::state, 32, "image_not_started"},
    {"Stage", O::stage, 32, "completed"},
    {"ErrorCode", O::errorcode, 16, "E12"},
    {"ErrorMsg", O::errormsg, 512, "drive error"},
    {"CurrentOperation", O::currentoperation, 512, "writing"},
    {"CurrentStatus", O::currentstatus, 512, "ok"},
    {"StageEx", O::stageex, 255, "more"},
    {"ClientIp", O::client_ip, 256, "10.0.0.9"},
    {"Device", O::device, 256, "NAGRYWARKA1"},
    {"TimeStart", O::timestart, 30, "2026-01-02 03:04:05"},
    {"TimeEnd", O::czaszakonczenia, 30, "2026-01-02 04:05:06"},
};

class DiscwriterTaskTexts : public ::testing::TestWithParam<TextField> {};

TEST_P(DiscwriterTaskTexts, FillTheirFieldWithZerosAfterTheText) {
  const TaskBytes bytes = EncodeTask(FullRecord());
  const TextField& f = GetParam();
  const std::size_t length = std::strlen(f.expected);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + f.offset), length), f.expected);
  // For ImageDir, the 14-character text leaves 497 bytes that must all be zero.
  EXPECT_TRUE(AllZero(bytes, f.offset + length, f.width - length));
}

INSTANTIATE_TEST_SUITE_P(Fields, DiscwriterTaskTexts, ::testing::ValuesIn(kTextFields),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DiscwriterTaskRecord, ReservedAreasAndHistoryAreZeroOnTheWire) {
  t_cd_task t = FullRecord();
  // The pointer is set, yet its 4 bytes on the wire are zero, like both reserved areas.
  ASSERT_NE(t.history, nullptr);
  const TaskBytes bytes = EncodeTask(t);
  EXPECT_EQ(bytes.size(), 4331u);
  EXPECT_TRUE(AllZero(bytes, O::history, 4));
  EXPECT_TRUE(AllZero(bytes, O::reserved1, 4));
  EXPECT_TRUE(AllZero(bytes, O::reserved2, 330));
}

// Whatever an array holds after its text (a reused record, an old longer
// text) stays in memory and does not travel.
TEST(DiscwriterTaskRecord, BytesAfterATextsZeroStayHome) {
  t_cd_task t;
  // Filling label with X before the terminator at index 3 leaves 124 stale bytes in memory; none
  // of them reach the 125 zero bytes after XXX on the wire.
  std::memset(t.label, 'X', sizeof t.label);
  t.label[3] = '\0';
  const TaskBytes bytes = EncodeTask(t);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + O::label), 3), "XXX");
  EXPECT_TRUE(AllZero(bytes, O::label + 3, 125));
}

TEST(DiscwriterTaskRecord, ALongTextIsCutToItsFieldLessOne) {
  t_cd_task t;
  const std::string longDir(600, 'd');
  SetTaskText(t.image_dir, longDir.c_str());
  // image_dir holds 511 bytes, so 600 characters are cut to 510 plus the zero; orderid holds 16,
  // so 20 digits keep 15.
  SetTaskText(t.orderid, "12345678901234567890");
  EXPECT_EQ(TaskText(t.image_dir), std::string(510, 'd'));
  EXPECT_EQ(TaskText(t.orderid), "123456789012345");
  const TaskBytes bytes = EncodeTask(t);
  EXPECT_EQ(bytes[O::image_dir + 509], 'd');
  EXPECT_EQ(bytes[O::image_dir + 510], 0);
  EXPECT_EQ(bytes[O::number_of_copies], 0);  // nothing ran into the next field
}

TEST(DiscwriterTaskRecord, DecodingGivesBackWhatWasEncoded) {
  const t_cd_task original = FullRecord();
  t_cd_task decoded;
  ASSERT_TRUE(DecodeTask(EncodeTask(original), decoded));
  // Comparing the re-encoded bytes checks every field at once.
  EXPECT_EQ(EncodeTask(decoded), EncodeTask(original));
  EXPECT_EQ(TaskText(decoded.device), "NAGRYWARKA1");
  EXPECT_EQ(decoded.image_size, original.image_size);
}

TEST(DiscwriterTaskRecord, AReceivedHistoryValueIsNeverKept) {
  TaskBytes bytes = EncodeTask(FullRecord());
  // Even with nonzero bytes in the history slot, decoding must leave the pointer null.
  for (std::size_t i = 0; i < 4; ++i) bytes[O::history + i] = 0xAB;
  t_cd_task decoded;
  ASSERT_TRUE(DecodeTask(bytes, decoded));
  EXPECT_EQ(decoded.history, nullptr);
}

// A peer that fills a field to its last byte still gives texts that end
// inside their arrays.
TEST(DiscwriterTaskRecord, AReceivedTextWithoutItsZeroEndsInsideItsField) {
  TaskBytes bytes{};
  // state is filled to all 32 bytes with no zero; decoding keeps 31 characters and writes the
  // terminator into the last byte.
  std::memset(bytes.data() + O::state, 'S', 32);
  std::memset(bytes.data() + O::stage, 'T', 32);
  t_cd_task decoded;
  ASSERT_TRUE(DecodeTask(bytes, decoded));
  EXPECT_EQ(TaskText(decoded.state), std::string(31, 'S'));
  EXPECT_EQ(decoded.state[31], '\0');
}

TEST(DiscwriterTaskRecord, BytesOfAnotherLengthAreNoRecord) {
  // Empty, one byte short and one byte long are all refused, and the target record is cleared
  // anyway, so its label reads empty afterwards.
  for (const std::size_t length : {std::size_t{0}, kTaskRecordSize - 1, kTaskRecordSize + 1}) {
    std::vector<unsigned char> bytes(length, 0x41);
    t_cd_task decoded;
    SetTaskText(decoded.label, "old");
    EXPECT_FALSE(DecodeTask(bytes, decoded)) << length;
    EXPECT_EQ(TaskText(decoded.label), "") << length;
  }
}

// The job's message to a burn server: command, record, and the study UID.
TEST(DiscwriterTaskRecord, StartJobPayloadCarriesTheRecordAndTheUid) {
  t_cd_task t = FullRecord();
  const auto bare = discwriter::StartJobPayload(t, nullptr);
  // The payload is a 4-byte command plus the 4331-byte record; a null or empty UID adds nothing.
  EXPECT_EQ(bare.size(), 4335u);
  EXPECT_EQ(discwriter::StartJobPayload(t, "").size(), 4335u);
  const auto withUid = discwriter::StartJobPayload(t, "1.2.3");
  // A UID is followed by its terminating zero after the record: 4335 plus 6 bytes for 1.2.3.
  ASSERT_EQ(withUid.size(), 4341u);
  // Command 1 is stored as 4 little-endian bytes ahead of the record.
  EXPECT_EQ(std::string(withUid.data(), 4), std::string("\x01\0\0\0", 4));
  const TaskBytes record = EncodeTask(t);
  EXPECT_EQ(std::memcmp(withUid.data() + 4, record.data(), record.size()), 0);
  EXPECT_EQ(std::string(withUid.data() + 4335, 6), std::string("1.2.3\0", 6));
}

TEST(DiscwriterTaskRecord, CancelPayloadIsTheCommandAndTheNumberWithoutZero) {
  const auto payload = discwriter::CancelPayload("17");
  // Cancel is command 4 in the same 4-byte form, followed by the job number text with no
  // terminating zero.
  EXPECT_EQ(std::string(payload.data(), payload.size()), std::string("\x04\0\0\0" "17", 6));
}

}  // namespace
