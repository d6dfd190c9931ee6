/*
 * Tests how the viewer finds and opens its description and help pages. The static lookup
 * `DescriptionDocuments` is checked against a table of file sets, patient IDs and accession
 * numbers. The menu handlers are checked by recording the paths they pass to an injected opener
 * instead of opening anything. Each test builds its files in a `Folder`, and `Names` reduces the
 * returned paths to bare file names so the expected lists do not depend on the temporary
 * directory.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DescriptionAndHelp.h"
#include "ViewerState.h"
#include "clsStudyRecord.h"
#include "clstDICOMStudy.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// Each instance owns a fresh, empty directory named from the process id and a static counter, so
// folders made in one test, like `medium` and `elsewhere`, never collide. The destructor removes
// it and ignores errors through `error_code`.
class Folder {
 public:
  Folder() {
    path_ = fs::temp_directory_path() /
            ("kavrin-output-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    // Clears anything left under the same name by an earlier run with the same process id before
    // the test writes its files.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Creates the parent directories first, so a name holding a slash still gets written.
  void Put(const std::string& name) const {
    fs::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name) << "<html></html>";
  }
  // The trailing slash matches how `MainPath` and the lookup take the folder; `HelpPage` passes
  // `Path()` without one.
  std::string Text() const { return path_.string() + "/"; }
  const fs::path& Path() const { return path_; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

std::vector<std::string> Names(const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  for (const auto& p : paths) names.push_back(fs::path(p).filename().string());
  return names;
}

struct PageCase {
  const char* name;
  std::vector<std::string> files;
  const char* patientId;
  const char* accession;
  std::vector<std::string> opened;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

// Expected results per case: an exact patient and accession page is taken alone, else every
// patient_ page in name order, else the bare patient page. For example "12/34 " with accession "A"
// becomes 12_34_ and then 12_34__A.html, while AB123.html never matches patient AB12.
const PageCase kPages[] = {
    {"ExactPageOnly", {"AB12_ACC7.html", "AB12.html", "AB12_X.html"}, "AB12", " ACC7 ", {"AB12_ACC7.html"}},
    {"EveryPageOfThePatientInNameOrder", {"AB12_Y.html", "AB12_X.html", "AB12.html"}, "AB12", "ACC7",
     {"AB12_X.html", "AB12_Y.html"}},
    {"PatientPageLast", {"AB12.html", "AB123.html"}, "AB12", "ACC7", {"AB12.html"}},
    {"LetterCaseIgnored", {"ab12_acc7.HTML"}, "AB12", "ACC7", {"ab12_acc7.HTML"}},
    {"SlashAndBlankBecomeUnderscores", {"12_34_.html", "12_34__A.html"}, "12/34 ", "A", {"12_34__A.html"}},
    {"EmptyAccessionLooksForUnderscore", {"AB12_.html"}, "AB12", "", {"AB12_.html"}},
    {"WildcardInIdIsPlainText", {"AB12_A.html", "X_A.html"}, "*", "A", {}},
    {"AccessionKeepsItsDots", {"AB12_2023.5.html", "AB12_2022.1.html", "AB12_2023_5.html"}, "AB12", "2023.5",
     {"AB12_2023.5.html"}},
    {"ApostropheInIdBecomesUnderscore", {"O''Brien_A.html", "O_Brien_A.html"}, "O'Brien", "A", {"O_Brien_A.html"}},
    {"BackslashesBecomeUnderscores", {"AB_12_X_Y.html"}, "AB\\12", "X\\Y", {"AB_12_X_Y.html"}},
    {"PolishLettersStay", {"Łódź_1.html", "____1.html"}, "Łódź", "1", {"Łódź_1.html"}},
    {"DotsStaySlashesBecomeUnderscores", {"__.html", "___A.html", "..__A.html"}, "..", "/A", {"..__A.html"}},
    {"EmptyIdFindsNothing", {"_A.html", ".html"}, "", "A", {}},
    {"OtherExtensionsNotTaken", {"AB12_A.htm", "AB12_A.html.bak"}, "AB12", "Z", {}},
    {"NothingThere", {}, "AB12", "A", {}},
};

class DescriptionPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(DescriptionPages, AreFoundByCleanedIds) {
  Folder folder;
  for (const auto& f : GetParam().files) folder.Put(f);
  EXPECT_EQ(Names(DescriptionAndHelp::DescriptionDocuments(folder.Text(), GetParam().patientId, GetParam().accession)),
            GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(Pages, DescriptionPages, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

// A symbolic link named like a matching page but pointing into another folder is left out, while
// the plain page beside it is still returned.
TEST(DescriptionPagesOutside, ALinkLeadingOutOfTheMediumIsRefused) {
  Folder medium;
  Folder elsewhere;
  elsewhere.Put("secret.html");
  fs::create_symlink(elsewhere.Path() / "secret.html", medium.Path() / "AB12_S.html");
  medium.Put("AB12_T.html");
  EXPECT_EQ(Names(DescriptionAndHelp::DescriptionDocuments(medium.Text(), "AB12", "none")),
            std::vector<std::string>{"AB12_T.html"});
}

TEST(DescriptionMenu, OpensEachPageOfTheCurrentStudy) {
  Folder medium;
  medium.Put("P1_X.html");
  medium.Put("P1_Y.html");
  ViewerState state;
  state.MainPath = medium.Text();
  auto study = std::make_shared<clstDICOMStudy>();
  auto record = std::make_shared<clsStudyRecord>();
  record->PatientID = "P1";
  record->AccessionN = "none";
  study->DStudy(record);
  state.Studies = {study};
  state.CWindowing().CurrentStudy(1);
  std::vector<std::string> opened;
  // The opener throws on its first call; the expectation then shows that the second page was still
  // opened.
  DescriptionAndHelp help(state, medium.Text(), [&](const std::string& page) {
    opened.push_back(page);
    if (opened.size() == 1) throw std::runtime_error("the opener failed");
  });
  help.mnuDispDescr_Click();
  EXPECT_EQ(Names(opened), (std::vector<std::string>{"P1_X.html", "P1_Y.html"}))
      << "a page that fails to open does not stop the next";
}

struct HelpCase {
  const char* name;
  std::vector<std::string> files;
  const char* opened;
};

void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

const HelpCase kHelp[] = {
    {"HtmFirst", {"Viewer.htm", "Viewer.mhtml"}, "Viewer.htm"},
    {"ArchiveWhenNoPage", {"Viewer.mhtml"}, "Viewer.mhtml"},
    {"NeitherOpensNothing", {"KavrinLite.mhtml"}, ""},
};

class HelpPage : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpPage, OpensTheViewersPage) {
  Folder program;
  for (const auto& f : GetParam().files) program.Put(f);
  ViewerState state;
  std::vector<std::string> opened;
  // When no candidate file exists, the opener is never called, and the empty expected name stands
  // for that.
  DescriptionAndHelp help(state, program.Path().string(), [&](const std::string& page) { opened.push_back(page); });
  help.mnuHelp_Click();
  if (std::string(GetParam().opened).empty()) {
    EXPECT_TRUE(opened.empty());
  } else {
    EXPECT_EQ(Names(opened), std::vector<std::string>{GetParam().opened});
  }
}

INSTANTIATE_TEST_SUITE_P(Help, HelpPage, ::testing::ValuesIn(kHelp),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShippedHelp, TheProgramFolderHoldsTheViewersPageAndTheMainWindowsArchive) {
  // Checks the files shipped in the build's program folder: `HelpDocument` picks Viewer.htm there,
  // and the .mhtml archive beside it must hold a multipart/related part and the manual's title
  // text.
  const fs::path bin(KAVRIN_BIN_DIR);
  ASSERT_EQ(DescriptionAndHelp::HelpDocument(bin.string()), (bin / "Viewer.htm").string());
  std::ifstream archive(bin / "KavrinLite.mhtml");
  const std::string text((std::istreambuf_iterator<char>(archive)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("multipart/related"), std::string::npos);
  EXPECT_NE(text.find("instrukcja obsługi"), std::string::npos);
}

}  // namespace
}  // namespace viewer
