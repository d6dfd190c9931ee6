/*
 * Table-driven test of ImageWindowKeyboard::Form_KeyDown. Each KeyCase turns Setup bits into flags
 * on ViewerState and FakeWindowView and sends one key with a modifier mask. The seams log, the
 * view log and a "frame hidden" marker are then joined with ";" and compared with the expected
 * actions. A key counts as consumed when the handler leaves it at 0.
 */
#include <string>

#include <gtest/gtest.h>

#include <platform/Events.h>
#include <platform/KeyCode.h>

#include "FakeWindowView.h"
#include "FullResView.h"
#include "ImageWindowKeyboard.h"
#include "PaneLayout.h"
#include "ViewerState.h"

namespace viewer {
namespace {

using namespace platform;
using testing::FakeWindowView;
using testing::RecordingSeams;

// What is on when the key comes.
enum Setup : unsigned {
  // Bit flags, combined with | in each case and tested with &.
  None = 0,
  FullRes = 1,
  Blind = 2,
  Cine = 4,
  DropDownOpen = 8,  // panel hidden, navigation frame shown below the strip
  ZoomTool = 16,
  DicomPrint = 32,
  RemovePending = 64,
  NoCloseButton = 128,
  LastImage = 256,
  FirstImage = 512,
  FirstSeries = 1024,
  LastSeries = 2048,
};

struct KeyCase {
  const char* name;
  int key;
  // Modifier mask built from CtrlKey, AltKey and ShiftKey.
  int shift;
  unsigned setup;
  const char* actions;  // what reached the window's parts, in order
  // True when the handler sets the key to 0.
  bool consumed;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// For Esc the cases show one action by priority: leaving full resolution beats masking, masking
// beats cine, and cine beats closing the drop-down. Paging runs from image 5 to 6 or 4, Home and
// End go to 1 and 10, and series 2 goes to 1 or 3, with nothing at either end.
const KeyCase kKeys[] = {
    {"F1", KeyF1, 0, None, "ShowHelp", true},
    {"CtrlAltF1", KeyF1, CtrlKey | AltKey, None, "ShowHelp", true},
    {"EscLeavesFullRes", KeyEscape, 0, FullRes | Blind, "PutInfo 0", true},
    {"EscLeavesMasking", KeyEscape, 0, Blind | Cine, "ToggleBlind", false},
    {"EscStopsCine", KeyEscape, 0, Cine | DropDownOpen, "ToggleCine", false},
    {"EscClosesDropDown", KeyEscape, 0, DropDownOpen, "frame hidden", false},
    {"EscCloses", KeyEscape, 0, None, "Close", false},
    {"EscWithoutCloseButton", KeyEscape, 0, NoCloseButton, "", false},
    {"ShiftEsc", KeyEscape, ShiftKey, FullRes, "", false},
    {"CtrlEsc", KeyEscape, CtrlKey, None, "", false},
    {"CtrlC", 'C', CtrlKey, None, "SendToClipboard", false},
    {"CtrlShiftC", 'C', CtrlKey | ShiftKey, None, "SendToClipboard", false},
    {"CtrlSWithDicomPrint", 'S', CtrlKey, DicomPrint, "", false},
    {"CtrlSWithoutDicomPrint", 'S', CtrlKey, None, "SaveImage", false},
    {"CtrlShiftSWithDicomPrint", 'S', CtrlKey | ShiftKey, DicomPrint, "SaveImage", false},
    {"CtrlOther", 'X', CtrlKey, None, "", false},
    {"CtrlDown", KeyDown, CtrlKey, None, "", false},
    {"Down", KeyDown, 0, None, "images=6", true},
    {"ShiftDown", KeyDown, ShiftKey, None, "images=6", true},
    {"AltDown", KeyDown, AltKey, None, "", false},
    {"DownOnLast", KeyDown, 0, LastImage, "", true},
    {"Up", KeyUp, 0, None, "images=4", true},
    {"UpOnFirst", KeyUp, 0, FirstImage, "", true},
    {"Home", KeyHome, 0, None, "images=1", false},
    {"End", KeyEnd, 0, None, "images=10", false},
    {"Left", KeyLeft, 0, None, "series=1", false},
    {"LeftOnFirst", KeyLeft, 0, FirstSeries, "", false},
    {"Right", KeyRight, 0, None, "series=3", false},
    {"RightOnLast", KeyRight, 0, LastSeries, "", false},
    {"DownWithZoomTool", KeyDown, 0, ZoomTool, "", false},
    {"HomeWithZoomTool", KeyHome, 0, ZoomTool, "", false},
    {"Delete", KeyDelete, 0, None, "RemoveCurrentImage", true},
    {"DeleteWhileRemovalWaits", KeyDelete, 0, RemovePending, "", true},
    {"ShiftDelete", KeyDelete, ShiftKey, None, "", false},
    {"ShiftOne", '1', ShiftKey, None, "images=6", false},
    {"ShiftTwo", '2', ShiftKey, None, "images=4", false},
    {"ShiftTwoOnFirst", '2', ShiftKey, FirstImage, "", false},
    {"ShiftOneOnLast", '1', ShiftKey, LastImage, "", false},
    {"PlainOne", '1', 0, None, "", false},
    {"NoKey", 0, 0, None, "", true},
};

class KeyboardTest : public ::testing::TestWithParam<KeyCase> {
 protected:
  ViewerState state;
  FakeWindowView view;
  RecordingSeams seams;
  // Every part shares the one state, view and recording seams, so all their calls land in the same
  // logs.
  PaneLayout layout{state, view, seams, seams};
  FullResView fullRes{state, view, layout, seams, seams};
  // The close callback only logs "Close", so a closing Esc shows up among the actions.
  ImageWindowKeyboard keyboard{state, view, fullRes, seams, seams, seams, seams,
                               [this] { seams.log.push_back("Close"); }};
};

TEST_P(KeyboardTest, KeyReachesItsPartAndIsConsumedOrPassedOn) {
  const KeyCase& c = GetParam();
  // Home and End are expected to reach 1 and 10, and series moves from 2 to 1 or 3; the edge
  // setups below overwrite Value.
  view.images = {5, 1, 10};
  view.series = {2, 1, 3};
  if (c.setup & FullRes) view.fullResTag = "F";
  state.bBlindMode = (c.setup & Blind) != 0;
  state.bCineRunning = (c.setup & Cine) != 0;
  if (c.setup & DropDownOpen) view.panelVisible = false;
  // Starts visible so that hiding it can be seen afterwards.
  view.frameVisible = true;
  view.zoomTool = (c.setup & ZoomTool) != 0;
  view.dicomPrintEnabled = (c.setup & DicomPrint) != 0;
  state.bRemovePending = (c.setup & RemovePending) != 0;
  view.closeAvailable = (c.setup & NoCloseButton) == 0;
  if (c.setup & LastImage) view.images.Value = 10;
  if (c.setup & FirstImage) view.images.Value = 1;
  if (c.setup & FirstSeries) view.series.Value = 1;
  if (c.setup & LastSeries) view.series.Value = 3;

  // A local copy that the handler may zero; the consumed check reads it back.
  int key = c.key;
  keyboard.Form_KeyDown(key, c.shift);

  std::string actions;
  // Seams entries come before view entries, and the frame marker comes last.
  for (const auto& entry : seams.log) actions += (actions.empty() ? "" : ";") + entry;
  for (const auto& entry : view.log) actions += (actions.empty() ? "" : ";") + entry;
  if (!view.frameVisible) actions += (actions.empty() ? "" : ";") + std::string("frame hidden");
  EXPECT_EQ(actions, c.actions);
  EXPECT_EQ(key == 0, c.consumed);
  // In full resolution only an unmodified Esc clears the tag; Shift+Esc leaves it.
  if (c.setup & FullRes) EXPECT_EQ(view.fullResTag.empty(), c.shift == 0) << "Esc leaves the view, nothing else does";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardTest, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
