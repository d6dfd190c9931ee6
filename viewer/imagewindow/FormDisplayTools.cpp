/*
 * Small views over frmImageNew's menus and buttons for the lookup-table, overlay-plane,
 * subtraction and masking tools. Each reads or sets a control's state or runs a form handler, so
 * the tools never reach into the form. Button tags carry modes: "F" on plcFullRes means full
 * resolution is on, and "R" on plcZoom means the zoom tool is on.
 */
#include "FormDisplayTools.h"

#include <platform/Services.h>

#include "frmImageNew.h"

namespace viewer {

// --- lookup tables ----------------------------------------------------------------

bool FormTablesView::NoLutChecked() const { return form_.mnuNoLUT.Checked(); }
void FormTablesView::SetNoLutChecked(bool checked) { form_.mnuNoLUT.SetChecked(checked); }
std::string FormTablesView::NoLutTag() const { return form_.mnuNoLUT.Tag(); }
void FormTablesView::SetNoLutTag(const std::string& tag) { form_.mnuNoLUT.SetTag(tag); }
bool FormTablesView::ColourChecked() const { return form_.mnuDColor.Checked(); }
bool FormTablesView::GreyChecked() const { return form_.mnuDBW.Checked(); }

// Runs the form's menu handler, as a click would, rather than only changing a check.
void FormTablesView::ClickDisplayMode(bool colour) {
  if (colour) {
    form_.mnuDColor_Click();
  } else {
    form_.mnuDBW_Click();
  }
}

// The colour and grey menus are kept opposite, with exactly one checked.
void FormTablesView::SetColourChecked(bool colour) {
  form_.mnuDColor.SetChecked(colour);
  form_.mnuDBW.SetChecked(!colour);
}

bool FormTablesView::FullResOn() const { return form_.plcFullRes.Tag() == "F"; }
void FormTablesView::PopupDisplayMenu() { form_.PopupMenu(form_.mnuDisplayC); }
std::string FormTablesView::Text(int number) const { return form_.LanguageText(number); }

// --- overlay planes -----------------------------------------------------------------

void FormPlanesView::SetStatusCaption(const std::string& caption) { form_.lblInfo.SetCaption(caption); }
platform::Picture FormPlanesView::PanePicture(int pane) const { return form_.Picture1(pane).Picture(); }
void FormPlanesView::RefreshPane(int pane) { form_.Picture1(pane).Refresh(); }
std::string FormPlanesView::Text(int number) const { return form_.LanguageText(number); }

// --- subtraction ----------------------------------------------------------------------

bool FormSubtractionView::SubtractChecked() const { return form_.mnuSubstract.Checked(); }
void FormSubtractionView::SetSubtractChecked(bool checked) { form_.mnuSubstract.SetChecked(checked); }
std::string FormSubtractionView::Text(int number) const { return form_.LanguageText(number); }
void FormSubtractionView::ShowFramesAgain() { form_.ShowFramesAgain(); }

// --- masking ---------------------------------------------------------------------------

bool FormMaskingView::FullResOn() const { return form_.plcFullRes.Tag() == "F"; }
bool FormMaskingView::ZoomToolOn() const { return form_.plcZoom.Tag() == "R"; }

// Clears the zoom tag and button colour, then puts the default pointer back on every pane that
// exists, up to kMaxPanes.
void FormMaskingView::SwitchZoomOff() {
  form_.plcZoom.SetTag("");
  form_.plcZoom.SetBackColor(platform::colors::ButtonFace);
  for (int pane = 0; pane < ViewerState::kMaxPanes; ++pane) {
    if (form_.Picture1.Exists(pane)) form_.Picture1(pane).SetMousePointer(platform::MousePointer::Default);
  }
}

void FormMaskingView::Beep() { platform::Beep(); }
void FormMaskingView::SetStatusText(int number) { form_.lblInfo.SetCaption(form_.LanguageText(number)); }

void FormMaskingView::SetBlindButtonRed(bool red) {
  form_.plcBlind.SetBackColor(red ? platform::colors::Red : platform::colors::ButtonFace);
}

// The band is parked hidden at pane 0's top-left, 150 by 150 in the form's units.
void FormMaskingView::PlaceRubberBand() {
  const auto& pane = form_.Picture1(0);
  form_.ShapeBlind.Move(pane.Left(), pane.Top(), 150, 150);
  form_.ShapeBlind.SetVisible(false);
}

bool FormMaskingView::DataOffChecked() const { return form_.mnuOFFData.Checked(); }
void FormMaskingView::SetDataOffChecked(bool checked) { form_.mnuOFFData.SetChecked(checked); }
// Unlike SetDataOffChecked, which only sets the check, this runs the menu's click handling as a
// user click would.
void FormMaskingView::ClickDataOff() { form_.mnuOFFData.PerformClick(); }
bool FormMaskingView::PatientDataOffChecked() const { return form_.mnuOffPatData.Checked(); }
void FormMaskingView::ShowWindowLabel(int pane) { form_.labCW(pane).SetVisible(true); }

void FormMaskingView::ShowPaneTexts(int pane) {
  form_.TextOverlay().LoadInfo2Tbl(pane);
  form_.TextOverlay().PutInfo(0);
}

// An empty icon file gives the size-all pointer; otherwise the file becomes pane 0's custom
// pointer.
void FormMaskingView::SetMaskPointer(const std::string& iconFile) {
  auto& pane = form_.Picture1(0);
  if (iconFile.empty()) {
    pane.SetMousePointer(platform::MousePointer::SizeAll);
    return;
  }
  pane.SetMouseIcon(iconFile);
  pane.SetMousePointer(platform::MousePointer::Custom);
}

// Both the form and pane 0 go back to the default pointer.
void FormMaskingView::ResetPointers() {
  form_.SetMousePointer(platform::MousePointer::Default);
  form_.Picture1(0).SetMousePointer(platform::MousePointer::Default);
}

}  // namespace viewer
