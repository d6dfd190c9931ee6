/*
 * Tests CDAbout and CDlgText. The AboutTest fixture writes a message catalogue, points CDAbout at
 * a scratch program path and swaps its dependency lister for FakeDepends. Tests can then check
 * which catalogue entries, version-resource lines and defaults reach the texts that OnInitDialog
 * builds. Parameterised cases cover how the lister's text is split into module lines, and which
 * edge or centre CDlgText::FitRect keeps for each alignment style. The later tests drive real
 * platform forms through a scripted responder.
 */
#include <ctlkit/CDAbout.h>
#include <ctlkit/CDlgText.h>

#include <gtest/gtest.h>
#include <testing/ScratchDir.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace ctlkit {
namespace {

namespace fs = std::filesystem;

std::string g_dependsPath;
const char* g_dependsText = nullptr;

// Records the path it was called with ("<null>" for null) and checks that the requested kind is 9.
// It hands out a new[] copy of g_dependsText, or leaves *text untouched when none is set.
void FakeDepends(const char* path, int what, char** text) {
  g_dependsPath = path ? path : "<null>";
  EXPECT_EQ(what, 9);
  if (!g_dependsText) return;
  *text = new char[std::strlen(g_dependsText) + 1];
  std::strcpy(*text, g_dependsText);
}

// A catalogue of module 5 whose entries run from index 0 to 7, and a
// program with a version resource beside it.
class AboutTest : public testing::Test {
 protected:
  void SetUp() override {
    catalogue_ = (dir_ / "komunikaty.txt").string();
    std::ofstream out(catalogue_);
    for (int i = 0; i <= 7; ++i) {
      char line[64];
      // Each key is three digits of module and four of index; module 5, index 2 gives
      // "0050002:entry 2".
      std::snprintf(line, sizeof line, "\"%03d%04d:entry %d\"\r\n", 5, i, i);
      out << line;
    }
    // A module-6 entry. LastEntry still comes out as 7, so only module 5's entries are counted.
    out << "\"0060000:other module\"\r\n";
    program_ = (dir_ / "Program").string();
    CDAbout::SetProgramPath(program_);
    CDAbout::SetDepends(&FakeDepends);
    g_dependsText = "liba.so\nlibb.so";
    // LANG is fixed so that every test runs under the same locale.
    setenv("LANG", "pl_PL.UTF-8", 1);
  }
  void TearDown() override {
    CDAbout::SetProgramPath("");
    CDAbout::SetDepends(nullptr);
  }
  // Writes the lines that CDAbout reads as the version resource, at the program path plus
  // ".version".
  void VersionResource(const std::string& lines) { std::ofstream(program_ + ".version") << lines; }

