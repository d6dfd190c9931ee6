/*
 * Tests how Config reads and writes the node file behind DicomServers, fills the server chooser
 * and finds the current node. The node list and the current name are program-wide, so every test
 * starts from a reset list, no current node and the local AE title KAVRIN, and ends by resetting
 * both again. Files go to the fixture's folder through WriteFile and are read back with ReadFile.
 * Parameterised tables cover single lines and chooser contents; the other tests cover skipped
 * lines, missing or unwritable files, the saved format and the name lookup.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <platform/ComboBox.h>
#include <platform/Form.h>

#include "Config.h"
#include "DicomServers.h"
#include "FoundationFixture.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

class NodesFileTest : public testing::FoundationFixture {
 protected:
  void SetUp() override {
    FoundationFixture::SetUp();
    // Reset comes first so that nodes left by an earlier test cannot be counted here.
    DicomServers::Reset();
    Config::SetCurrentServer("");
    // The save writes this title for a node whose calling AE title is empty, as the round-trip
    // test checks.
    Config::SetLocalAETitle("KAVRIN");
  }
  void TearDown() override {
    DicomServers::Reset();
    Config::SetCurrentServer("");
    FoundationFixture::TearDown();
  }
  // The node names in list order, which most checks compare.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& node : DicomServers::List()) names.push_back(node.Name);
    return names;
  }
};

// One node line and what loading it must give: count is LoadDicomServers' result and the rest are
// the fields of record 1, which stay "" and false when the line is skipped.
struct LineCase {
  const char* name;
  const char* line;
  int16_t count;  // node lines read
  const char* nodeName;
  const char* calledAE;
  const char* ip;
  const char* port;
  const char* callingAE;
  bool qr, disp, jpeg;
};

// Gives gtest the case's name, so failure messages name the case instead of dumping its bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Fields are split on any run of blanks and tabs, and five to nine fields make a node. The sixth,
// seventh and eighth fields set QR, Disp and JPEG, each true only for "yes" in any letter case;
// Disp is true when it is absent. A ninth field is ignored, and fewer than five or more than nine
// skips the line. Only blanks before "#" make a comment line: after a tab, "#PACS" is read as the
// name.
const LineCase kLines[] = {
    {"FiveFields", "PACS ORTHANC 10.0.0.5 104 KAVRIN", 1, "PACS", "ORTHANC", "10.0.0.5", "104", "KAVRIN", false, true,
     false},
    {"SixFieldsSetQueryOnly", "PACS ORTHANC 10.0.0.5 104 KAVRIN yes", 1, "PACS", "ORTHANC", "10.0.0.5", "104",
     "KAVRIN", true, true, false},
    {"EightFields", "PACS ORTHANC 10.0.0.5 104 KAVRIN no no YES", 1, "PACS", "ORTHANC", "10.0.0.5", "104", "KAVRIN",
     false, false, true},
    {"NineFieldsIgnoreTheLast", "PACS ORTHANC 10.0.0.5 104 KAVRIN no yes no spare", 1, "PACS", "ORTHANC", "10.0.0.5",
     "104", "KAVRIN", false, true, false},
    {"TabsAndBlanksMixed", "  PACS\t \tORTHANC  \t10.0.0.5\t\t104    KAVRIN\tYeS  ", 1, "PACS", "ORTHANC", "10.0.0.5",
     "104", "KAVRIN", true, true, false},
    {"OtherFlagTextsAreFalse", "PACS ORTHANC 10.0.0.5 104 KAVRIN y 1 true", 1, "PACS", "ORTHANC", "10.0.0.5", "104",
     "KAVRIN", false, false, false},
    {"TabBeforeHashIsNoComment", "\t#PACS ORTHANC 10.0.0.5 104 KAVRIN", 1, "#PACS", "ORTHANC", "10.0.0.5", "104",
     "KAVRIN", false, true, false},
    {"FourFieldsSkipped", "PACS ORTHANC 10.0.0.5 104", 0, "", "", "", "", "", false, false, false},
    {"TenFieldsSkipped", "PACS ORTHANC 10.0.0.5 104 KAVRIN no yes no x y", 0, "", "", "", "", "", false, false, false},
    {"CommentOnly", "   # PACS ORTHANC 10.0.0.5 104 KAVRIN", 0, "", "", "", "", "", false, false, false},
};

class NodeLineTest : public NodesFileTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(NodeLineTest, ReadsTheFieldsOfOneLine) {
  const LineCase& c = GetParam();
  // Each line ends in CRLF, the ending the save writes.
  const std::string path = WriteFile("arcnema.txt", std::string(c.line) + "\r\n");
  std::vector<std::string> warnings;
  EXPECT_EQ(Config::LoadDicomServers(path, &warnings), c.count);
  ASSERT_EQ(DicomServers::UpperBound(), 1) << "a file without nodes still makes one empty record";
  const clsDicomServer& node = DicomServers::List()[0];
  EXPECT_EQ(node.Name, c.nodeName);
  EXPECT_EQ(node.CalledAETitle, c.calledAE);
  EXPECT_EQ(node.ip, c.ip);
  EXPECT_EQ(node.Port, c.port);
  EXPECT_EQ(node.CallingAETitle, c.callingAE);
  EXPECT_EQ(node.QR, c.qr);
  EXPECT_EQ(node.Disp, c.disp);
  EXPECT_EQ(node.JPEG, c.jpeg);
  // Each skipped node line gives one warning; a comment line gives none.
  EXPECT_EQ(warnings.size(), c.count == 0 && std::string(c.name) != "CommentOnly" ? 1u : 0u);
}

// The generator makes each case's name its test name.
INSTANTIATE_TEST_SUITE_P(Lines, NodeLineTest, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodesFileTest, BadAndBlankLinesAreSkippedAndTheNodesAfterThemKept) {
  const std::string path = WriteFile("arcnema.txt",
                                     "# nodes\r\n"
                                     "ONE AE1 10.0.0.1 104 KAVRIN\r\n"
                                     "\r\n"
                                     "TWO AE2 10.0.0.2\r\n"
                                     "THREE AE3 10.0.0.3 105 KAVRIN no yes no\r\n");
  std::vector<std::string> warnings;
  EXPECT_EQ(Config::LoadDicomServers(path, &warnings), 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ONE", "THREE"}));
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("line 3"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("line 4"), std::string::npos) << warnings[1];
}

TEST_F(NodesFileTest, MissingFileLeavesTheListAsItWas) {
  // The list is filled by hand so the test can see that a failed load returns -1 and leaves the
  // list alone.
  DicomServers::List().push_back({"KEPT", "", "", "", "", false, true, false});
  EXPECT_EQ(Config::LoadDicomServers(folder_ + "none.txt"), -1);
  EXPECT_EQ(Names(), std::vector<std::string>{"KEPT"});
}

TEST_F(NodesFileTest, RoundTripKeepsEveryNodeAndLeavesEmptyRecordsOut) {
  // Twenty characters is more than the 16-column padding, so the name is written whole and
  // followed at once by the tab.
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  // Initialisers go Name, ip, Port, CallingAETitle, CalledAETitle, QR, Disp, JPEG, as the checks
  // after the reload show.
  DicomServers::List() = {
      {twenty, "10.0.0.1", "104", "KAVRIN", "ORTHANC", true, true, false},
      {},  // added in the editor and never filled
      {"BLANK NAME", "10.0.0.2", "11112", "", "STORESCP", false, false, true},
  };
  // "sub" does not exist yet, so the save has to create it before it can return 0.
  const std::string path = folder_ + "sub/arcnema.txt";
  ASSERT_EQ(Config::SaveDicomServers(path), 0);
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "# This file contains DICOM nodes configuration");
  // Text fields shorter than 16 characters are padded with blanks to 16 before their tab, so
  // "ORTHANC" takes 9 blanks; the port and the flags are not padded, and the flags are written as
  // yes/no.
  EXPECT_NE(text.find(twenty + "\tORTHANC         \t10.0.0.1        \t104\tKAVRIN          \tyes\tyes\tno\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("BLANK_NAME      \tSTORESCP        \t10.0.0.2        \t11112\tKAVRIN          \tno\tno\tyes\r\n"),
            std::string::npos)
      << "blanks become \"_\" and the empty local AE title the configured one:\n"
      << text;

  // The reset makes the reload the only source of the list: two nodes come back, and the
  // never-filled record does not.
  DicomServers::Reset();
  std::vector<std::string> warnings;
  EXPECT_EQ(Config::LoadDicomServers(path, &warnings), 2);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{twenty, "BLANK_NAME"}));
  const clsDicomServer& first = DicomServers::List()[0];
  EXPECT_EQ(first.CalledAETitle, "ORTHANC");
  EXPECT_EQ(first.ip, "10.0.0.1");
  EXPECT_EQ(first.Port, "104");
  EXPECT_TRUE(first.QR);
  EXPECT_FALSE(DicomServers::List()[1].Disp);
  EXPECT_TRUE(DicomServers::List()[1].JPEG);
}

TEST_F(NodesFileTest, ReadOnlyFileIsNotWritten) {
  const std::string path = WriteFile("arcnema.txt", "ONE AE1 10.0.0.1 104 KAVRIN\r\n");
  // Replace leaves only owner read, so SaveDicomServers returns 1 and the old text stays byte for
  // byte.
  fs::permissions(path, fs::perms::owner_read, fs::perm_options::replace);
  DicomServers::List() = {{"TWO", "AE2", "10.0.0.2", "104", "KAVRIN", false, true, false}};
  EXPECT_EQ(Config::SaveDicomServers(path), 1);
  EXPECT_EQ(ReadFile(path), "ONE AE1 10.0.0.1 104 KAVRIN\r\n");
}

TEST_F(NodesFileTest, UnwritablePlaceIsReportedAndWhatStandsThereKept) {
  // A plain file where the folder should be makes the target path impossible, and the save returns
  // 2.
  WriteFile("blocker", "a file where a folder should be");
  DicomServers::List() = {{"TWO", "10.0.0.2", "104", "KAVRIN", "AE2", false, true, false}};
  EXPECT_EQ(Config::SaveDicomServers(folder_ + "blocker/arcnema.txt"), 2);
  // A folder standing where the file goes: the rename fails, nothing is lost.
  fs::create_directories(folder_ + "taken/arcnema.txt/keep");
  EXPECT_EQ(Config::SaveDicomServers(folder_ + "taken/arcnema.txt"), 2);
  EXPECT_TRUE(fs::exists(folder_ + "taken/arcnema.txt/keep"));
}

struct ComboCase {
  const char* name;
  const char* file;  // nullptr: no file
  std::vector<std::string> items;
};

void PrintTo(const ComboCase& c, std::ostream* os) { *os << c.name; }

// Only nodes with Disp set are listed, in file order. With none displayed, no file, or no node
// lines, the chooser holds the single item "Brak_definicji".
const ComboCase kCombos[] = {
    {"OnlyDisplayedNodesInFileOrder",
     "B AE 10.0.0.1 104 L\r\nA AE 10.0.0.2 104 L no no\r\nC AE 10.0.0.3 104 L no yes\r\n",
     {"B", "C"}},
    {"NoneDisplayed", "A AE 10.0.0.2 104 L no no\r\n", {"Brak_definicji"}},
    {"NoFile", nullptr, {"Brak_definicji"}},
    {"NoNodeLines", "# only a comment\r\n", {"Brak_definicji"}},
};

class ComboTest : public NodesFileTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboTest, ChooserListsTheDisplayedNodes) {
  const std::string path = folder_ + "arcnema.txt";
  // For NoFile nothing is written, so the path handed to Config names no file.
  if (GetParam().file != nullptr) WriteFile("arcnema.txt", GetParam().file);
  Config::SetArcNemaFile(path);
  platform::Form form;
  platform::ComboBox combo(form, platform::ComboStyle::DropdownList);
  // The stale item shows that FillServersCombo empties the chooser before filling it.
  combo.AddItem("stale");
  Config::FillServersCombo(combo);
  std::vector<std::string> items;
  for (int i = 0; i < combo.ListCount(); ++i) items.push_back(combo.List(i));
  EXPECT_EQ(items, GetParam().items);
  // The first item is selected in every case.
  EXPECT_EQ(combo.ListIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Chooser, ComboTest, ::testing::ValuesIn(kCombos),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodesFileTest, LookupTakesTheFirstNodeOfExactlyThatName) {
  // The second initialiser is ip, so "A", "B" and "C" tell the three records apart. The lookup is
  // case-sensitive and takes the first match: "pacs" is passed over, the "B" record wins over "C",
  // and "Pacs" finds nothing.
  DicomServers::List() = {{"pacs", "A", "10.0.0.1", "1", "L", false, true, false},
                          {"PACS", "B", "10.0.0.2", "2", "L", false, true, false},
                          {"PACS", "C", "10.0.0.3", "3", "L", false, true, false}};
  // The current name is still the empty one from SetUp.
  EXPECT_FALSE(Config::LookupCurrentServer()) << "no current node";
  Config::SetCurrentServer("PACS");
  ASSERT_TRUE(Config::LookupCurrentServer());
  EXPECT_EQ(Config::LookupCurrentServer()->ip, "B");
  Config::SetCurrentServer("Pacs");
  EXPECT_FALSE(Config::LookupCurrentServer());
}

}  // namespace
}  // namespace viewer
