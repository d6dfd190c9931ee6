// Window presets in the image window: loading per modality, applying one to
// the active pane, the automatic window and the preset editor's result.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/ScriptedResponder.h>
#include <platform/Services.h>

#include <testing/ImageSpec.h>

#include "PaneFixture.h"
#include "WindowPresets.h"

namespace viewer {
namespace {

using testing::ShowOneSeries;
using testing_fixtures::ImageSpec;

// Builds a full list where entry k is named prefix plus k+1, centred at centre+k and 100*(k+1)
// wide. For example, Numbered("CR", 10) gives entry 6 the name "CR7", centre 16 and width 700.
PresetList Numbered(const std::string& prefix, int16_t centre) {
  PresetList list;
  for (int k = 0; k < PresetList::kCount; ++k) {
    list.names[static_cast<size_t>(k)] = prefix + std::to_string(k + 1);
    list.centres[static_cast<size_t>(k)] = static_cast<int16_t>(centre + k);
    list.widths[static_cast<size_t>(k)] = static_cast<int16_t>(100 * (k + 1));
  }
  return list;
}

class FakeEditor : public IPresetEditor {
 public:
  std::vector<std::string> groupsRead;
  bool failRead = false;
  PresetList given;
  std::string givenModality;
  bool shown = false;
  bool confirmed = false;
  PresetList edited = Numbered("Edited", -50);

  bool GetValuesFromReg(PresetList& presets, const std::string& modality) override {
    groupsRead.push_back(modality);
    // The message ends in a space because the caller appends the step: the unreadable-store test
    // expects the prompt "Registry unreadable at iErr = 2".
    if (failRead) throw std::runtime_error("Registry unreadable ");
    presets = Numbered(modality, 10);
    return true;
  }
  void SetNames(const PresetList& presets, std::string& modality) override {
    given = presets;
    givenModality = modality;
  }
  void ShowModal(platform::Form*) override { shown = true; }
  bool GetValues(PresetList& presets) override {
    if (!confirmed) return false;
    presets = edited;
    return true;
  }
};

class FakeMenu : public IPresetMenuView {
 public:
  std::map<int, std::string> captions;
  int geometrySaved = 0;
  int enabled = 0;
  int manual = 0;

  std::string PresetCaption(int k) const override {
    auto it = captions.find(k);
    return it == captions.end() ? "window" + std::to_string(k + 1) : it->second;
  }
  void SetPresetCaption(int k, const std::string& caption) override { captions[k] = caption; }
  void OpenManualWindow() override { ++manual; }
  void SaveGeometry() override { ++geometrySaved; }
  void EnableWindow() override { ++enabled; }
};

class WindowPresetsTest : public testing::PaneFixture<> {
 public:
  WindowPresetsTest() : PaneFixture("presets") { view.area = 6000; }

  // A series of `images` files of the modality, each shown in its pane.
  void Show(int images, const std::string& modality = "CT") {
    // Every pane shows the same file, windowed at centre 300 and width 700. Any record still at
    // 300/700 afterwards was not touched by a preset.
    const std::string file = Write(testing::WindowedImage(16, 16, "300", "700", nullptr, modality), "image.dcm");
    ShowOneSeries(state, std::vector<std::string>(static_cast<size_t>(images), file));
    state.Studies[0]->SeriesRecord(1)->SeriesRec()->Modality = modality;
    state.SetPanesCount(images);
    // Pane p shows record p+1, so with pane 2 active a preset is expected to land on record 3.
    for (int p = 0; p < images; ++p) renderer.DispImage(p, file, Record(p + 1), -1, -1);
  }

