// The window label of a CR pane after a lookup table is chosen or switched
// off: the reload writes the label, then the overlay texts are shown again
// and write it once more; both must agree on the "LUT (" form.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "../EnvironmentScope.h"
#include "../FakeWindowView.h"
#include "FakeTableViews.h"
#include "LookupTables.h"
#include "OverlayDisplay.h"
#include "PaneRenderer.h"
#include "TableFixtures.h"
#include "ViewerState.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing::FakePaneRenderView;
using testing::FakeTablesView;
using testing::LutSpec;

// The pane's labels as the overlay sees them; the window label is the very
// label the renderer writes, as on the form.
class SharedLabelView : public IOverlayPaneView {
 public:
  explicit SharedLabelView(std::map<int, std::string>& windowLabels) : windowLabels_(windowLabels) {}
  bool DataDisplayOff() const override { return false; }
  void SetDataDisplayOff(bool) override {}
  bool InvertedTextsChecked() const override { return false; }
  std::string LabelText(int pane, OverlayLabel label) const override {
    if (label == OverlayLabel::WindowLabel) {
      auto it = windowLabels_.find(pane);
      return it == windowLabels_.end() ? std::string() : it->second;
    }
    auto it = texts_.find({pane, label});
    return it == texts_.end() ? std::string() : it->second;
  }
  bool LabelVisible(int, OverlayLabel) const override { return true; }
  void SetLabelText(int pane, OverlayLabel label, const std::string& text) override {
    if (label == OverlayLabel::WindowLabel) {
      windowLabels_[pane] = text;
      ++windowLabelWrites;
    } else {
      texts_[{pane, label}] = text;
    }
  }
  void SetLabelVisible(int, OverlayLabel, bool) override {}
  void SetLabelColour(int, OverlayLabel, int32_t) override {}
  void PlaceLabels(int) override {}
  void DrawScale(int) override {}
  void HideScale(int) override {}
  void SetBusy(bool) override {}

  int windowLabelWrites = 0;

 private:
  std::map<int, std::string>& windowLabels_;
  std::map<std::pair<int, OverlayLabel>, std::string> texts_;
};

// The render view whose PutInfo shows the overlay, as the form's does.
class OverlayRenderView : public FakePaneRenderView {
 public:
  std::function<void(int)> putInfo;
  void PutInfo(int pane) override {
    if (putInfo) putInfo(pane);
  }
};

struct LabelCase {
  std::string name;
  std::function<void(LookupTables&, int32_t& choice)> act;
  std::string prefix;  // how the label starts once everything ran
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class LookupTableLabel : public ::testing::TestWithParam<LabelCase> {
 public:
  void SetUp() override {
    state.sTempPrefix = env.Temp() + "frmImageNew";
    view.putInfo = [this](int pane) { overlay.PutInfo(pane); };
  }

  testing::EnvironmentScope env;
  testing_fixtures::ScratchDir dir{"lutlabel"};
  ViewerState state;
  OverlayRenderView view;
  SharedLabelView overlayView{view.labels};
  OverlayDisplay overlay{state, overlayView};
  FakeTablesView tablesView{view};
  PaneRenderer renderer{state, view};
  int32_t choice = -1;
  LookupTables tables{state, renderer, tablesView,
                      [this](const std::string&, const std::vector<std::string>&, int32_t) { return choice; }};
};

TEST_P(LookupTableLabel, TheOverlayKeepsTheFormOfTheReload) {
  const LutSpec knee{{4096, 0, 12}, testing::StepTable(4095), {}, "KNEE"};
  const fs::path luts = dir.Path() / "luts";
  fs::create_directories(luts);
  testing::SaveLutFile({{4096, 0, 12}, testing::FallingTable(4095), {}, "INV"}, luts / "inv.lut");
  ASSERT_EQ(tables.LoadLUTList(luts.string()), 1);

  // A CR with a VOI LUT of its own, opened the way a new study opens it.
  const std::string file = (dir.Path() / "cr.dcm").string();
  testing_fixtures::WriteImage(testing::WithLut(testing::RampImage("CR"), knee), file);
  testing::ShowOneSeries(state, {file});
  state.bUseLUT = true;
  state.PaneDCM(0).isLUTTable(true);
  view.ShowPicture(0, renderer.DispImage(0, file, *state.CWindowing().CurrentWin(1, 1), -1, -1));
  ASSERT_EQ(view.labels[0].rfind("LUT (W:", 0), 0u) << view.labels[0];

  GetParam().act(tables, choice);
  const std::string label = view.labels[0];
  EXPECT_GT(overlayView.windowLabelWrites, 0) << "the overlay was shown after the reload";
  EXPECT_EQ(label.rfind(GetParam().prefix, 0), 0u) << label;
  if (GetParam().prefix == "W:") {
    EXPECT_EQ(label.find("LUT"), std::string::npos) << label;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, LookupTableLabel,
    ::testing::Values(LabelCase{"TableFileChosen",
                                [](LookupTables& t, int32_t& choice) {
                                  choice = 1;
                                  t.mnutLUT_Click();
                                },
                                "LUT (W:"},
                      LabelCase{"OwnTableChosen",
                                [](LookupTables& t, int32_t& choice) {
                                  choice = 2;  // offered after the files
                                  t.mnutLUT_Click();
                                },
                                "LUT (W:"},
                      LabelCase{"TablesSwitchedOff", [](LookupTables& t, int32_t&) { t.mnuNoLUT_Click(); }, "W:"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace viewer
