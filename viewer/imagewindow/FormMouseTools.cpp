/*
 * Builds the mouse tools onto an image window and joins them to its controls. The constructor
 * first creates every pane's measurement lines, oval and labels, then the side panel's tool
 * buttons, then routes the pane texts' mouse events, and finally hooks window controls and menus
 * to the tool parts through lambdas that capture this. The destructor clears those window-side
 * handlers again, so none can call into a destroyed object. The remaining methods implement the
 * private view interfaces: each turns a part's request into a read or change of a window control,
 * a pane's picture, a button tag or the shared ViewerState. A tool's on or off state is kept in
 * its button's tag, "R" for on and empty for off, and full resolution in plcFullRes's tag "F".
 */
#include "FormMouseTools.h"

#include <filesystem>
#include <system_error>

#include <cmath>

#include <platform/Application.h>
#include <platform/Paths.h>
#include <platform/Color.h>
#include <platform/Events.h>
#include <platform/MousePointer.h>
#include <platform/Screen.h>
#include <platform/Services.h>

#include "DCMclass.h"
#include "ResumeNext.h"
#include "ToolIcons.h"
#include "ViewerState.h"
#include "clsFileDialogue.h"
#include "frmHistogram.h"
#include "frmImageNew.h"

namespace viewer {

namespace {

// Side length of each tool button in the panel's units; each button also leaves a gap of 30, so
// one step of the grid is 390.
constexpr double kButtonSize = 360;
// Where the measurement buttons sit on the side panel: below its turn and
// mirror buttons.
constexpr double kButtonsTop = 6060;

// A label whose button state is exactly the left button, with no modifier,
// follows the pointer: x and y are measured from its own top-left corner.
void DragLabel(platform::Label& label, int button, int shift, float x, float y) {
  // A move with no button pressed, with another button, or with a modifier key held leaves the
  // label where it is.
  if (button != platform::LeftButton || shift != 0) return;
  // Moving by the pointer's offset puts the label's corner where the pointer is: with the label at
  // left 1000 and the pointer at x 40 inside it, the label's left becomes 1040.
  label.Move(label.Left() + x, label.Top() + y);
}

}  // namespace

// Members are built in their declaration order in the header, not in the order written here. The
// parts read hooks_, the member that was moved into, because hooks itself has been moved from by
// then; workers_ falls back to noWorkers_ when no cropping drag is given.
FormMouseTools::FormMouseTools(frmImageNew& window, MouseToolHooks hooks)
    : window_(window),
      hooks_(std::move(hooks)),
      measurements_(window.State(), *this),
      mouse_(window.State(), *this, *this, measurements_, workers_),
      windowing_(window.State(), *this, mouse_),
      workers_(*this, hooks_.workers ? *hooks_.workers : noWorkers_),
      tools_(window.State(), *this, *this),
      browse_(window.State(), window.View()),
      zoomPan_(window.State(), *this, tools_),
      drawing_(window.State(), *this, measurements_, mouse_, *this,
               MeasurementIniFiles{window.Settings().ViewerIni(), window.Settings().DisplayIni()}),
      histogram_(window.State(), *this),
      auxButtons_(window.State(), *this, hooks_.magnifier, hooks_.manualWindow) {
  // Order matters: WireLabels attaches to the label arrays that BuildShapes loads, and the
  // captions and tool tips below need the buttons that BuildButtons creates.
  BuildShapes();
  BuildButtons();
  WireLabels();
  // The graph button opens the menu under itself; the menu item wired on the next line opens it at
  // the mouse.
  window.CommandGraph.OnClick = [this] { OpenGraphMenu(true); };
  window.mnuGraphicMeas.OnClick = [this] { OpenGraphMenu(false); };
  window.plcZoom.OnMouseDown = [this](int button, int, float, float) { zoomPan_.plcZoom_MouseDown(button); };
  window.txtZoom.OnKeyDown = [this](int& keyCode, int) { zoomPan_.txtZoom_KeyDown(keyCode); };
  // A click in the zoom box selects its whole text without moving focus, so a new value can be
  // typed over it.
  window.txtZoom.OnMouseDown = [this](int, int, float, float) { SelectZoomText(false); };
  window.mnuWHand.OnClick = [this] { auxButtons_.plcSetWindowing_Click(); };
  mnuZ1 = std::make_unique<platform::Menu>(window.mnuWorks, "Powiększenie", &window.mnuEnhancement);
  mnuM1 = std::make_unique<platform::Menu>(window.mnuWorks, "Przesuwanie", &window.mnuEnhancement);
  auto& captions = window.Captions();
  // Captions and tool tips are registered with this object as owner, so the destructor can drop
  // all of them with one Forget call.
  captions.Caption(*mnuZ1, 225, {}, this);
  captions.Caption(*mnuM1, 226, {}, this);
  captions.ToolTip(*plcLine, 241, " (prawy przycisk - usuń wszystkie pomiary)", this);
  captions.ToolTip(*plcUnsetGraphics, 200, {}, this);
  captions.ToolTip(*plcAutoWindow, 32, {}, this);
  captions.ToolTip(*plcSetWindowing, 34, {}, this);
  captions.ToolTip(*plcZoomGlass, 135, {}, this);
  captions.ToolTip(*plcMoveEdit, 137, {}, this);
  mnuZ1->OnClick = [this] { tools_.mnuZ1_Click(); };
  mnuM1->OnClick = [this] { tools_.mnuM1_Click(); };
  // The zoom box belongs to the zoom tool and shows only while it is on.
  window.txtZoom.SetVisible(ZoomToolOn());
}

// The graphic tools menu, below its button or at the mouse, with the chosen
// tool's item in the passive graphic colour; the window's place is kept for
// after the choice.
void FormMouseTools::OpenGraphMenu(bool belowButton) {
  // The window's left, top, height and width are saved in that order, rounded to whole units, so
  // GraphicMenuChoice can put the window back after the menu closes.
  auto& state = window_.State();
  state.lMenuGeometry = {static_cast<int32_t>(std::nearbyint(window_.Left())),
                         static_cast<int32_t>(std::nearbyint(window_.Top())),
                         static_cast<int32_t>(std::nearbyint(window_.Height())),
                         static_cast<int32_t>(std::nearbyint(window_.Width()))};
  window_.CommandGraph.SetBackColor(platform::colors::Red);
  // A null anchor opens the menu at the mouse rather than under the button.
  window_.OpenIconMenu(window_.SelGraphMenu, belowButton ? &window_.CommandGraph : nullptr, tools_.SetGraphButtons(),
                       static_cast<platform::Color>(state.lGraphicColor));
  window_.CommandGraph.SetBackColor(platform::colors::Red);
}

// Every lambda given to a window-owned control captures this, so each one is cleared here; the
// buttons and menus created here are held in unique_ptr members and are destroyed with this
// object.
FormMouseTools::~FormMouseTools() {
  window_.Captions().Forget(this);
  window_.CommandGraph.OnClick = nullptr;
  window_.mnuGraphicMeas.OnClick = nullptr;
  window_.plcZoom.OnMouseDown = nullptr;
  window_.txtZoom.OnKeyDown = nullptr;
  window_.txtZoom.OnMouseDown = nullptr;
  window_.mnuWHand.OnClick = nullptr;
  // The pane text labels belong to the window, so without this their pass-on handlers would
  // outlive this object.
  for (auto* labels : {&window_.lblInfoTL, &window_.lblInfoTR, &window_.lblInfoBL, &window_.lblInfoBR,
                       &window_.labCW}) {
    labels->Wire([](int, platform::Label& label) {
      label.OnMouseDown = nullptr;
      label.OnMouseMove = nullptr;
      label.OnMouseUp = nullptr;
    });
  }
  // Auto redraw, turned on in BuildShapes, is turned off again for every pane, each pane in its
  // own Skip call.
  for (int i = 0; i < ViewerState::kMaxPanes; ++i) Skip([&] { window_.Picture1(i).SetAutoRedraw(false); });
}

void FormMouseTools::BuildShapes() {
  // One colour, the passive graphic colour from ViewerState, is read once and used for every
  // pane's lines, oval and labels.
  const auto colour = static_cast<platform::Color>(window_.State().lGraphicColor);
  for (int i = 0; i < ViewerState::kMaxPanes; ++i) {
    auto& pane = window_.Picture1(i);
    // Measurements are drawn into the pane's picture and stay until it
    // shows a new one.
    pane.SetAutoRedraw(true);
    pane.SetFontTransparent(true);
    // surfaces_ gets one entry per pane in pane order, so Surface(pane) can index it directly.
    surfaces_.push_back(std::make_unique<PaneSurface>(pane));
    // Every line, oval and label starts hidden and is shown only through the IMeasurementShapes
    // methods further down.
    for (auto* lines : {&Line1, &Line2, &Line3, &LineAng1, &LineAng2}) {
      auto& line = lines->Load(i, pane);
      line.SetBorderColor(colour);
      line.SetVisible(false);
    }
    auto& oval = Shape1.Load(i, pane);
    oval.SetKind(platform::ShapeKind::Oval);
    oval.SetBorderColor(colour);
    oval.SetVisible(false);
    for (auto* labels : {&labLine, &labROI, &labCross, &labAngle}) {
      auto& label = labels->Load(i, pane);
      label.SetTransparent(true);
      label.SetAutoSize(true);
      label.SetForeColor(colour);
      label.SetFont(platform::Font{"Arial", 8.0f});
      label.SetVisible(false);
    }
  }
}

void FormMouseTools::BuildButtons() {
  auto& panel = window_.Picture3;
  using Icon = ToolIcons::Icon;
  struct Made {
    std::unique_ptr<platform::PictureButton>* button;
    Icon icon;
    const char* tip;
  };
  // The order of this table sets each button's place in the grid.
  const Made made[] = {
      {&plcLine, Icon::Line, "pomiar odległości"},
      {&plcROI, Icon::Roi, "pomiar obszaru zainteresowań"},
      {&plcCursor, Icon::Cursor, "pomiar gęstości za pomocą kursora"},
      {&plcAngle, Icon::Angle, "Pomiar kąta"},
      {&plcMoveGraphics, Icon::MoveGraphics, "Przesuwanie opisów elementów graficznych"},
      {&plcRemoveGraphics, Icon::RemoveGraphic,
       "Usuwanie elementów graficznych. Prawy przycisk - wszystkie elementy graficzne"},
      {&plcUnsetGraphics, Icon::UnsetGraphics, "Wyłączenie funkcji graficznych"},
      {&plcHistogram, Icon::Histogram, "Histogram"},
      {&plcMoveEdit, Icon::Pan, "Przesuwanie"},
  };
  int k = 0;
  for (const Made& m : made) {
    *m.button = std::make_unique<platform::PictureButton>(panel);
    auto& b = **m.button;
    // Five buttons go in each row, each step 390 across and down: the eighth button, k 7, lands in
    // column 2 of row 1, at left 120 + 2 × 390 = 900 and top 6060 + 390 = 6450.
    b.Move(120 + (k % 5) * (kButtonSize + 30), kButtonsTop + (k / 5) * (kButtonSize + 30), kButtonSize, kButtonSize);
    b.SetPicture(ToolIcons::Of(m.icon));
    b.SetToolTipText(m.tip);
    b.SetBackColor(platform::colors::ButtonFace);
    ++k;
  }

  plcAutoWindow = std::make_unique<platform::PictureButton>(panel);
  // Placed one button and gap below plcKeepWindow, taking that button's top as it is when this
  // runs.
  plcAutoWindow->Move(120, window_.plcKeepWindow.Top() + kButtonSize + 30, kButtonSize, kButtonSize);
  plcAutoWindow->SetPicture(ToolIcons::Of(ToolIcons::Icon::AutoWindow));
  plcAutoWindow->SetToolTipText("Okno automatyczne");
  plcAutoWindow->SetBackColor(platform::colors::ButtonFace);
  plcAutoWindow->OnMouseDown = [this](int button, int shift, float, float) {
    // A plain left press is the reset of the active pane alone.
    int16_t code = static_cast<int16_t>(button == platform::LeftButton && shift == 0 ? 10 : button);
    int16_t modifiers = static_cast<int16_t>(shift);
    // Any other press passes its button code on unchanged, together with the shift state; for
    // example, a right press goes on as the right button's code.
    window_.ResetWindowAndReload(code, modifiers);
  };

  plcZoomGlass = std::make_unique<platform::PictureButton>(panel);
  // A row of their own below the measurement buttons.
  const double auxTop = kButtonsTop + 2 * (kButtonSize + 30);
  // The nine measurement buttons fill two rows, so this row starts at 6060 + 2 × 390 = 6840.
  plcZoomGlass->Move(120, auxTop, kButtonSize, kButtonSize);
  plcZoomGlass->SetCaption("Z");
  plcZoomGlass->SetToolTipText("Lupa");
  plcZoomGlass->SetBackColor(platform::colors::ButtonFace);
  plcZoomGlass->OnClick = [this] { auxButtons_.plcZoomGlass_Click(); };
  plcSetWindowing = std::make_unique<platform::PictureButton>(panel);
  plcSetWindowing->Move(120 + kButtonSize + 30, auxTop, kButtonSize, kButtonSize);
  plcSetWindowing->SetCaption("W");
  plcSetWindowing->SetToolTipText("Ręczne ustawienie okna");
  plcSetWindowing->SetBackColor(platform::colors::ButtonFace);
  plcSetWindowing->OnClick = [this] { auxButtons_.plcSetWindowing_Click(); };

  // plcLine reacts on release and is told which button was used, so the right button can act
  // differently from the left, as its tool tip says.
  plcLine->OnMouseUp = [this](int button, int shift, float, float) { tools_.plcLine_MouseUp(button, shift); };
  plcROI->OnClick = [this] { tools_.plcROI_Click(); };
  plcCursor->OnClick = [this] { tools_.plcCursor_Click(); };
  plcAngle->OnClick = [this] { tools_.plcAngle_Click(); };
  plcMoveGraphics->OnClick = [this] { tools_.plcMoveGraphics_Click(); };
  plcRemoveGraphics->OnMouseDown = [this](int button, int shift, float, float) {
    tools_.plcRemoveGraphics_MouseDown(button, shift);
  };
  plcUnsetGraphics->OnClick = [this] { tools_.plcUnsetGraphics_Click(); };
  // The histogram press goes through PressHistogram, so a hook can take it over.
  plcHistogram->OnMouseDown = [this](int button, int, float, float) { PressHistogram(button); };
  plcMoveEdit->OnMouseDown = [this](int button, int, float, float) { zoomPan_.plcMoveEdit_MouseDown(button); };
}

void FormMouseTools::WireLabels() {
  // Each pane's measurement labels get only a move handler, so that a left drag moves the label.
  for (auto* labels : {&labLine, &labROI, &labCross, &labAngle}) {
    labels->Wire([](int, platform::Label& label) {
      label.OnMouseMove = [&label](int b, int s, float x, float y) { DragLabel(label, b, s, x, y); };
    });
  }
  // The texts over a pane pass the mouse on to it, so that every tool
  // works also where a text covers the image.
  for (auto* labels : {&window_.lblInfoTL, &window_.lblInfoTR, &window_.lblInfoBL, &window_.lblInfoBR,
                       &window_.labCW}) {
    labels->Wire([this](int i, platform::Label& label) {
      // pass builds one forwarder for a given pane event, chosen by a pointer to member, so the
      // three events share one body.
      auto pass = [this, i, &label](platform::MouseHandler platform::Control::*event) {
        return [this, i, &label, event](int b, int s, float x, float y) {
          auto& pane = window_.Picture1(i);
          // The pane's handler is looked up when the event comes, not when wiring, so a handler
          // set on the pane later is still reached, and nothing happens if the pane has none.
          const auto& handler = pane.*event;
          if (handler)
            handler(b, s, static_cast<float>(label.Left() + x), static_cast<float>(label.Top() + y));
        };
      };
      label.OnMouseDown = pass(&platform::Control::OnMouseDown);
      label.OnMouseMove = pass(&platform::Control::OnMouseMove);
      label.OnMouseUp = pass(&platform::Control::OnMouseUp);
    });
  }
}

void FormMouseTools::GraphicMenuChoice(int item) {
  tools_.SelGraphMenu_Click(item);
  auto& geometry = window_.State().lMenuGeometry;
  // The saved geometry is left, top, height, width, so Move gets index 3 as the width and index 2
  // as the height. It is applied only to a window in the normal state and only once a positive
  // size has been saved, so an unset geometry cannot shrink the window to nothing.
  if (window_.WindowState() == platform::WindowState::Normal && geometry[2] > 0 && geometry[3] > 0)
    window_.Move(geometry[0], geometry[1], geometry[3], geometry[2]);
}

void FormMouseTools::RedrawMeasurements(int pane, int32_t image) {
  // Redraws the stored measurements of one image onto a pane only when the pane shows that image
  // whole and at its usual scale; each early return leaves the pane as it is.
  auto& state = window_.State();
  if (pane < 0 || pane >= ViewerState::kMaxPanes) return;
  // The full-resolution view shows a part of the image at another scale.
  if (FullResOn()) return;
  // A pane of a multi-frame image shows a frame, not the image numbered by
  // its place.
  if (state.HasPaneDCM(pane) && state.PaneDCM(pane).GetFramesNo() > 1) return;
  mouse_.DrawMeasurements(pane, image);
}

// --- PaneSurface -----------------------------------------------------------------

void FormMouseTools::PaneSurface::DrawLine(double x1, double y1, double x2, double y2, int32_t colour) {
  box_.Line(x1, y1, x2, y2, static_cast<platform::Color>(colour));
}

void FormMouseTools::PaneSurface::DrawEllipse(double x, double y, double radius, int32_t colour, double aspect) {
  box_.Circle(x, y, radius, static_cast<platform::Color>(colour), aspect);
}

// Setting the current point places the next Print; TextY reads back the y that printing leaves.
void FormMouseTools::PaneSurface::SetTextPosition(double x, double y) {
  box_.SetCurrentX(x);
  box_.SetCurrentY(y);
}

// --- IMeasurementShapes ------------------------------------------------------------

platform::Line& FormMouseTools::LineOf(int pane, ShapeLine line) const {
  // Every ShapeLine value maps to its own control array. LineAng2, and any value outside the enum,
  // reaches the return after the switch, so the function always returns a line.
  switch (line) {
    case ShapeLine::Line1: return Line1(pane);
    case ShapeLine::Line2: return Line2(pane);
    case ShapeLine::Line3: return Line3(pane);
    case ShapeLine::LineAng1: return LineAng1(pane);
    case ShapeLine::LineAng2: break;
  }
  return LineAng2(pane);
}

// Same mapping as LineOf: labAngle and any unlisted value end at labAngle.
platform::Label& FormMouseTools::LabelOf(int pane, ShapeLabel label) const {
  switch (label) {
    case ShapeLabel::labLine: return labLine(pane);
    case ShapeLabel::labROI: return labROI(pane);
    case ShapeLabel::labCross: return labCross(pane);
    case ShapeLabel::labAngle: break;
  }
  return labAngle(pane);
}

LineEnds FormMouseTools::Line(int pane, ShapeLine line) const {
  const auto& l = LineOf(pane, line);
  return {l.X1(), l.Y1(), l.X2(), l.Y2()};
}

void FormMouseTools::SetLine(int pane, ShapeLine line, const LineEnds& e) {
  LineOf(pane, line).SetPoints(e.X1, e.Y1, e.X2, e.Y2);
}

bool FormMouseTools::LineVisible(int pane, ShapeLine line) const { return LineOf(pane, line).Visible(); }

void FormMouseTools::SetLineVisible(int pane, ShapeLine line, bool visible) {
  LineOf(pane, line).SetVisible(visible);
  // A line that is shown is brought to the front, so the pane's picture and texts do not cover it;
  // the oval and the labels below follow the same rule.
  if (visible) LineOf(pane, line).ZOrder(0);
}

void FormMouseTools::SetLineColour(int pane, ShapeLine line, int32_t colour) {
  LineOf(pane, line).SetBorderColor(static_cast<platform::Color>(colour));
}

PaneRect FormMouseTools::Oval(int pane) const {
  const auto& s = Shape1(pane);
  return {s.Left(), s.Top(), s.Width(), s.Height()};
}

void FormMouseTools::SetOval(int pane, const PaneRect& box) { Shape1(pane).Move(box.Left, box.Top, box.Width, box.Height); }
bool FormMouseTools::OvalVisible(int pane) const { return Shape1(pane).Visible(); }
void FormMouseTools::SetOvalVisible(int pane, bool visible) {
  Shape1(pane).SetVisible(visible);
  if (visible) Shape1(pane).ZOrder(0);
}
void FormMouseTools::SetOvalColour(int pane, int32_t colour) {
  Shape1(pane).SetBorderColor(static_cast<platform::Color>(colour));
}

PaneRect FormMouseTools::LabelBox(int pane, ShapeLabel label) const {
  const auto& l = LabelOf(pane, label);
  return {l.Left(), l.Top(), l.Width(), l.Height()};
}

void FormMouseTools::MoveLabel(int pane, ShapeLabel label, double left, double top) {
  LabelOf(pane, label).Move(left, top);
}

std::string FormMouseTools::Caption(int pane, ShapeLabel label) const { return LabelOf(pane, label).Caption(); }
void FormMouseTools::SetCaption(int pane, ShapeLabel label, const std::string& caption) {
  LabelOf(pane, label).SetCaption(caption);
}
bool FormMouseTools::LabelShown(int pane, ShapeLabel label) const { return LabelOf(pane, label).Visible(); }
void FormMouseTools::ShowLabel(int pane, ShapeLabel label, bool visible) {
  LabelOf(pane, label).SetVisible(visible);
  if (visible) LabelOf(pane, label).ZOrder(0);
}
void FormMouseTools::SetLabelColour(int pane, ShapeLabel label, int32_t colour) {
  LabelOf(pane, label).SetForeColor(static_cast<platform::Color>(colour));
}

PaneRect FormMouseTools::PaneArea(int pane) const {
  const auto& p = window_.Picture1(pane);
  return {p.Left(), p.Top(), p.Width(), p.Height()};
}

// Twips per screen pixel are read from the screen on every call rather than stored.
int FormMouseTools::TwipsX() const { return platform::Screen::TwipsPerPixelX(); }
int FormMouseTools::TwipsY() const { return platform::Screen::TwipsPerPixelY(); }

// --- IPaneMouseView -------------------------------------------------------------------

PaneRect FormMouseTools::PaneBox(int pane) const { return PaneArea(pane); }
void FormMouseTools::DrawPaneFrame(int pane) { window_.PaneTexts().DrawPaneFrame(pane, false); }
// Full resolution counts as on only while plcFullRes carries the tag "F".
bool FormMouseTools::FullResOn() const { return window_.plcFullRes.Tag() == "F"; }
void FormMouseTools::LeaveFullRes() { window_.plcFullRes_Click(); }
void FormMouseTools::ReferenceChanged() {
  if (hooks_.referenceChanged) hooks_.referenceChanged();
}
void FormMouseTools::SetZoomText(const std::string& text) { window_.txtZoom.SetText(text); }
// The tool state is the button tag set by SetZoomTool: any non-empty tag counts as on.
bool FormMouseTools::ZoomToolOn() const { return !window_.plcZoom.Tag().empty(); }
bool FormMouseTools::PanToolOn() const { return !plcMoveEdit->Tag().empty(); }
void FormMouseTools::PopupPaneMenu(double x, double y) { window_.PopupMenu(window_.m1, x, y); }

// x and y are relative to pane 0 and become window coordinates by adding that pane's corner; the
// band starts as a 60 by 60 box and is raised above the panes.
void FormMouseTools::StartRubberBand(double x, double y) {
  window_.ShapeBlind.Move(window_.Picture1(0).Left() + x, window_.Picture1(0).Top() + y, 60, 60);
  window_.ShapeBlind.SetVisible(true);
  window_.ShapeBlind.ZOrder(0);
}

// Puts back both the screen-wide pointer and pane 0's pointer, and clears the highlight of the
// blind button.
void FormMouseTools::CroppingEnded() {
  platform::Screen::SetMousePointer(platform::MousePointer::Default);
  window_.Picture1(0).SetMousePointer(platform::MousePointer::Default);
  window_.plcBlind.SetBackColor(platform::colors::ButtonFace);
}

void FormMouseTools::SetBusy(bool busy) {
  platform::Screen::SetMousePointer(busy ? platform::MousePointer::Hourglass : platform::MousePointer::Default);
}
void FormMouseTools::DoEvents() { platform::DoEvents(); }
void FormMouseTools::ErrorBox(const std::string& text, const std::string& title) {
  platform::MsgBox(text, platform::OkOnly, title);
}
PaneRenderer& FormMouseTools::Renderer() { return window_.Renderer(); }

void FormMouseTools::ShowPicture(int pane, const platform::Picture& picture) {
  auto& box = window_.Picture1(pane);
  box.SetPicture(picture);
  box.Refresh();
}

// The window label takes the pane text's font so that both match, and it stays hidden while
// mnuOFFData is checked.
void FormMouseTools::SetWindowLabel(int pane, const std::string& caption) {
  window_.labCW(pane).SetFont(window_.lblInfoTL(pane).Font());
  window_.labCW(pane).SetCaption(caption);
  window_.labCW(pane).SetVisible(!window_.mnuOFFData.Checked());
}

// The number of steps on the frame bar, for example 0 for a bar from 1 to 1.
int FormMouseTools::FramesRange() const { return window_.scrFrames.Max() - window_.scrFrames.Min(); }
void FormMouseTools::LoadInfo2Tbl(int pane) { window_.TextOverlay().LoadInfo2Tbl(pane); }
void FormMouseTools::PutInfo(int pane) { window_.TextOverlay().PutInfo(pane); }
void FormMouseTools::DrawScale(int pane) { window_.Ruler().DrawScale(pane); }
void FormMouseTools::HideScale(int pane) { window_.Ruler().HideScale(pane); }

ScrollPosition FormMouseTools::ImageBar() const {
  const auto& bar = window_.scrImages;
  return {bar.Value(), bar.Min(), bar.Max()};
}

void FormMouseTools::SetImageArrowsVisible(bool previous, bool next) {
  window_.plcIMG(0).SetVisible(previous);
  window_.plcIMG(1).SetVisible(next);
}

// at() throws std::out_of_range for a pane outside 0 to kMaxPanes - 1 instead of reading past
// surfaces_.
IGraphSurface& FormMouseTools::Surface(int pane) { return *surfaces_.at(static_cast<size_t>(pane)); }

// --- IToolButtonsView -------------------------------------------------------------------

platform::PictureButton* FormMouseTools::ButtonOf(ToolButton button) const {
  // Each ToolButton maps to a button this object owns, except CommandGraph, which belongs to the
  // window; any unlisted value also ends at CommandGraph.
  switch (button) {
    case ToolButton::plcMoveGraphics: return plcMoveGraphics.get();
    case ToolButton::plcCursor: return plcCursor.get();
    case ToolButton::plcLine: return plcLine.get();
    case ToolButton::plcROI: return plcROI.get();
    case ToolButton::plcAngle: return plcAngle.get();
    case ToolButton::plcHistogram: return plcHistogram.get();
    case ToolButton::plcRemoveGraphics: return plcRemoveGraphics.get();
    case ToolButton::plcUnsetGraphics: return plcUnsetGraphics.get();
    case ToolButton::CommandGraph: break;
  }
  return &window_.CommandGraph;
}

int32_t FormMouseTools::ButtonColour(ToolButton button) const {
  return static_cast<int32_t>(ButtonOf(button)->BackColor());
}

void FormMouseTools::SetButtonColour(ToolButton button, int32_t colour) {
  ButtonOf(button)->SetBackColor(static_cast<platform::Color>(colour));
}

// Acts as a plain left press on the zoom or pan button, with the same effect as the user's own
// press.
void FormMouseTools::PressZoomButton() { zoomPan_.plcZoom_MouseDown(platform::LeftButton); }
void FormMouseTools::PressPanButton() { zoomPan_.plcMoveEdit_MouseDown(platform::LeftButton); }

void FormMouseTools::FocusSeriesBar() {
  // Focus is moved only when the bar can actually be seen, so a hidden bar is never asked to take
  // it.
  if (window_.scrSeries.Visible() && window_.Frame1.Visible() && window_.Visible()) window_.scrSeries.SetFocus();
}

void FormMouseTools::ReloadImage() { window_.ReloadImage(); }

void FormMouseTools::RefillFollowingPanes() {
  if (hooks_.refillFollowingPanes) hooks_.refillFollowingPanes();
}

void FormMouseTools::PressHistogram(int button) {
  // A hook, when one is given, replaces the window's own histogram button entirely.
  if (hooks_.pressHistogram)
    hooks_.pressHistogram(button);
  else
    histogram_.plcHistogram_MouseDown(button);
}

// --- IZoomPanView --------------------------------------------------------------------------

void FormMouseTools::SetZoomTool(bool on) {
  // On means tag "R" and a red button; off means an empty tag and the button face colour.
  // ZoomToolOn reads the tag back.
  window_.plcZoom.SetTag(on ? "R" : "");
  window_.plcZoom.SetBackColor(on ? platform::colors::Red : platform::colors::ButtonFace);
}

void FormMouseTools::SetPanTool(bool on) {
  // Pan uses the same scheme, and PanToolOn reads its tag back.
  plcMoveEdit->SetTag(on ? "R" : "");
  plcMoveEdit->SetBackColor(on ? platform::colors::Red : platform::colors::ButtonFace);
}

std::string FormMouseTools::ZoomText() const { return window_.txtZoom.Text(); }
void FormMouseTools::SetZoomBoxVisible(bool visible) {
  window_.txtZoom.SetVisible(visible);
  if (visible) window_.txtZoom.ZOrder(0);
}

void FormMouseTools::SelectZoomText(bool focus) {
  auto& box = window_.txtZoom;
  // The text is selected even when focus is not asked for or the box is hidden; only the focus
  // step depends on them.
  if (focus && box.Visible() && window_.Visible()) Skip([&] { box.SetFocus(); });
  box.SetSelStart(0);
  box.SetSelLength(static_cast<int>(box.Text().size()));
}

void FormMouseTools::SetPanePointer(int pane, PanePointer pointer) {
  if (pane < 0 || pane >= ViewerState::kMaxPanes) return;
  auto& box = window_.Picture1(pane);
  if (pointer == PanePointer::Default) {
    box.SetMousePointer(platform::MousePointer::Default);
    return;
  }
  // The program's own pointer when it is installed beside it.
  const std::string icon = platform::ProgramFolder() + (pointer == PanePointer::Zoom ? "/zoom.ico" : "/hand.ico");
  // With the error_code overload, a missing folder or an unreadable path answers false instead of
  // throwing, so the pane falls back to the SizeAll pointer.
  std::error_code ec;
  if (std::filesystem::is_regular_file(icon, ec)) {
    box.SetMouseIcon(icon);
    box.SetMousePointer(platform::MousePointer::Custom);
  } else {
    box.SetMousePointer(platform::MousePointer::SizeAll);
  }
}

// --- IMeasurementDrawingView ------------------------------------------------------------------

void FormMouseTools::CriticalBox(const std::string& text, const std::string& title) {
  platform::MsgBox(text, platform::OkOnly | platform::Critical, title);
}

std::string FormMouseTools::LanguageText(int number) const { return window_.LanguageText(number); }

// --- IHistogramView ----------------------------------------------------------------------------

void FormMouseTools::SaveGeometry() {
  auto& state = window_.State();
  // Values are rounded with nearbyint, which in the default rounding mode sends halves to the even
  // integer: 1234.5 becomes 1234 and 1235.5 becomes 1236.
  state.lSavedTop = static_cast<int32_t>(std::nearbyint(window_.Top()));
  state.lSavedLeft = static_cast<int32_t>(std::nearbyint(window_.Left()));
  state.lSavedWidth = static_cast<int32_t>(std::nearbyint(window_.Width()));
  state.lSavedHeight = static_cast<int32_t>(std::nearbyint(window_.Height()));
}

std::optional<std::string> FormMouseTools::AskExportFile(const std::string& title, const std::string& folder,
                                                         const std::string& filter, const std::string& name) {
  clsFileDialogue dialogue;
  dialogue.SetDialogTitle(title);
  dialogue.SetInitDir(folder);
  dialogue.SetFilter(filter);
  dialogue.SetFileName(name);
  std::string path = dialogue.ShowSave();
  // An empty answer from the dialog is returned as no file.
  if (path.empty()) return std::nullopt;
  return path;
}

void FormMouseTools::SetStatusText(const std::string& text) { window_.lblInfo.SetCaption(text); }

void FormMouseTools::ShowChart(const HistogramTable& table) {
  // The chart window is modal: Show returns only after it closes, and then Unload releases it. It
  // opens 600 units right of and below the window's corner.
  frmHistogram chart;
  chart.Load();
  chart.GetPixTab(table);
  chart.Move(window_.Left() + 600, window_.Top() + 600);
  chart.Show(platform::ShowMode::Modal);
  chart.Unload();
}

void FormMouseTools::WindowRect(double& top, double& left, double& height, double& width) const {
  top = window_.Top();
  left = window_.Left();
  // For placing windows over it: what it takes on the screen.
  height = window_.OnScreenHeight();
  width = window_.OnScreenWidth();
}

}  // namespace viewer
