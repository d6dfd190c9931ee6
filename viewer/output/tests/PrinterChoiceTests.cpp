// The printer choice dialog over a catalogue of recording printers: what it
// lists and preselects, and which printer is current after each way out.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/KeyCode.h>
#include <platform/Printer.h>
#include <platform/RecordingSurface.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <platform/Simulate.h>

#include "frmSelectPrinter.h"

namespace viewer {
namespace {

// Replaces the platform printer catalogue with these names and this default. Each printer the
// catalogue creates is a RecordingSurface that carries its entry's name as its device name.
void Install(std::vector<std::string> names, std::string defaultName) {
  platform::SetPrinterCatalogue({std::move(names), std::move(defaultName), [](const std::string& name) {
                                   return std::make_unique<platform::RecordingSurface>(11520, 15120, 12240, 15840,
                                                                                       name);
                                 }});
}

// The three ways out of the dialog, dispatched by the switch in the test.
enum class Way { Ok, CancelButton, Escape };

// One dialog run. An index of -1 means no entry; with an empty catalogue the dialog shows -1 as
// preselected.
struct ChoiceCase {
  const char* name;
  std::vector<std::string> printers;
  const char* defaultName;
  const char* chosenBefore;  // made current before the dialog opens ("" for none)
  int preselected;           // the entry the dialog shows selected
  int pick;                  // the entry the user selects (-1: leaves it)
  Way way;
  const char* current;       // the current printer afterwards
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// A printer chosen before the dialog opens wins over the default. In "EarlierChoicePreselected"
// the default is Right, but Left was selected, so index 0 is preselected and OK keeps Left.
const ChoiceCase kChoices[] = {
    {"NoPrinterListsNothingAndOkChangesNothing", {}, "", "", -1, -1, Way::Ok, ""},
    {"DefaultPreselectedAndKeptByOk", {"Left", "Right", "Third"}, "Right", "", 1, -1, Way::Ok, "Right"},
    {"OkTakesTheChosenPrinter", {"Left", "Right", "Third"}, "Right", "", 1, 2, Way::Ok, "Third"},
    {"EarlierChoicePreselected", {"Left", "Right", "Third"}, "Right", "Left", 0, -1, Way::Ok, "Left"},
    {"CancelButtonKeepsTheCurrentPrinter", {"Left", "Right"}, "Right", "", 1, 0, Way::CancelButton, "Right"},
    {"EscapeKeepsTheCurrentPrinter", {"Left", "Right"}, "Right", "", 1, 0, Way::Escape, "Right"},
    // Two printers of one name: the last one is preselected.
    {"LastOfEqualNamesPreselected", {"Same", "Other", "Same"}, "Same", "", 2, -1, Way::Ok, "Same"},
};

class PrinterChoiceTest : public ::testing::TestWithParam<ChoiceCase> {
 protected:
  void SetUp() override { platform::Application::Ensure(); }
  // Empties the catalogue after every case, so the printers installed here do not reach later
  // tests.
  void TearDown() override { platform::SetPrinterCatalogue({}); }
};

TEST_P(PrinterChoiceTest, ListsPreselectsAndChooses) {
  const ChoiceCase& c = GetParam();
  Install(c.printers, c.defaultName);
  // SelectPrinter has to succeed, so chosenBefore must be a name in the installed list.
  if (*c.chosenBefore) ASSERT_TRUE(platform::SelectPrinter(c.chosenBefore));

  frmSelectPrinter dialog;
  dialog.Load();
  std::vector<std::string> listed;
  // The combo must list the catalogue in its own order, duplicates included.
  for (int i = 0; i < dialog.Combo1.ListCount(); ++i) listed.push_back(dialog.Combo1.List(i));
  EXPECT_EQ(listed, c.printers);
  EXPECT_EQ(dialog.Combo1.ListIndex(), c.preselected);

  // When pick is -1 the preselected entry stays, which is how the OK cases keep the default.
  if (c.pick >= 0) dialog.Combo1.SetListIndex(c.pick);
  int key = platform::KeyEscape;
  switch (c.way) {
    case Way::Ok: dialog.plcOK_Click(); break;
    case Way::CancelButton: dialog.plcRezygnuj_Click(); break;
    case Way::Escape: dialog.Form_KeyPress(key); break;
  }
  // Each of the three ways must unload the dialog. Only OK may change the current printer; Cancel
  // and Escape leave the default even after a different pick.
  EXPECT_FALSE(dialog.IsLoaded());
  EXPECT_EQ(platform::CurrentPrinter().DeviceName(), c.current);
}

INSTANTIATE_TEST_SUITE_P(Printing, PrinterChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// OK picks Right, at index 1, over the default Left. Loading again must rebuild rather than
// append, so the count stays 2, and it must preselect the new current printer, not the default.
TEST(PrinterChoiceDialog, ReopeningRebuildsTheListWithTheNewChoice) {
  platform::Application::Ensure();
  Install({"Left", "Right"}, "Left");
  frmSelectPrinter dialog;
  dialog.Load();
  dialog.Combo1.SetListIndex(1);
  dialog.plcOK_Click();
  dialog.Load();
  EXPECT_EQ(dialog.Combo1.ListCount(), 2);
  EXPECT_EQ(dialog.Combo1.ListIndex(), 1);
  platform::SetPrinterCatalogue({});
}

// Shown as the menu shows it: every control lies inside the dialog (the
// buttons end where it does), and "Właściwości" tells the selected printer's
// properties.
TEST(PrinterChoiceDialog, PropertiesButtonShowsThePrinterAndNothingIsCut) {
  platform::Application::Ensure();
  Install({"Pracownia RTG", "Druga"}, "Pracownia RTG");
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  frmSelectPrinter dialog;
  dialog.Load();
  std::vector<std::string> cut;
  // The script runs once the modal form shows. It records the tooltip of any control that reaches
  // past the form's scale width or height, then clicks Properties and closes the form with Escape.
  responder.DriveModalForm([&](platform::Form& form) {
    for (platform::Control* c : form.Controls())
      if (c->Left() + c->Width() > form.ScaleWidth() || c->Top() + c->Height() > form.ScaleHeight())
        cut.push_back(c->ToolTipText());
    platform::Simulate::Click(dialog.plcProperies);
    platform::Simulate::Key(form, platform::KeyEscape);
  });
  // Queued before Show because Show is modal and returns only after the scripted steps, which
  // include the properties message box this answers.
  responder.AnswerMessageBox(platform::Ok);
  dialog.Show(platform::ShowMode::Modal);
  EXPECT_TRUE(cut.empty()) << cut.front();
  // Two things are asked, and the second carries the properties text, which must name the selected
  // printer and contain "Papier".
  ASSERT_EQ(responder.Asked().size(), 2U);
  const std::string& shown = responder.Asked()[1].Prompt;
  EXPECT_NE(shown.find("Pracownia RTG"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Papier"), std::string::npos) << shown;
  // Escape leaves the default, which was preselected, as the current printer.
  EXPECT_EQ(platform::CurrentPrinter().DeviceName(), "Pracownia RTG");
  EXPECT_TRUE(responder.Errors().empty()) << responder.Errors().front();
  platform::SetPrinterCatalogue({});
}

}  // namespace
}  // namespace viewer