  testing_fixtures::ScratchDir scratch_{"ctlkit-about"};
  fs::path dir_ = scratch_.Path();
  std::string catalogue_;
  std::string program_;
};

TEST_F(AboutTest, CatalogueEndingAtSevenKeepsTheLaterDefaults) {
  CDAbout about(catalogue_.c_str(), 5, "Program", "1.0");
  EXPECT_EQ(about.LastEntry(), 7);
  const AboutTexts t = about.OnInitDialog();
  EXPECT_EQ(t.notice, "entry 2");
  // Entries 2 to 6 replace the notice, version prefix, authors, company and mark. The platform
  // line, web text and mail text keep their defaults even though entry 7 exists.
  EXPECT_EQ(t.version, "entry 3 1.0");
  EXPECT_EQ(t.authors, "entry 4");
  EXPECT_EQ(t.company, "entry 5");
  EXPECT_EQ(t.copyrightMark, "entry 6");
  EXPECT_EQ(t.platformLine, "Win2000/XP");
  EXPECT_EQ(t.webText, about.GetMessages(99, "www.orvane.pl"));
  EXPECT_EQ(t.webTarget, "http://" + t.webText);
  EXPECT_EQ(t.mailTarget, "mailto:" + t.mailText);
  // Past the last entry the given default comes back. Entry 7 is still readable directly.
  EXPECT_EQ(about.GetMessages(8, "d"), "d");
  EXPECT_EQ(about.GetMessages(7, "d"), "entry 7");
}

TEST_F(AboutTest, WithoutModuleEveryDefaultStays) {
  CDAbout about(catalogue_.c_str(), 0, "P", "2");
  // Module 0, or a catalogue that does not exist, leaves LastEntry at -1 and every default in
  // place, such as "Wersja 2".
  EXPECT_EQ(about.LastEntry(), -1);
  EXPECT_EQ(about.OnInitDialog().version, "Wersja 2");
  CDAbout missing((dir_ / "brak.txt").c_str(), 5, "P", "2");
  EXPECT_EQ(missing.LastEntry(), -1);
  EXPECT_EQ(missing.OnInitDialog().platformLine, "Win2000/XP");
}

TEST_F(AboutTest, VersionResourceGivesVersionAndName) {
  // The version comes from the 041504B0 line and the name from 041504E4. The 040904B0 line is not
  // used.
  VersionResource("040904B0/FileVersion=9.9\n041504B0/FileVersion=2.1.0\n041504E4/FileDescription=Nagrywarka\n");
  CDAbout about(nullptr, 0);
  const AboutTexts t = about.OnInitDialog();
  EXPECT_EQ(t.version, "Wersja 2.1.0");
  EXPECT_EQ(t.caption, "Nagrywarka");
  EXPECT_EQ(t.name, "Nagrywarka");
  // Without a caller version, the program path is passed to the dependency lister.
  EXPECT_EQ(g_dependsPath, program_);
}

TEST_F(AboutTest, ResourceInAnotherLanguageShowsTheBareVersionWord) {
  VersionResource("040704B0/FileVersion=2.1.0\n040704B0/FileDescription=Brenner\n041504B5/FileVersion=3\n");
  const AboutTexts t = CDAbout(nullptr, 0).OnInitDialog();
  // No line with the 041504B0 or 041504E4 prefix is present, so only the bare version word shows
  // and the name stays empty. The 041504B5 line is not used.
  EXPECT_EQ(t.version, "Wersja ");
  EXPECT_EQ(t.name, "");
}

TEST_F(AboutTest, ProgramWithoutResourceShowsBlanks) {
  const AboutTexts t = CDAbout(nullptr, 0).OnInitDialog();
  // With no resource at all, the version text is three spaces.
  EXPECT_EQ(t.version, "   ");
  EXPECT_EQ(t.caption, "");
}

TEST_F(AboutTest, CallersVersionSkipsTheResourceAndGivesDependsNoPath) {
  VersionResource("041504B0/FileVersion=2.1.0\n");
  const AboutTexts t = CDAbout(nullptr, 0, nullptr, "7.7").OnInitDialog();
  EXPECT_EQ(t.version, "Wersja 7.7");
  // A caller's version skips the resource, and the lister is called with an empty path.
  EXPECT_EQ(g_dependsPath, "");
}

struct DependsCase {
  const char* name;
  const char* text;
  std::vector<std::string> lines;
};
// The text is split at every newline, so a trailing newline adds an empty last line and no text
// gives no lines.
const DependsCase kDepends[] = {
    {"TwoLines", "a\nb", {"a", "b"}},
    {"OneLine", "only", {"only"}},
    {"TrailingNewLineAddsAnEmptyLine", "a\n", {"a", ""}},
    {"NoText", nullptr, {}},
};
class AboutDepends : public AboutTest, public testing::WithParamInterface<DependsCase> {};
TEST_P(AboutDepends, SplitsItsText) {
  g_dependsText = GetParam().text;
  EXPECT_EQ(CDAbout(nullptr, 0, "x", "1").OnInitDialog().modules, GetParam().lines);
}
INSTANTIATE_TEST_SUITE_P(About, AboutDepends, testing::ValuesIn(kDepends),
                         [](const testing::TestParamInfo<DependsCase>& i) { return std::string(i.param.name); });

TEST(AboutModules, ListsTheLoadedLibraries) {
  char* text = nullptr;
  // Runs the real lister on the test process. The result is a new[] block, freed here.
  ListLoadedModules("", 9, &text);
  ASSERT_NE(text, nullptr);
  const std::string modules = text;
  delete[] text;
  EXPECT_NE(modules.find("libctlkit.so"), std::string::npos);
}

struct FitCase {
  const char* name;
  unsigned style;
  CRect rect;
};
// Fits text of 30 x 10 into {10, 20, 100, 60}. Left keeps 10. Right ends at 100, giving 70..100.
// Centred takes (10+100)/2 = 55 minus 15, giving 40. A centred image keeps the vertical middle, 40
// minus 5, giving 35. The other styles keep the top at 20.
const FitCase kFits[] = {
    {"LeftKeepsItsLeftEdge", SS_LEFT, {10, 20, 40, 30}},
    {"RightKeepsItsRightEdge", SS_RIGHT, {70, 20, 100, 30}},
    {"CentredKeepsItsCentre", SS_CENTER, {40, 20, 70, 30}},
    {"CentredImageKeepsItsMiddle", SS_CENTERIMAGE, {10, 35, 40, 45}},
};
class LabelFit : public testing::TestWithParam<FitCase> {};
TEST_P(LabelFit, FitsTheWindowToItsText) {
  EXPECT_EQ(CDlgText::FitRect(CRect{10, 20, 100, 60}, CSize{30, 10}, GetParam().style), GetParam().rect);
}
INSTANTIATE_TEST_SUITE_P(DlgText, LabelFit, testing::ValuesIn(kFits),
                         [](const testing::TestParamInfo<FitCase>& i) { return std::string(i.param.name); });

TEST(DlgText, SettingsBeforeAttachingAreKept) {
  CDlgText label;
  label.SetText("Program");
  label.SetSize(18);
  label.SetBold(1);
  label.SetFontName(std::string(40, 'F'));
  const auto font = label.GetFont();
  EXPECT_EQ(font.Size, 18.0f);
  EXPECT_TRUE(font.Bold);
  // The font name is cut to 31 characters, and the charset comes out as 238 without being set.
  EXPECT_EQ(font.Name.size(), 31u);
  EXPECT_EQ(font.Charset, 238);
  EXPECT_FALSE(label.HasWindow());
}

}  // namespace
}  // namespace ctlkit

