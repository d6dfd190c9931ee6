/*
 * Tests control arrays. A form declares arrays of picture boxes, labels and menu items and wires
 * each array once with a callback that receives the element's index. It then loads elements by
 * index: into the form, into another control, or before an existing menu item. Elements loaded
 * after the form is shown get the same wiring, and indices may leave gaps. Bad loads, unloads and
 * lookups raise GuiError with a fixed number, which a table-driven suite checks case by case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <platform/ControlArray.h>
#include <platform/Form.h>
#include <platform/GuiError.h>
#include <platform/Label.h>
#include <platform/Menu.h>
#include <platform/PictureBox.h>
#include <platform/Simulate.h>

namespace platform {
namespace {

// Panes with a label each, and a language menu whose items are loaded at run time.
class Panes : public Form {
 public:
  ControlArray<PictureBox> Picture1;
  ControlArray<Label> lblInfoTL;
  Menu mnuOptions{*this, "Opcje"};
  Menu mnuLanguage{mnuOptions, "Język"};
  ControlArray<Menu> mnuLang;
  Menu mnuAbout{mnuLanguage, "O programie"};
  std::vector<std::string> Log;

  Panes() {
    // The wiring runs for every element as it is loaded, so pane i sits 1500 twips further right
    // per index. Its mouse handler captures i to log which pane and which button fired.
    Picture1.Wire([this](int i, PictureBox& p) {
      p.Move(1500.0 * i, 0, 1500, 1500);
      p.OnMouseDown = [this, i](int b, int, float, float) {
        Log.push_back("Picture1_MouseDown " + std::to_string(i) + " " + std::to_string(b));
      };
    });
    mnuLang.Wire([this](int i, Menu& m) { m.OnClick = [this, i] { Log.push_back("mnuLang_Click " + std::to_string(i)); }; });
    for (int i = 0; i < 2; ++i) {
      Picture1.Load(i, *this);
      // Each label is loaded into its pane rather than the form, which makes the pane its parent.
      lblInfoTL.Load(i, Picture1(i)).SetCaption("pane " + std::to_string(i));
    }
    // The first language goes before "O programie", as at design time.
    mnuLang.Load(0, mnuLanguage, "Polski", &mnuAbout);
  }
};

TEST(ControlArray, ElementsLoadedLaterGetTheWiringAndTheirIndex) {
  Panes form;
  form.Show();
  // Index 5 leaves a gap after 0 and 1. LBound is 0 and UBound 5, yet there are only three
  // elements, and the wiring places this one at 1500 × 5 = 7500.
  form.Picture1.Load(5, form);
  EXPECT_EQ(form.Picture1.LBound(), 0);
  EXPECT_EQ(form.Picture1.UBound(), 5);
  EXPECT_EQ(form.Picture1.Count(), 3);
  EXPECT_EQ(form.Picture1(5).Index(), 5);
  EXPECT_EQ(form.Picture1(5).Left(), 7500);
  Simulate::Click(form.Picture1(5), RightButton);
  Simulate::Click(form.Picture1(1), LeftButton);
  // The right button is logged as 2 and the left as 1.
  EXPECT_EQ(form.Log, (std::vector<std::string>{"Picture1_MouseDown 5 2", "Picture1_MouseDown 1 1"}));
  // A label inside a pane takes the pane's clicks, not the pane.
  EXPECT_EQ(&form.lblInfoTL(1).Parent(), static_cast<Container*>(&form.Picture1(1)));
}

struct ArrayErrorCase {
  const char* name;
  // Receives a freshly built form and is expected to throw the GuiError under test.
  void (*act)(Panes&);
  int error;
};

void PrintTo(const ArrayErrorCase& c, std::ostream* os) { *os << c.name; }
const ArrayErrorCase kArrayErrors[] = {
    {"LoadTwice", [](Panes& f) { f.Picture1.Load(1, f); }, GuiError::AlreadyLoaded},
    {"MissingElement", [](Panes& f) { f.Picture1(7).SetVisible(false); }, GuiError::ArrayElementMissing},
    {"UnloadedElement",
     [](Panes& f) {
       f.lblInfoTL.Unload(1);
       f.lblInfoTL(1).SetCaption("x");
     },
     GuiError::ArrayElementMissing},
    {"UnloadMissing", [](Panes& f) { f.Picture1.Unload(3); }, GuiError::ArrayElementMissing},
};

class ControlArrayErrors : public ::testing::TestWithParam<ArrayErrorCase> {};

TEST_P(ControlArrayErrors, AreTheErrorsTheFormsKnow) {
  Panes form;
  // Stays 0 when the action throws nothing, so a missing error fails the expectation.
  int error = 0;
  try {
    GetParam().act(form);
  } catch (const GuiError& e) {
    error = e.Number();
  }
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlArrayErrors, ::testing::ValuesIn(kArrayErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ControlArray, PaneUnloadedBeforeItsLabelLeavesTheLabelHarmless) {
  Panes form;
  form.Picture1.Unload(0);  // takes the label's widget with it
  // Unloading the label afterwards must still succeed and drop the element, even though its widget
  // is already gone.
  form.lblInfoTL.Unload(0);
  EXPECT_FALSE(form.lblInfoTL.Exists(0));
}

TEST(MenuArray, ElementsLoadBesideEachOther) {
  Panes form;
  // Passing mnuAbout as the item to insert before puts each new language directly ahead of it, so
  // they line up after earlier ones in load order.
  form.mnuLang.Load(1, form.mnuLanguage, "English", &form.mnuAbout);
  form.mnuLang.Load(2, form.mnuLanguage, "Deutsch", &form.mnuAbout);
  std::vector<std::string> captions;
  for (Menu* item : form.mnuLanguage.Items()) captions.push_back(item->Caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"Polski", "English", "Deutsch", "O programie"}));
  // The click handler from Wire reports the index of the chosen element.
  Simulate::ChooseMenu(form.mnuLang(2));
  EXPECT_EQ(form.Log, (std::vector<std::string>{"mnuLang_Click 2"}));
}

}  // namespace
}  // namespace platform
