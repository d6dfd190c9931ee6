/*
 * Checks that clsFileDialogue turns its settings into one platform FileDialogRequest and turns the
 * scripted answer back into File, FilePath, FileName and FilterIndex. FileDialogScript stands in
 * for the user while the fixture's ResponderScope holds it. It records each request and hands out
 * queued choices in order, answering nullopt, a cancel, once the queue is empty. The table cases
 * cover default titles, start folders written with backslashes or a drive letter, and cancel. Two
 * fixed tests check that settings persist between calls, that a cancel clears earlier results, and
 * that an overlong proposed name skips the dialogue.
 */
#include <gtest/gtest.h>

#include <optional>

#include "UiFixture.h"
#include "clsFileDialogue.h"

namespace viewer {
namespace {

// Answers file dialogues with a path and the filter pair the user ended on,
// keeping every request as the dialogue received it.
class FileDialogScript : public platform::ScriptedResponder {
 public:
  std::vector<platform::FileDialogRequest> Requests;
  std::vector<std::optional<platform::FileDialogChoice>> Choices;

  // The request is stored before the queue is checked, so a dialogue answered with a cancel is
  // still counted.
  std::optional<platform::FileDialogChoice> AnswerFileDialogChoice(
      const platform::FileDialogRequest& request) override {
    Requests.push_back(request);
    if (Choices.empty()) return std::nullopt;
    auto choice = Choices.front();
    Choices.erase(Choices.begin());
    return choice;
  }
};

// The fields before "Expected" are inputs. filterIndexAfter is the index reported after the
// dialogue, taken from the pair in the choice.
struct DialogCase {
  const char* name;
  bool save;
  std::string title;
  std::string filter;
  int32_t filterIndex;
  std::string initDir;
  std::optional<platform::FileDialogChoice> choice;
  // Expected
  std::string shownTitle;
  std::string shownInitDir;  // "~" for the user's home
  std::string file;
  std::string filePath;
  std::string fileName;
  int32_t filterIndexAfter;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

// An empty title becomes "Open ..." or "Save" by kind. "\\srv\\dane" is shown as "/srv/dane", and
// "c:\\" falls back to the home folder. FilePath keeps its trailing slash: "/tmp/a.dcm" splits
// into "/tmp/" and "a.dcm".
const DialogCase kDialogs[] = {
    {"OpenChoosesInTheSecondPair", false, "Wybierz DICOMDIR", "DICOMDIR|DICOMDIR|Wszystkie pliki|*.*", 2,
     "/media/cdrom", platform::FileDialogChoice{"/media/cdrom/DICOMDIR", 2}, "Wybierz DICOMDIR", "/media/cdrom",
     "/media/cdrom/DICOMDIR", "/media/cdrom/", "DICOMDIR", 2},
    {"UserSwitchesToTheFirstPair", true, "Zapisz obraz", "Pliki BMP|*.bmp|Pliki JPEG|*.jpg", 2, "/srv/obrazy/",
     platform::FileDialogChoice{"/srv/obrazy/ct1.bmp", 1}, "Zapisz obraz", "/srv/obrazy/", "/srv/obrazy/ct1.bmp",
     "/srv/obrazy/", "ct1.bmp", 1},
    {"OpenWithoutTitle", false, "", "Pliki DCM|*.dcm", 1, "", platform::FileDialogChoice{"/tmp/a.dcm", 1},
     "Open ...", "~", "/tmp/a.dcm", "/tmp/", "a.dcm", 1},
    {"SaveWithoutTitle", true, "", "Pliki AVI|*.avi", 1, "", platform::FileDialogChoice{"/tmp/film.avi", 1}, "Save",
     "~", "/tmp/film.avi", "/tmp/", "film.avi", 1},
    {"BackslashFolderIsTaken", false, "T", "", 1, "\\srv\\dane", platform::FileDialogChoice{"/srv/dane/x", 1}, "T",
     "/srv/dane", "/srv/dane/x", "/srv/dane/", "x", 1},
    {"DriveLetterFolderStartsAtHome", false, "T", "", 1, "c:\\", platform::FileDialogChoice{"/home/x", 1}, "T", "~",
     "/home/x", "/home/", "x", 1},
    {"CancelGivesEmptyResults", false, "T", "A|*.a", 1, "/srv", std::nullopt, "T", "/srv", "", "", "", 1},
};

// scriptScope_ is declared after script_, so it is built from an already constructed script and
// destroyed before it.
class FileDialogue : public testing::UiFixture, public ::testing::WithParamInterface<DialogCase> {
 protected:
  FileDialogScript script_;
  platform::ResponderScope scriptScope_{script_};
};

TEST_P(FileDialogue, MapsSettingsAndResultsBothWays) {
  const DialogCase& c = GetParam();
  clsFileDialogue dialogue;
  dialogue.SetDialogTitle(c.title);
  dialogue.SetFilter(c.filter);
  dialogue.SetFilterIndex(c.filterIndex);
  dialogue.SetInitDir(c.initDir);
  // The same proposed name is used for every case. The request must carry it unchanged, while
  // FileName afterwards must come from the choice.
  dialogue.SetFileName("proponowana_nazwa_dluzsza_niz_wybrana.bmp");
  script_.Choices.push_back(c.choice);
  const std::string result = c.save ? dialogue.ShowSave() : dialogue.ShowOpen();

  ASSERT_EQ(script_.Requests.size(), 1u);
  const platform::FileDialogRequest& asked = script_.Requests[0];
  EXPECT_EQ(asked.Kind, c.save ? platform::FileDialogKind::Save : platform::FileDialogKind::Open);
  EXPECT_EQ(asked.Title, c.shownTitle);
  EXPECT_EQ(asked.Filter, c.filter);
  EXPECT_EQ(asked.FilterIndex, c.filterIndex);
  EXPECT_EQ(asked.FileName, "proponowana_nazwa_dluzsza_niz_wybrana.bmp");
  // Open demands an existing file and Save asks before overwriting, so the two flags are always
  // opposite.
  EXPECT_EQ(asked.FileMustExist, !c.save);
  EXPECT_EQ(asked.OverwritePrompt, c.save);
  // "~" expects HOME with "/" appended.
  if (c.shownInitDir == "~") EXPECT_EQ(asked.InitDir, std::string(std::getenv("HOME")) + "/");
  else EXPECT_EQ(asked.InitDir, c.shownInitDir);

  EXPECT_EQ(result, c.file);
  EXPECT_EQ(dialogue.File(), c.file);
  EXPECT_EQ(dialogue.FilePath(), c.filePath);
  EXPECT_EQ(dialogue.FileName(), c.fileName);
  EXPECT_EQ(dialogue.FilterIndex(), c.filterIndexAfter);
  EXPECT_EQ(dialogue.DialogTitle(), c.shownTitle);
}

INSTANTIATE_TEST_SUITE_P(FileDialogue, FileDialogue, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

using FileDialogueTest = FileDialogue;

// The first request is an Open with no title set, so the Save after it reuses "Open ..." rather
// than "Save". The queued nullopt cancels the Save, which must wipe the results left by the Open.
TEST_F(FileDialogueTest, SettingsStayAndCancelClearsEarlierResults) {
  clsFileDialogue dialogue;
  script_.Choices.push_back(platform::FileDialogChoice{"/srv/a.bmp", 1});
  script_.Choices.push_back(std::nullopt);
  EXPECT_EQ(dialogue.ShowOpen(), "/srv/a.bmp");
  EXPECT_EQ(dialogue.ShowSave(), "");
  ASSERT_EQ(script_.Requests.size(), 2u);
  // The Open dialogue's default title stays for the Save one.
  EXPECT_EQ(script_.Requests[1].Title, "Open ...");
  EXPECT_EQ(dialogue.File(), "");
  EXPECT_EQ(dialogue.FileName(), "");
  EXPECT_EQ(dialogue.FilePath(), "");
}

// A 256-character name returns "" without any request. At 255 the dialogue is shown; the empty
// queue then cancels it.
TEST_F(FileDialogueTest, OverlongProposedNameFailsWithoutADialogue) {
  clsFileDialogue dialogue;
  dialogue.SetFileName(std::string(256, 'a'));
  EXPECT_EQ(dialogue.ShowSave(), "");
  EXPECT_TRUE(script_.Requests.empty());
  dialogue.SetFileName(std::string(255, 'a'));
  dialogue.ShowSave();
  EXPECT_EQ(script_.Requests.size(), 1u);
}

}  // namespace
}  // namespace viewer
