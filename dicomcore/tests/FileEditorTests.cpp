// Whole-file element editors: open, set, write to the output path, close.
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <dicomcore/ObjectExports.h>
#include <dicomcore/ObjectResultCodes.h>

#include "HeldObjectFixture.h"
#include "TestNames.h"

namespace {

namespace Result = dicomcore::Result;

// The triples 16,16,DOE^JOHN and 16,32,12345 with their NULs: 27 bytes.
const char kTriples[] = "16\0" "16\0" "DOE^JOHN\0" "16\0" "32\0" "12345";
// The same two edits as kTriples, given as parallel arrays of groups, elements and values.
const std::int16_t kGroups[] = {0x0010, 0x0010};
const std::int16_t kElements[] = {0x0010, 0x0020};
const char* const kValues[] = {"DOE^JOHN", "12345"};

struct EditCase {
  const char* name;
  // Runs one editor from the input path to the output path and returns its code.
  std::function<std::int32_t(const char* in, const char* out)> edit;
  std::int32_t result;
  // Expected Patient Name in the output; nullptr means the edit fails and leaves no output file,
  // and patientId is then unused.
  const char* patientName;  // nullptr: no output file
  const char* patientId;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// A length of 17 stops two bytes into the second triple, after "16\0" "16\0" "DOE^JOHN\0" (15
// bytes), yet both changes are still expected; a count of 0 or empty anonymising texts write a
// copy that keeps "Test^Patient" and "TEST0001".
const EditCase kEdits[] = {
    {"OneElement", [](const char* in, const char* out) { return DCM_ChangeElement(in, 0x10, 0x10, "DOE^JOHN", out, 0); },
     0, "DOE^JOHN", "TEST0001"},
    {"TriplesInABuffer", [](const char* in, const char* out) { return DCM_ChangeElements(in, kTriples, 27, out, 0, 0); },
     0, "DOE^JOHN", "12345"},
    {"LengthEndingInsideATriple",
     [](const char* in, const char* out) { return DCM_ChangeElements(in, kTriples, 17, out, 0, 0); }, 0, "DOE^JOHN",
     "12345"},
    {"StringFieldPadsOddValues",
     [](const char* in, const char* out) { return DCM_ChangeStringField(in, kTriples, 27, out, 0); }, 0, "DOE^JOHN",
     "12345"},
    {"ParallelArrays",
     [](const char* in, const char* out) { return DCM_ChangeElementsC(in, kGroups, kElements, kValues, 2, out, 0); }, 0,
     "DOE^JOHN", "12345"},
    {"ParallelArraysNoneIsACopy",
     [](const char* in, const char* out) { return DCM_ChangeElementsC(in, kGroups, kElements, kValues, 0, out, 0); }, 0,
     "Test^Patient", "TEST0001"},
    {"AnonymiseEmptyTextsKeepValues",
     [](const char* in, const char* out) { return DCM_MakeAnonymize(in, out, "", "", "", "", "", 0); }, 0,
     "Test^Patient", "TEST0001"},
    // A VR that takes no text stops the edit and nothing is written.
    {"ApplicationEntityWritesNothing",
     [](const char* in, const char* out) { return DCM_ChangeElement(in, 0x08, 0x54, "NODE", out, 0); },
     Result::ValueNotSet, nullptr, nullptr},
    // CTN's condition for a tag its dictionary does not know.
    {"UnknownTagWritesNothing",
     [](const char* in, const char* out) { return DCM_ChangeElement(in, 0x09, 0x1001, "X", out, 0); }, 0x000A0095,
     nullptr, nullptr},
    {"UnreadableInput",
     [](const char*, const char* out) { return DCM_ChangeElement("/nonexistent/in.dcm", 0x10, 0x10, "X", out, 0); },
     Result::FileNotOpened, nullptr, nullptr},
};

class FileEditorTest : public HeldObjectTest, public testing::WithParamInterface<EditCase> {};

TEST_P(FileEditorTest, WritesTheChangedCopy) {
  const EditCase& c = GetParam();
  // Each case gets a fresh 2 x 2 ramp file as its input.
  const std::string in = Write(Ramp(2, 2));
  const std::string out = PathOf("out.dcm");
  EXPECT_EQ(c.result, c.edit(in.c_str(), out.c_str()));
  // Editors write only to the output path; the input file must keep its patient name.
  EXPECT_EQ("Test^Patient", DumpElement(in, 0x0010, 0x0010).value) << "the input is never changed";
  if (c.patientName == nullptr) {
    EXPECT_FALSE(std::filesystem::exists(out));
    return;
  }
  EXPECT_EQ(c.patientName, DumpElement(out, 0x0010, 0x0010).value);
  EXPECT_EQ(c.patientId, DumpElement(out, 0x0010, 0x0020).value);
  // The output carries Explicit VR Little Endian as its transfer syntax.
  EXPECT_EQ("1.2.840.10008.1.2.1", DumpElement(out, 0x0002, 0x0010).value);
  // The editor releases the data set it opened, so none stays held afterwards.
  EXPECT_EQ(0, dcmCount()) << "no data set is left held";
}

INSTANTIATE_TEST_SUITE_P(Editors, FileEditorTest, testing::ValuesIn(kEdits), CaseName());

TEST_F(HeldObjectTest, AnonymiseReplacesTheFiveIdentifyingAttributes) {
  const std::string in = Write(Ramp(2, 2));
  const std::string out = PathOf("anonymous.dcm");
  // The five texts go to patient name, patient ID, study, series and SOP instance UIDs, in that
  // order.
  ASSERT_EQ(0, DCM_MakeAnonymize(in.c_str(), out.c_str(), "ANON", "A1", "1.2.3", "1.2.3.4", "1.2.3.4.5", 0));
  EXPECT_EQ("ANON", DumpElement(out, 0x0010, 0x0010).value);
  EXPECT_EQ("A1", DumpElement(out, 0x0010, 0x0020).value);
  EXPECT_EQ("1.2.3", DumpElement(out, 0x0020, 0x000D).value);
  EXPECT_EQ("1.2.3.4", DumpElement(out, 0x0020, 0x000E).value);
  EXPECT_EQ("1.2.3.4.5", DumpElement(out, 0x0008, 0x0018).value);
  // Patient Birth Date keeps its fixture value.
  EXPECT_EQ("19700101", DumpElement(out, 0x0010, 0x0030).value) << "only the five are replaced";
}

}  // namespace