#include <platform/Form.h>
#include <platform/Label.h>
#include <platform/ScriptedResponder.h>

namespace ctlkit {
namespace {

TEST_F(AboutTest, ShowAboutOpensTheBoxWithTheProgramsName) {
  VersionResource("041504B0/FileVersion=2.1.0\n041504B0/FileDescription=Nagrywarka\n");
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  // The responder hides the modal form at once, so ShowAbout returns and exactly one prompt is
  // recorded.
  responder.DriveModalForm([](platform::Form& form) { form.Hide(); });
  ShowAbout(catalogue_.c_str(), "", 5, 0);
  ASSERT_EQ(responder.Asked().size(), 1u);
  EXPECT_EQ(responder.Asked()[0].Prompt, "Nagrywarka");
  EXPECT_TRUE(responder.Errors().empty());
}

class LabelForm : public platform::Form {
 public:
  platform::Label lblName{*this};
  platform::Label lblRight{*this};
  LabelForm() {
    Move(0, 0, 6000, 3000);
    lblName.SetCaption("Static");
    lblName.Move(300, 300, 4000, 300);
    lblRight.SetCaption("Static");
    lblRight.Move(300, 900, 4000, 300);
  }
};

TEST(DlgText, AttachingAppliesTheStoredSettingsAndFitsTheWindow) {
  LabelForm form;
  CDlgText name;
  name.SetText("Program");
  name.SetSize(18);
  name.SetBold(1);
  // Attaching copies the stored text and font to the label and resizes it to the text while
  // keeping its left edge. The font name defaults to Arial.
  name.PreSubclassWindow(form.lblName);
  EXPECT_EQ(form.lblName.Caption(), "Program");
  EXPECT_EQ(form.lblName.Font().Size, 18.0f);
  EXPECT_TRUE(form.lblName.Font().Bold);
  EXPECT_EQ(form.lblName.Font().Name, "Arial");
  EXPECT_EQ(form.lblName.Left(), 300);
  EXPECT_LT(form.lblName.Width(), 4000);
  EXPECT_GT(form.lblName.Height(), 300);

  CDlgText right;
  right.SetText("ab");
  right.PreSubclassWindow(form.lblRight, SS_RIGHT);
  const double rightEdge = form.lblRight.Left() + form.lblRight.Width();
  right.SetText("a much longer text");
  // With SS_RIGHT, the right edge stays within 15 units when the text grows.
  EXPECT_NEAR(form.lblRight.Left() + form.lblRight.Width(), rightEdge, 15);
}

}  // namespace
}  // namespace ctlkit