  FakeEditor editor;
  FakeMenu menu;
  WindowPresets presets{state, renderer, menu, &editor};
};

// `given` is passed to SetPresets by reference. `groupAsked` is the group the editor is expected
// to read, and `callerAfter` is what the caller's string is expected to hold afterwards.
struct ModalityCase {
  const char* name;
  const char* given;
  const char* groupAsked;
  const char* callerAfter;
};

void PrintTo(const ModalityCase& c, std::ostream* os) { *os << c.name; }

// Groups are asked in upper case while the caller's string keeps its case. The exception is DX in
// either case, which is expected to become CR both in the request and in the caller's string.
const ModalityCase kModalities[] = {
    {"Ct", "CT", "CT", "CT"},
    {"LowerCaseMr", "mr", "MR", "mr"},
    {"DxShowsCr", "DX", "CR", "CR"},
    {"LowerCaseDx", "dx", "CR", "CR"},
    {"Other", "US", "US", "US"},
};

class Modalities : public WindowPresetsTest, public ::testing::WithParamInterface<ModalityCase> {};

TEST_P(Modalities, LoadTheGroupsPresetsIntoMenuAndTable) {
  std::string modality = GetParam().given;
  presets.SetPresets(modality);
  EXPECT_EQ(modality, GetParam().callerAfter);
  ASSERT_EQ(editor.groupsRead, std::vector<std::string>{GetParam().groupAsked});
  const std::string group = GetParam().groupAsked;
  for (int k = 0; k < PresetList::kCount; ++k) {
    EXPECT_EQ(menu.captions[k], group + std::to_string(k + 1));
    EXPECT_EQ(presets.Presets()[static_cast<size_t>(k)].Center, 10 + k);
    EXPECT_EQ(presets.Presets()[static_cast<size_t>(k)].Width, 100 * (k + 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Groups, Modalities, ::testing::ValuesIn(kModalities),
                         [](const auto& info) { return std::string(info.param.name); });

// The responder answers OK to the single expected message box, titled SetPresets. A failed read is
// expected to leave the menu captions unset and record no errors.
TEST_F(WindowPresetsTest, UnreadableStoreIsReportedWithItsStep) {
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  responder.AnswerMessageBox(platform::Ok);
  editor.failRead = true;
  std::string modality = "CT";
  presets.SetPresets(modality);
  ASSERT_EQ(responder.Asked().size(), 1u);
  EXPECT_EQ(responder.Asked()[0].Prompt, "Registry unreadable at iErr = 2");
  EXPECT_EQ(responder.Asked()[0].Title, "SetPresets");
  EXPECT_TRUE(menu.captions.empty());
  EXPECT_TRUE(responder.Errors().empty());
}

// Preset 5 of the CT list has centre 10+5=15 and width 100*6=600. It is expected on record 3 and
// in pane 2's image, while records 1, 2 and 4 keep the file's 300/700.
TEST_F(WindowPresetsTest, PresetChangesTheActivePaneOnly) {
  Show(4);
  std::string modality = "CT";
  presets.SetPresets(modality);
  state.iActivePane = 2;
  presets.mnuWindow1_Click(5);
  EXPECT_EQ(Record(3).Center, 15);
  EXPECT_EQ(Record(3).Width, 600);
  EXPECT_EQ(state.PaneDCM(2).GetCenter(), 15);
  for (int32_t image : {1, 2, 4}) {
    EXPECT_EQ(Record(image).Center, 300) << image;
    EXPECT_EQ(Record(image).Width, 700) << image;
  }
}

// Preset 0 moves the centre to 10, and Auto is expected to bring back the 300/700 the file was
// written with.
TEST_F(WindowPresetsTest, AutoRestoresTheImagesOwnWindow) {
  Show(1);
  std::string modality = "CT";
  presets.SetPresets(modality);
  presets.mnuWindow1_Click(0);
  ASSERT_EQ(Record(1).Center, 10);
  presets.mnuWAuto_Click();
  EXPECT_EQ(Record(1).Center, 300);
  EXPECT_EQ(Record(1).Width, 700);
}

// SetPresets turns the caller's "DX" into CR, yet the editor is expected to get "DX", which comes
// from the series shown. The renamed caption 3 reaches it, so the editor is handed the menu
// captions. Entry 6's centre 16 and width 700 match the CR group's Numbered values.
TEST_F(WindowPresetsTest, EditorGetsTheMenuAndTheFirstSeriesModality) {
  Show(1, "DX");
  std::string modality = "DX";
  presets.SetPresets(modality);
  menu.captions[3] = "Renamed";
  presets.mnuSetWindowing_Click();
  EXPECT_TRUE(editor.shown);
  EXPECT_EQ(editor.givenModality, "DX");
  EXPECT_EQ(editor.given.names[3], "Renamed");
  EXPECT_EQ(editor.given.centres[6], 16);
  EXPECT_EQ(editor.given.widths[6], 700);
  EXPECT_EQ(menu.geometrySaved, 1);
  EXPECT_EQ(menu.enabled, 1);
}

// A cancelled editor leaves "CT1" and centre 10 in place. A confirmed one replaces every caption
// and centre with the Edited list, whose centres start at -50. EnableWindow is expected once per
// opening, so twice here.
TEST_F(WindowPresetsTest, CancelledEditorLeavesPresetsConfirmedOneReplacesThem) {
  std::string modality = "CT";
  presets.SetPresets(modality);
  presets.mnuSetWindowing_Click();
  EXPECT_EQ(menu.captions[0], "CT1");
  EXPECT_EQ(presets.Presets()[0].Center, 10);

  editor.confirmed = true;
  presets.mnuSetWindowing_Click();
  for (int k = 0; k < PresetList::kCount; ++k) {
    EXPECT_EQ(menu.captions[k], "Edited" + std::to_string(k + 1));
    EXPECT_EQ(presets.Presets()[static_cast<size_t>(k)].Center, -50 + k);
  }
  EXPECT_EQ(menu.enabled, 2);
}

TEST_F(WindowPresetsTest, ManualItemOpensTheWindowDialog) {
  presets.mnuWHand_Click();
  EXPECT_EQ(menu.manual, 1);
}

}  // namespace
}  // namespace viewer
