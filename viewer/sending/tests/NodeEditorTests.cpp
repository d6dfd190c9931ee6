/*
 * Checks NodeEditor and modPing without any window. The tests cover the field check and where it
 * sends focus, and whether ParseIPv4 and NodeEditor::ValidAddress accept the same addresses. They
 * also cover one real ping to the loopback and how Open, Store, Add and Delete change the shared
 * DicomServers list. The list is reset around each list test, so records cannot carry over between
 * tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "Config.h"
#include "DicomServers.h"
#include "FoundationFixture.h"
#include "NodeEditor.h"
#include "modPing.h"

namespace viewer {
namespace {

struct FieldsCase {
  const char* name;
  NodeFields fields;
  bool valid;
  NodeEditor::Field focus;
};

void PrintTo(const FieldsCase& c, std::ostream* os) { *os << c.name; }

// A port must be all digits and within 1 to 65535. Focus goes to a bad port before any empty
// field. Among empty fields it goes to the last of name, AE title and IP, and a name of one space
// counts as empty.
const FieldsCase kFields[] = {
    {"Complete", {"PACS", "AE", "10.0.0.1", "104", "L"}, true, NodeEditor::Field::None},
    {"HighestPort", {"PACS", "AE", "10.0.0.1", "65535", "L"}, true, NodeEditor::Field::None},
    {"PortAboveRange", {"PACS", "AE", "10.0.0.1", "70000", "L"}, false, NodeEditor::Field::Port},
    {"PortZero", {"PACS", "AE", "10.0.0.1", "0", "L"}, false, NodeEditor::Field::Port},
    {"PortNegative", {"PACS", "AE", "10.0.0.1", "-5", "L"}, false, NodeEditor::Field::Port},
    {"PortWithLetter", {"PACS", "AE", "10.0.0.1", "10a", "L"}, false, NodeEditor::Field::Port},
    {"PortOfLetters", {"PACS", "AE", "10.0.0.1", "abc", "L"}, false, NodeEditor::Field::Port},
    {"PortEmpty", {"PACS", "AE", "10.0.0.1", "", "L"}, false, NodeEditor::Field::Port},
    {"NameEmpty", {"", "AE", "10.0.0.1", "104", "L"}, false, NodeEditor::Field::Name},
    {"FocusOnLastEmpty", {" ", "", "", "104", "L"}, false, NodeEditor::Field::ip},
    {"PortBeforeEmptyFields", {"", "", "", "x", "L"}, false, NodeEditor::Field::Port},
};

class FieldsTest : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(FieldsTest, EditorRefusesIncompleteFieldsAndBadPorts) {
  const auto check = NodeEditor::ValidateFields(GetParam().fields);
  EXPECT_EQ(check.Valid, GetParam().valid);
  EXPECT_EQ(check.Focus, GetParam().focus);
}

INSTANTIATE_TEST_SUITE_P(Editor, FieldsTest, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

struct AddressCase {
  const char* name;
  const char* text;
  uint32_t value;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

const AddressCase kAddresses[] = {
    {"Loopback", "127.0.0.1", 0x0100007Fu},
    {"FirstPartLowest", "10.1.2.3", 0x0302010Au},
    {"ThreeParts", "10.1.2", 0},
    {"FiveParts", "10.1.2.3.4", 0},
    {"EmptyPart", "10..2.3", 0},
    {"PartAbove255", "10.1.2.300", 0},
    {"Letters", "10.1.2.x", 0},
    {"Signed", "+10.1.2.3", 0},
    {"ShellText", "127.0.0.1;rm", 0},
    {"Blank", "", 0},
};

class AddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressTest, OnlyFourNumbersMakeAnAddress) {
  EXPECT_EQ(modPing::ParseIPv4(GetParam().text), GetParam().value);
  EXPECT_EQ(NodeEditor::ValidAddress(GetParam().text), GetParam().value != 0);
}

INSTANTIATE_TEST_SUITE_P(Ping, AddressTest, ::testing::ValuesIn(kAddresses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PingTest, LoopbackAnswersAndNoAddressIsNeverPinged) {
  // This test needs a system that lets it open an ICMP socket. Text around or instead of a dotted
  // address returns kBadDestination before any socket is opened.
  EXPECT_EQ(modPing::Ping("127.0.0.1"), modPing::kSuccess);
  EXPECT_EQ(modPing::Ping("127.0.0.1 -c 1000"), modPing::kBadDestination);
  EXPECT_EQ(modPing::Ping("localhost"), modPing::kBadDestination);
}

class NodeEditorTest : public testing::FoundationFixture {
 protected:
  void SetUp() override {
    FoundationFixture::SetUp();
    DicomServers::Reset();
    Config::SetLocalAETitle("KAVRIN");
  }
  void TearDown() override {
    DicomServers::Reset();
    FoundationFixture::TearDown();
  }
};

TEST_F(NodeEditorTest, AddDeleteAndStoreWorkOnTheNodeList) {
  NodeEditor editor;
  editor.Open();
  // Open on an empty list makes one record that has the local AE title and Disp ticked.
  ASSERT_EQ(editor.Count(), 1) << "an empty list gets one record to fill";
  EXPECT_EQ(editor.Fields(1).CallingAETitle, "KAVRIN");
  EXPECT_TRUE(editor.Fields(1).Disp);
  // The blank calling AE title is replaced by the local one. The blanks around the name are
  // removed, and the inner space becomes an underscore.
  editor.Store({" MY PACS ", "ORTHANC", "127.0.0.1", "4242", "", true, true, false});
  EXPECT_EQ(DicomServers::List()[0].Name, "MY_PACS");
  EXPECT_EQ(DicomServers::List()[0].CallingAETitle, "KAVRIN");
  EXPECT_EQ(editor.Add(), 2);
  editor.Store({"SECOND", "SCP", "127.0.0.1", "104", "ME", false, false, false});
  EXPECT_EQ(editor.Add(), 3);
  // Add made a third record. Deleting it, as the last record, leaves 2 as the record to show.
  EXPECT_EQ(editor.Delete(), 2) << "deleting the last shows the new last";
  EXPECT_EQ(DicomServers::List()[1].Name, "SECOND");
  editor.Show(1);
  // Deleting record 1 moves SECOND to the front, and the new record 1 is shown.
  EXPECT_EQ(editor.Delete(), 1);
  EXPECT_EQ(DicomServers::List()[0].Name, "SECOND");
  // Deleting the only record leaves one blank record whose Disp is false, unlike the record that
  // Open makes.
  EXPECT_EQ(editor.Delete(), 1);
  ASSERT_EQ(DicomServers::UpperBound(), 1) << "the only record leaves one empty record";
  EXPECT_EQ(DicomServers::List()[0].Name, "");
  EXPECT_FALSE(DicomServers::List()[0].Disp);
}

}  // namespace
}  // namespace viewer
