/*
 * Runs the image window: it builds its controls in code, hands the events of those controls to
 * helper objects, and itself implements the view calls those helpers make back on the window.
 * Every helper shares the one `state_` record. Each optional seam (`tools`, `renderer`,
 * `navigation`, `overlay`, `output`) is used when given; otherwise `Use` picks a built-in member
 * in its place. The tool strip is a list of `StripControl` entries, and `ToolStripLayout::Flow`
 * lays them out into rows. A change in the strip's height moves the tool panel and queues a
 * refresh of the panes. Opening runs `Form_Load` once, then `Load1` for each set of entries, and
 * `SetUp` restores the stored position and size.
 */
#include "frmImageNew.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include <platform/Application.h>
#include <platform/Color.h>
#include <platform/Screen.h>
#include <platform/Services.h>
#include <platform/WindowOrder.h>

#include "Config.h"
#include "FormCaptions.h"
#include "MainWindowIcons.h"
#include "NodeDialogs.h"
#include "SeriesNavigation.h"
#include "SettingText.h"
#include "SmallServices.h"
#include "StartTrace.h"
#include "frmSplashDAT1.h"
#include "ToolIcons.h"
#include "ToolStripLayout.h"
#include "modImageNewScroll.h"

namespace viewer {



namespace {
// The strip's starting height. `Picture3` and `Frame1` are placed below it, and `ArrangeToolStrip`
// replaces it with the height of the rows it lays out.
constexpr double kStripHeight = 600;
// Side of each square strip button. Buttons are spaced 30 apart, so one button plus its gap takes
// 390.
constexpr double kFormatButtonSize = 360;
// Height of one line of a pane label. `lblInfo` is twice this tall so that it holds two lines.
constexpr double kLabelHeight = 240;
// The status text of the strip is never narrower than this: the longest
// note (the reference warning) shows whole on its two lines. Where a row
// leaves less, the text takes a row of its own.
constexpr double kMinInfoWidth = 3300;
// Rows of the navigation frame.
constexpr double kFrameMargin = 120;
// The navigation frame sums its seven rows. Two are lists (the patient list, and the series bar's
// slot, which is as tall as a list), three are texts and two are bars. With 6 gaps and two
// margins: 240 + 630 + 855 + 510 + 360 = 2595.
constexpr double kFrameRowGap = 60;
constexpr double kListHeight = 315;
constexpr double kTextHeight = 285;
constexpr double kBarHeight = 255;
constexpr double kFrameHeight = 2 * kFrameMargin + 2 * kListHeight + 3 * kTextHeight + 2 * kBarHeight + 6 * kFrameRowGap;

// Returns the given object when the pointer is set, otherwise the fallback. The result is a
// reference, so the fallback must be an object that lives as long as the caller uses it, such as
// the window's own members here.
template <class T>
T& Use(T* given, T& fallback) {
  return given != nullptr ? *given : fallback;
}
}  // namespace

// Every helper receives the same `state_` and, where it needs one, this window as its view. When a
// renderer seam is given it replaces `paneRenderer_` in every helper, so the two are never used
// side by side. `viewSettings_` gets five callbacks, in this order: pane count, display format,
// reference image shown or hidden, filter reset, and window size.
frmImageNew::frmImageNew(ImageWindowSeams seams, ImageWindowSettings settings)
    : seams_(std::move(seams)),
      settings_(std::move(settings)),
      paneRenderer_(state_, static_cast<IPaneRenderView&>(*this)),
      layout_(state_, *this, Use(seams_.tools, noTools_), Use<IPaneRenderer>(seams_.renderer, paneRenderer_)),
      formats_(state_, *this, layout_, Use<IPaneRenderer>(seams_.renderer, paneRenderer_), Use(seams_.navigation, noNavigation_),
               Use(seams_.overlay, noOverlay_), Use(seams_.tools, noTools_)),
      toolPanel_(state_, *this, layout_, formats_, Use<IPaneRenderer>(seams_.renderer, paneRenderer_), settings_),
      fullRes_(state_, *this, layout_, Use<IPaneRenderer>(seams_.renderer, paneRenderer_), Use(seams_.overlay, noOverlay_)),
      keyboard_(state_, *this, fullRes_, Use(seams_.navigation, noNavigation_), maskingTools_,
                Use(seams_.overlay, noOverlay_), Use(seams_.output, noOutput_), [this] { plcOK_Click(); }),
      lifecycle_(state_, settings_),
      letters_(state_, *this, settings_.DisplayIni(), seams_.text),
      cornerLabels_(state_, *this, letters_, [] { return static_cast<int>(Config::ImageFontSize()); }),
      ruler_(state_, *this,
             [this] { return seams_.imageOptions != nullptr ? seams_.imageOptions->LineScaleOn() : state_.bLineScale; }),
      viewSettings_(state_, *this, settings_.Application(),
                    {[this](int panes) { state_.SetPanesCount(panes); },
                     [this](int format) { formats_.ApplyDisplayFormat(format); },
                     [this](bool shown) {
                       // Hiding the reference image only hides its box. Showing it also places it,
                       // through the same renderer the panes use.
                       picReferenceImg.SetVisible(shown);
                       if (shown) Use<IPaneRenderer>(seams_.renderer, paneRenderer_).PlaceRefImage();
                     },
                     [this] { ResetFilter(); },
                     [this] { LoadWindowSize(); }}) {
  // The order matters. Controls and control-array elements must exist before handlers are wired,
  // before icons and tool tips are given, and before the strip list below takes their addresses.
  BuildControls();
  WireHandlers();
  BuildDisplaySettingControls();
  WireDisplaySettingHandlers();
  DressToolButtons();
  FormCaptions::Name(*this, captions_);
  // Group 0 holds the format buttons and group 1 the tool buttons. In group 1 only `plcVOI` is
  // flagged to keep its room while hidden.
  std::vector<StripControl> strip;
  for (int i = 0; i < DisplayFormats::kFormats; ++i) strip.push_back({&Command8(i), 0});
  for (platform::Control* c : std::initializer_list<platform::Control*>{
           &CommandX, &Picture4, &CommandGraph, &plcFullRes, &plcBlind, &plcCine, &plcZoom, &plcOptions,
           &plcPrintDICOM, &plcSendViaDICOM, &plcInvert, &plcVOI, &plcOK})
    strip.push_back({c, 1, false, c == &plcVOI});
  // Each level's counter label stands before its pair of arrows.
  const std::pair<platform::Label*, platform::ControlArray<platform::PictureButton>*> levels[] = {
      {&Label2, &plcSer}, {&Label3, &plcIMG}, {&Label4, &plcFrm}};
  // Group 2 starts with the patient counter. Each level follows with its label and then its two
  // arrows. An arrow's room follows its label, and on the frame level the label and arrows keep
  // their room even while hidden.
  strip.push_back({&Label1, 2});
  for (const auto& [label, arrows] : levels) {
    const bool frames = label == &Label4;
    strip.push_back({label, 2, false, frames});
    for (int i = 0; i < 2; ++i) strip.push_back({&(*arrows)(i), 2, false, frames, label});
  }
  // Group 3 is the zoom box, which keeps its room, and the status text, which stretches over what
  // the row leaves.
  strip.push_back({&txtZoom, 3, false, true});
  strip.push_back({&lblInfo, 3, true});
  SetToolStrip(std::move(strip));
}

// The old entries lose their visibility hook first. A control dropped from the list would
// otherwise still set off a new layout each time it is shown or hidden.
void frmImageNew::SetToolStrip(std::vector<StripControl> controls) {
  for (const StripControl& c : strip_) c.control->OnVisibleChange = nullptr;
  strip_ = std::move(controls);
  // Any entry becoming visible or hidden lays the whole strip out again.
  for (const StripControl& c : strip_) c.control->OnVisibleChange = [this] { ToolStripShownOrHidden(); };
  ArrangeToolStrip();
}

// An entry takes a slot when it keeps room, or when its reference control is visible. That
// reference is `roomWith` if set, else the control itself. For example, `plcSer(0)` takes a slot
// while `Label2` is visible, whether or not the arrow itself is showing.
bool frmImageNew::HoldsRoom(const StripControl& c) {
  return c.keepsRoom || (c.roomWith != nullptr ? c.roomWith : c.control)->Visible();
}

void frmImageNew::ArrangeToolStrip() {
  // A hidden strip keeps its layout for when it comes back.
  if (!mnuHide.Tag().empty() || strip_.empty()) return;
  // `items` and `placed` grow together, so the flow's `places[i]` belongs to `placed[i]`.
  std::vector<ToolStripLayout::Item> items;
  std::vector<platform::Control*> placed;
  for (const StripControl& c : strip_) {
    if (!HoldsRoom(c)) continue;
    // A stretching entry goes into the flow at `kMinInfoWidth`, not at its current width. The flow
    // can then give it the rest of the row, or a row of its own, instead of keeping a width set by
    // an earlier layout.
    items.push_back({c.stretch ? kMinInfoWidth : c.control->Width(), c.control->Height(), c.group, c.stretch});
    placed.push_back(c.control);
  }
  const auto flow = ToolStripLayout::Flow(items, ScaleWidth());
  for (size_t i = 0; i < placed.size(); ++i) {
    const auto& place = flow.places[i];
    placed[i]->Move(place.left, place.top, place.width, -1);
  }
  // Everything below the strip is moved only when the strip's height changes. Going from one row
  // to two, say from 600 to 1080, moves `Picture3` down to 1080.
  const double oldHeight = picMenu.Height();
  if (flow.height == oldHeight) return;
  picMenu.SetHeight(flow.height);
  // `Frame1` follows only while it sits on the tool panel's top. Placed anywhere else, it stays
  // where it is.
  if (Frame1.Top() == Picture3.Top()) Frame1.SetTop(flow.height);
  Picture3.SetTop(flow.height);
  FitToolPanel();
}

// The height is taken before the new layout so that it can be compared with the height after it.
void frmImageNew::ToolStripShownOrHidden() {
  const double before = picMenu.Height();
  ArrangeToolStrip();
  // The panes lie below the strip: another height of it lays them out
  // again, rendered for their new size, as a new size of the window does.
  // A hidden window is being opened, and its opening renders them after.
  if (picMenu.Height() == before || !Visible() || IsTrueText(Tag())) return;
  // `AppendUnlessLast` keeps a run of shows and hides from queuing "PICREFRESH" several times in a
  // row. Arming the timer runs it after the first delay.
  state_.Deferred.AppendUnlessLast("PICREFRESH");
  state_.Deferred.Arm(DeferredCommands::kFirstDelayMs);
}

void frmImageNew::FitToolPanel() {
  // The panel fills the window below its top, but is never shorter than `kToolsHeight`. With
  // `ScaleHeight` 9000 and top 600 it is 8400 tall. In a window only 2000 tall it keeps
  // `kToolsHeight`.
  Picture3.SetHeight(std::max(ToolPanel::kToolsHeight, ScaleHeight() - Picture3.Top()));
}

// Every exception is swallowed here. A destructor is implicitly `noexcept`, so an exception
// leaving it would end the program.
frmImageNew::~frmImageNew() {
  // The end of the program closes the window too: its files go with it.
  try {
    // A cine loop still running must end while the window's state lives.
    Use(seams_.navigation, noNavigation_).StopCine();
    CleanUp();
  } catch (...) {
  }
}

void frmImageNew::BuildControls() {
  SetCaption("KavrinLite");
  SetKeyPreview(true);
  // Coordinates are twips, as the pixel conversions further down rely on. This is the starting
  // place and size before any saved geometry is applied.
  Move(30, 30, 12000, 9000);
  // The icon menus stay above the window and go with it.
  for (IcoMenu* menu : {&SelectionMenu, &SelRotMenu, &SelGraphMenu}) platform::SetOwner(*menu, this);
  // The strip is made far wider than any window so that it spans the window's whole width. Only
  // its height is changed afterwards.
  picMenu.Move(0, 0, 30000, kStripHeight);
  picMenu.SetBorderStyle(false);
  for (int i = 0; i < DisplayFormats::kFormats; ++i) {
    auto& button = Command8.Load(i, picMenu);
    // Button `i` sits at 60 + `i` × 390. Button 2, for example, is at 840. `ArrangeToolStrip`
    // moves these places again later.
    button.Move(60 + i * (kFormatButtonSize + 30), 120, kFormatButtonSize, kFormatButtonSize);
    button.SetBackColor(platform::colors::ButtonFace);
  }
  // The tool buttons follow the format buttons, after one more 60 gap, each 390 further right.
  double x = 60 + DisplayFormats::kFormats * (kFormatButtonSize + 30) + 60;
  for (platform::PictureButton* b : {&CommandX, &Picture4, &CommandGraph, &plcFullRes, &plcBlind, &plcCine, &plcZoom,
                                     &plcOptions, &plcPrintDICOM, &plcSendViaDICOM, &plcInvert, &plcVOI, &plcOK}) {
    b->Move(x, 120, kFormatButtonSize, kFormatButtonSize);
    x += kFormatButtonSize + 30;
  }
  // The arrows are narrower (240 wide, 270 apart) and start hidden. Navigation shows them only
  // where a previous or next entry exists.
  for (auto* arrows : {&plcFrm, &plcIMG, &plcSer}) {
    for (int i = 0; i < 2; ++i) {
      auto& b = arrows->Load(i, picMenu);
      b.Move(x, 120, 240, kFormatButtonSize);
      b.SetVisible(false);
      x += 270;
    }
  }
  // Two lines, so that the longer notes (the reference warning) show whole
  // in the width the strip leaves.
  lblInfo.Move(x + 60, 180, 3000, 2 * kLabelHeight);
  lblInfo.SetWordWrap(true);
  ShapeBlind.SetVisible(false);
  txtZoom.Move(x + 3120, 120, 720, kFormatButtonSize);

  // `Picture3` is the tool panel, down the left side below the strip. `Frame1` is given the same
  // place, and `ArrangeToolStrip` moves them together while their tops match.
  Picture3.Move(0, kStripHeight, ToolPanel::kPanelWidth, ToolPanel::kToolsHeight);
  Picture3.SetBorderStyle(false);
  // `CommandMPR` sits in the tool panel, above the display-setting buttons that start at 4080.
  CommandMPR.Move(120, 3600, kFormatButtonSize, kFormatButtonSize);
  // One row per control, each as wide as the panel allows: the patient
  // list, then each level's text over its bar; texts such as
  // "1 {ID:1 20}" need the whole width.
  Frame1.Move(0, kStripHeight, ToolPanel::kPanelWidth, kFrameHeight);
  Frame1.SetBorderStyle(false);
  // The rows advance by height plus 60. For example, `cmbPatients` is at 120, `lblSeria` at 495
  // and `scrSeries` at 840, and `txtImageInfo` follows at 1215 rather than 1155 because of the
  // list slot.
  double row = kFrameMargin;
  const double rowWidth = ToolPanel::kPanelWidth - 2 * kFrameMargin;
  for (platform::Control* c : std::initializer_list<platform::Control*>{
           &cmbPatients, &lblSeria, &scrSeries, &txtImageInfo, &scrImages, &txtFrameInfo, &scrFrames}) {
    const bool bar = c == &scrSeries || c == &scrImages || c == &scrFrames;
    const double height = c == &cmbPatients ? kListHeight : bar ? kBarHeight : kTextHeight;
    c->Move(kFrameMargin, row, rowWidth, height);
    // The series list opens over the series bar and must not cover the
    // next row.
    row += (c == &scrSeries ? kListHeight : height) + kFrameRowGap;
  }
  // These boxes only display counters and names, so they are locked against typing.
  for (platform::TextBox* box : {&lblSeria, &txtImageInfo, &txtFrameInfo}) box->SetLocked(true);
  txtFrameInfo.SetVisible(false);
  // `k` walks `counters` alongside the four labels, so `Label1` reads "Pat" and `Label4` reads
  // "Frm".
  const char* const counters[] = {"Pat", "Ser", "Img", "Frm"};
  int k = 0;
  // As tall as the arrows beside them: the frame drops down below "Ser"
  // and must clear the arrows too.
  for (platform::Label* label : {&Label1, &Label2, &Label3, &Label4}) {
    label->Move(0, 0, 450, kFormatButtonSize);
    label->SetCaption(counters[k++]);
  }
  // Only more than one patient entry, or a multi-frame image, shows these.
  Label1.SetVisible(false);
  Label4.SetVisible(false);
  // Each bar starts with the range 1 to 1. `Load1Steps` sets the real maxima once the counts are
  // known.
  for (auto* bar : {&scrSeries, &scrImages, &scrFrames}) {
    bar->SetMin(1);
    bar->SetMax(1);
  }

  // Only pane 0 is shown at first, at a placeholder size to the right of the tool panel. Layout
  // sizes every pane later.
  for (int i = 0; i < kPanes; ++i) {
    auto& pane = Picture1.Load(i, *this);
    pane.SetBorderStyle(false);
    pane.SetBackColor(platform::colors::Black);
    pane.SetVisible(i == 0);
    pane.Move(ToolPanel::kPanelWidth + 90, kStripHeight + 30, 1500, 1500);
    // Each pane gets one element of every corner-label array, loaded into that pane with the
    // pane's index. `LabelOf(pane, …)` finds them by that index.
    for (auto* labels : {&labCW, &lblInfoTL, &lblInfoTR, &lblInfoBL, &lblInfoBR, &lblInfoPosL, &lblInfoPosB}) {
      auto& label = labels->Load(i, pane);
      label.SetTransparent(true);
      label.SetForeColor(platform::colors::Yellow);
      label.Move(0, 0, 1200, kLabelHeight);
      label.SetFont(platform::Font{"MS Serif", 6.0f});
      label.SetAutoSize(true);
    }
    // The labels in the right corners align right, so their text ends at the pane's right side.
    for (auto* right : {&lblInfoTR, &lblInfoBR}) (*right)(i).SetAlignment(platform::Alignment::Right);
    for (int k = 0; k < ScaleRuler::kLinesPerPane; ++k) {
      auto& line = lScale.Load(i * ScaleRuler::kLinesPerPane + k, pane);
      line.SetBorderColor(platform::colors::White);
      line.SetVisible(false);
    }
  }
  // These are the four red lines of the frame around a pane, addressed 0 to 3 by `SetFrameLine`
  // and `SetFrameLineVisible`.
  for (int i = 0; i < 4; ++i) {
    auto& line = lround.Load(i, *this);
    line.SetBorderColor(platform::colors::Red);
    line.SetBorderWidth(2);
    line.SetVisible(false);
  }
  picReferenceImg.SetVisible(false);
  picReferenceImg.Move(60, 6000, 1500, 1500);
  mnuEmail.SetEnabled(false);

  mnuExpandOn.SetChecked(true);
}

// Unloading the window calls `CleanUp`, just as the OK button and the destructor do. The unload
// handler leaves the cancel argument untouched.
void frmImageNew::WireHandlers() {
  OnLoad = [this] { Form_Load(); };
  OnActivate = [this] { Form_Activate(); };
  OnResize = [this] { Form_Resize(); };
  OnKeyDown = [this](int& key, int shift) { Form_KeyDown(key, shift); };
  OnUnload = [this](int&) { CleanUp(); };

  plcOK.OnClick = [this] { plcOK_Click(); };
  mnuExit.OnClick = [this] { mnuExit_Click(); };
  mnuInfo.OnClick = [this] { mnuInfo_Click(); };
  mnuOffPatData.OnClick = [this] { mnuOffPatData_Click(); };
  mnuDispDinv.OnClick = [this] { mnuDispDinv_Click(); };
  CommandMPR.OnClick = [this] { CommandMPR_Click(); };
  mnuHideGraphics.OnClick = [this] { mnuHideGraphics_Click(); };
  mnuHide.OnClick = [this] { mnuHide_Click(); };
  mnuHelp.OnClick = [this] { Use(seams_.output, noOutput_).ShowHelp(); };
  plcSendViaDICOM.OnClick = [this] { plcSendViaDICOM_Click(); };
  plcPrintDICOM.OnClick = [this] { plcPrintDICOM_Click(); };
  mnuCurrServer.OnClick = [this] { mnuCurrServer_Click(); };
  mnuSelectDCMServer.OnClick = [this] { mnuSelectDCMServer_Click(); };
  mnuDCMMServer.OnClick = [this] { mnuDCMMServer_Click(); };
  mnuSendDCMImage.OnClick = [this] { mnuSendDCMImage_Click(); };
  mnuSendDCMSeries.OnClick = [this] { mnuSendDCMSeries_Click(); };
  plcFullRes.OnClick = [this] { plcFullRes_Click(); };
  mnuNoLUT.OnClick = [this] { mnuNoLUT_Click(); };
  mnutLUT.OnClick = [this] { mnutLUT_Click(); };
  mnutPAL.OnClick = [this] { mnutPAL_Click(); };
  mnuOverlay.OnClick = [this] { mnuOverlay_Click(); };
  mnuSubstract.OnClick = [this] { mnuSubstract_Click(); };
  // These two handlers take the mouse button rather than a click, so that each can tell the
  // buttons apart.
  plcVOI.OnMouseDown = [this](int button, int shift, float, float) { plcVOI_MouseDown(button, shift); };
  plcInvert.OnMouseDown = [this](int button, int, float, float) { plcInvert_MouseDown(button); };
  mnuEnhancement.OnClick = [this] { mnuEnhancement_Click(); };
  mnuExpandOn.OnClick = [this] { mnuExpandOn_Click(); };
  mnuParams.OnClick = [this] { mnuParams_Click(); };
  // The options button and the parameters menu run one and the same handler.
  plcOptions.OnClick = [this] { mnuParams_Click(); };
  mnuDBW.OnClick = [this] { mnuDBW_Click(); };
  mnuDColor.OnClick = [this] { mnuDColor_Click(); };
  // `Wire` gives a handler to each element of the array. Each lambda captures its own index by
  // value, so each button reports its own format.
  Command8.Wire([this](int i, platform::PictureButton& b) { b.OnClick = [this, i] { Command8_Click(i); }; });
  SelectionMenu.Click = [this](int32_t item, const std::string&) { SelectionMenu_Click(item); };
  SelRotMenu.Click = [this](int32_t item, const std::string&) {
    Use<IPaneRenderer>(seams_.renderer, paneRenderer_).RotateOrMirror(item);
  };
  SelGraphMenu.Click = [this](int32_t item, const std::string&) {
    Use(seams_.tools, noTools_).GraphicMenuChoice(item);
  };
  // From the button, the format menu opens at the button's corner. From the menu bar it opens at
  // the menu's own default place. Both mark the item `SetFormatButtons` returns.
  CommandX.OnClick = [this] {
    OpenIconMenu(SelectionMenu, &CommandX, formats_.SetFormatButtons(), platform::colors::Green);
  };
  mnuDispForm.OnClick = [this] {
    OpenIconMenu(SelectionMenu, nullptr, formats_.SetFormatButtons(), platform::colors::Green);
  };
  // The turn menu marks no item.
  Picture4.OnClick = [this] { OpenIconMenu(SelRotMenu, &Picture4, -1, 0); };
  // While full resolution is on, masking and cine do nothing.
  plcBlind.OnClick = [this] {
    if (!fullRes_.IsOn()) maskingTools_.ToggleBlind();
  };
  plcCine.OnClick = [this] {
    if (!fullRes_.IsOn()) Use(seams_.navigation, noNavigation_).ToggleCine();
  };
  scrImages.OnChange = [this] { Use(seams_.navigation, noNavigation_).ImageChanged(scrImages.Value()); };
  scrSeries.OnChange = [this] { Use(seams_.navigation, noNavigation_).SeriesChanged(scrSeries.Value()); };
  Picture1.Wire([this](int i, platform::PictureBox& p) {
    p.OnMouseDown = [this, i](int b, int s, float x, float y) { PaneMouseDown(i, b, s, x, y); };
    p.OnMouseMove = [this, i](int b, int s, float x, float y) { PaneMouseMove(i, b, s, x, y); };
    p.OnMouseUp = [this, i](int b, int s, float x, float y) { PaneMouseUp(i, b, s, x, y); };
    // The handler refers to the array element itself, and reports whether the pane now holds a
    // picture.
    p.OnPaint = [&p] { StartTrace::PanePainted(!p.Picture().IsEmpty()); };
  });

  // The deferred-command queue drives the timer. Whenever the queue arms or stops, the timer takes
  // its interval and state.
  state_.Deferred.OnTimerChange = [this](bool enabled, int interval) {
    tmrRunDelay.SetInterval(interval);
    tmrRunDelay.SetEnabled(enabled);
  };
  tmrRunDelay.OnTimer = [this] {
    auto& navigation = Use(seams_.navigation, noNavigation_);
    // Each tick hands the queue's due words to navigation. The word "PICREFRESH", queued when the
    // strip's height changes, is run this way.
    state_.Deferred.Tick([&navigation](const std::string& word) { navigation.RunDeferred(word); });
  };
}

// --- copying, presets, turns and mirrors -------------------------------------

ImageRotation::Hooks frmImageNew::RotationHooks() {
  // The four hooks given to the rotation helper, in the order they are given: delete all graphics,
  // move focus to the images bar when it can take it, lay the window out again, and process
  // pending events.
  return {[this] { Use(seams_.tools, noTools_).DeleteAllGraphics(); },
          [this] {
            if (IsLoaded() && scrImages.CanTakeFocus()) scrImages.SetFocus();
          },
          [this] { Form_Resize(); }, [this] { DoEvents(); }};
}

void frmImageNew::BuildDisplaySettingControls() {
  for (int k = 0; k < PresetList::kCount; ++k)
    mnuWindow1.Load(k, mnuWindowing, "window" + std::to_string(k + 1), &mnuWAuto);
  double y = 4080;
  for (platform::PictureButton* b : {&plcKeepWindow, &plcRotateLeft, &plcRotateRight, &plcRotate180,
                                     &plcMirrorHorizontal, &plcMirrorVertical}) {
    // `plcKeepWindow` stays at 120, 4080. The turn buttons sit 390 to its right, one below
    // another, at 4080, 4470, 4860, 5250 and 5640.
    b->Move(120 + (b == &plcKeepWindow ? 0 : 390), y, kFormatButtonSize, kFormatButtonSize);
    if (b != &plcKeepWindow) y += kFormatButtonSize + 30;
  }
}

void frmImageNew::WireDisplaySettingHandlers() {
  // The renderer receives two callbacks: one that loads the presets for a modality, and one that
  // applies a turn menu item.
  paneRenderer_.JoinPresetsAndTurns(
      [this](const std::string& modality) {
        std::string text = modality;
        presets_.SetPresets(text);
      },
      [this](int item) { rotation_.SelRotMenu_Click(item); });
  mnuWindow1.Wire([this](int k, platform::Menu& m) { m.OnClick = [this, k] { presets_.mnuWindow1_Click(k); }; });
  mnuWAuto.OnClick = [this] { presets_.mnuWAuto_Click(); };
  mnuWHand.OnClick = [this] { presets_.mnuWHand_Click(); };
  mnuSetWindowing.OnClick = [this] { presets_.mnuSetWindowing_Click(); };
  mnuCWindow.OnClick = [this] { displayCopy_.mnuCWindow_Click(); };
  mnuCZoom.OnClick = [this] { displayCopy_.mnuCZoom_Click(); };
  mnucOffset.OnClick = [this] { displayCopy_.mnucOffset_Click(); };
  mnucEnh.OnClick = [this] { displayCopy_.mnucEnh_Click(); };
  mnuCAll.OnClick = [this] { displayCopy_.mnuCAll_Click(); };
  // The copying menu opens on mouse down, and never in full-resolution mode.
  plcKeepWindow.OnMouseDown = [this](int, int, float, float) {
    if (!fullRes_.IsOn()) PopupMenu(mnuCopying);
  };
  plcRotateLeft.OnClick = [this] { rotation_.plcRotateLeft_Click(); };
  plcRotateRight.OnClick = [this] { rotation_.plcRotateRight_Click(); };
  plcRotate180.OnClick = [this] { rotation_.plcRotate180_Click(); };
  plcMirrorHorizontal.OnClick = [this] { rotation_.plcMirrorHorizontal_Click(); };
  plcMirrorVertical.OnClick = [this] { rotation_.plcMirrorVertical_Click(); };
}

void frmImageNew::DressToolButtons() {
  using Icon = ToolIcons::Icon;
  // One row of the button table: the button, its icon, its tool tip number and its fallback tool
  // tip.
  struct Face {
    platform::PictureButton& button;
    Icon icon;
    int text;         // language text of the tool tip, 0 for none
    const char* own;  // the tool tip where the language file has none
  };
  const Face faces[] = {
      {CommandX, Icon::FormatMenu, 196, "Format wyświetlania"},
      {Picture4, Icon::TurnMenu, 197, "Obrót i odbicie obrazu"},
      {CommandGraph, Icon::MeasureMenu, 199, "Narzędzia pomiarowe"},
      {plcFullRes, Icon::FullRes, 173, "Obraz w pełnej rozdzielczości"},
      {plcBlind, Icon::Blind, 138, "Maskowanie obszaru"},
      {plcCine, Icon::Cine, 31, "Wyświetlanie w pętli (cine)"},
      {plcZoom, Icon::Zoom, 136, "Powiększenie"},
      {plcOptions, Icon::Options, 140, "Opcje obrazu"},
      {plcPrintDICOM, Icon::PrintDicom, 134, "Drukowanie na drukarce DICOM"},
      {plcSendViaDICOM, Icon::Options, 35, "Wysyłanie przez DICOM"},
      {plcOK, Icon::Exit, 40, "Zamknij okno obrazów"},
      {plcSer(0), Icon::Previous, 218, "Poprzednia seria"},
      {plcSer(1), Icon::Next, 217, "Następna seria"},
      {plcIMG(0), Icon::Previous, 220, "Poprzedni obraz"},
      {plcIMG(1), Icon::Next, 219, "Następny obraz"},
      {plcFrm(0), Icon::Previous, 222, "Poprzednia klatka"},
      {plcFrm(1), Icon::Next, 221, "Następna klatka"},
      {plcInvert, Icon::Invert, 139, "Inwersja obrazu (prawy przycisk - cała seria)"},
      {plcVOI, Icon::Lut, 155, "Tablica VOI LUT obrazu"},
      {CommandMPR, Icon::Mpr, 198, "Rekonstrukcje MPR"},
      {plcKeepWindow, Icon::KeepWindow, 33, "Kopiowanie ustawień wyświetlania"},
      {plcRotateLeft, Icon::RotateLeft, 110, "Obrót w lewo 90 stopni"},
      {plcRotateRight, Icon::RotateRight, 109, "Obrót w prawo 90 stopni"},
      {plcRotate180, Icon::Rotate180, 0, "Obrót o 180 stopni"},
      {plcMirrorHorizontal, Icon::MirrorHorizontal, 111, "Odbicie w poziomie"},
      {plcMirrorVertical, Icon::MirrorVertical, 112, "Odbicie w pionie"},
  };
  // The fallback tool tip is set first. A non-zero number then has `captions_` supply the language
  // text; `plcRotate180`, numbered 0, keeps only its fallback.
  for (const Face& face : faces) {
    face.button.SetPicture(ToolIcons::Of(face.icon));
    face.button.SetToolTipText(face.own);
    if (face.text != 0) captions_.ToolTip(face.button, face.text);
  }
  // The send button's table icon is replaced here, after the loop, with the main window's send
  // icon.
  plcSendViaDICOM.SetPicture(MainWindowIcons::Of(MainWindowIcons::Icon::Send));
  for (int i = 0; i < DisplayFormats::kFormats; ++i) {
    Command8(i).SetPicture(ToolIcons::Format(i));
    // Format tool tips come from the display formats' menu texts, not from the language file.
    Command8(i).SetToolTipText("Format " + DisplayFormats::MenuText(i));
  }
  // The same order as the table: fallback text first, language text second.
  lblSeria.SetToolTipText("Wskaźnik wyświetlanej serii");
  txtImageInfo.SetToolTipText("Wskaźnik wyświetlanego obrazu");
  captions_.ToolTip(lblSeria, 25);
  captions_.ToolTip(txtImageInfo, 26);
}

void frmImageNew::plcSendViaDICOM_Click() {
  if (FullResOn()) return;
  // Falls back to a built-in text when language text 64 is empty. A server name is appended with
  // ": ", or directly when the caption already ends in a space. Text "Node" and server "A" give
  // "Node: A"; "Node " gives "Node A".
  std::string caption = Text(64);
  if (caption.empty()) caption = "Bieżący węzeł DICOM";
  const std::string name = Config::CurrentServer();
  if (!name.empty()) caption += (caption.back() == ' ' ? "" : ": ") + name;
  mnuCurrServer.SetCaption(caption);
  PopupMenu(mnuSendDCM);
}

void frmImageNew::plcPrintDICOM_Click() { PopupMenu(mnuDICOMPrint); }

void frmImageNew::mnuSelectDCMServer_Click() {
  // The geometry is stored before the dialog opens. `Form_Activate` moves the window back to it
  // when the window is activated again.
  SaveGeometry();
  NodeDialogs::ChooseServer(*this);
}

void frmImageNew::mnuDCMMServer_Click() {
  SaveGeometry();
  NodeDialogs::ManageServers(*this);
}

void frmImageNew::SaveGeometry() {
  // Each value is rounded to the nearest whole number. A stored width or height of 0 means nothing
  // has been stored, and `Form_Activate` and `SetUp` then skip the restore.
  state_.lSavedTop = static_cast<int32_t>(std::nearbyint(Top()));
  state_.lSavedLeft = static_cast<int32_t>(std::nearbyint(Left()));
  state_.lSavedWidth = static_cast<int32_t>(std::nearbyint(Width()));
  state_.lSavedHeight = static_cast<int32_t>(std::nearbyint(Height()));
}

void frmImageNew::ApplyText(platform::Menu& menu, int number) {
  // Without a text seam, or with an empty text, the menu keeps the caption it has.
  if (!seams_.text) return;
  std::string text = seams_.text(number);
  if (!text.empty()) menu.SetCaption(text);
}

// --- start-up and close -------------------------------------------------------

void frmImageNew::ShowFramesAgain() { Use(seams_.navigation, noNavigation_).RunDeferred("SCRCHANGE"); }

void frmImageNew::Form_Load() {
  // The lifecycle is loaded with the temporary folder before anything else here.
  lifecycle_.Load(Config::TempDir());
  mnuDispOnImage.SetChecked(state_.bRefInCorner);
  mnuRefImage.SetChecked(state_.bShowReference);
  ckSetSort.SetChecked(state_.bSortReverse);
  mnuSortInBackOrder.SetChecked(state_.bSortReverse);
  // The scroll handling is installed with the same navigation object the bars report to.
  modImageNewScroll::Install(*this, Use(seams_.navigation, noNavigation_));
  try {
    SetIcoMenus();
    SetCaptions();
    // The window starts with one pane in display format 0.
    state_.SetPanesCount(1);
    formats_.ApplyDisplayFormat(0);
    SetBackColor(platform::colors::Black);
    // While the tag reads true, resizing queues no refresh of the panes.
    SetTag("True");
    if (settings_.PanelHidden()) toolPanel_.mnuHideGraphics_Click();
    SetTag("False");
    // The bars return to their first entry, and the reference image box is emptied.
    for (auto* bar : {&scrSeries, &scrImages, &scrFrames}) bar->SetValue(1);
    picReferenceImg.SetPicture(platform::Picture());
  } catch (const std::exception& failure) {
    // The tag is reset on failure as well. Left at "True", every later resize would skip queuing
    // the refresh.
    SetTag("False");
    platform::MsgBox(failure.what(), platform::OkOnly, "Form_Load");
  }
  // The view settings load even when the steps above failed, and the window then keeps its size at
  // 30, 30.
  viewSettings_.LoadViewSettings();
  Move(30, 30);
}

void frmImageNew::Load1(int32_t mode) {
  // `step` is passed by reference, so the message names the last step `Load1Steps` reached before
  // failing.
  int step = 0;
  try {
    Load1Steps(mode, step);
  } catch (const std::exception& failure) {
    platform::MsgBox(failure.what(), platform::OkOnly, "Load1/ iErr = " + std::to_string(step));
  }
  // Until the new entries are shown, a deferred word would render an image
  // of the last ones into the rebuilt display tree.
  state_.Deferred.SetEnabled(false);
}

namespace {
template <class F>
void Try(F&& statement) {
  // Wraps a statement so that a failure in it skips that statement alone.
  SettingText::SkipOnFailure(std::forward<F>(statement));
}
}  // namespace

void frmImageNew::Load1Steps(int32_t paneCount, int& step) {
  // The step numbers have gaps. They only mark how far an opening went, and appear in `Load1`'s
  // error message.
  step = 1;
  // Every opening starts without subtraction, before anything is rendered:
  // the next patient's grey runs are no angiography to subtract.
  subtraction_.SwitchOff();
  state_.PaneDCM(0).ChooseSecondWindow(false);
  step = 2;
  // A language chosen in the main window since the last opening shows now.
  SetCaptions();
  // DICOM printing starts switched off and hidden at each opening.
  mnuDICOMPrint.SetEnabled(false);
  plcPrintDICOM.SetEnabled(false);
  plcPrintDICOM.SetVisible(false);
  step = 5;
  mnuOrvaneFilm.SetVisible(false);
  mnudcms1.SetVisible(false);
  step = 7;
  // The pane count is set here so that pane 0's size can be read. It is set again after the view
  // settings, whose pane-count callback may have changed it.
  state_.SetPanesCount(paneCount);
  step = 8;
  // Pane 0's size is recorded before the other panes are shrunk to 150 and hidden.
  state_.lPaneHeight = static_cast<int32_t>(std::nearbyint(Picture1(0).Height()));
  state_.lPaneWidth = static_cast<int32_t>(std::nearbyint(Picture1(0).Width()));
  for (int i = 1; i < kPanes; ++i) {
    Picture1(i).Move(0, 0, 150, 150);
    Picture1(i).SetVisible(false);
  }
  step = 9;
  {
    // The display format and the filter reset render the active pane. The
    // entries still held are those of the last opening, while the display
    // tree was already rebuilt for the next: their windows would land in the
    // next entries' records. They stay for the counts below.
    auto kept = std::move(state_.Studies);
    state_.Studies.clear();
    viewSettings_.LoadViewSettings();
    state_.Studies = std::move(kept);
  }
  state_.SetPanesCount(paneCount);
  step = 10;
  // A maximised or minimised window keeps its state: a size given to it
  // would take it out of that state under some window managers.
  if (!MaximisedOrMinimised())
    Try([&] {
      if (state_.lSavedHeight > 0) SetHeight(state_.lSavedHeight);
      if (state_.lSavedWidth > 0) SetWidth(state_.lSavedWidth);
    });
  // The flag is cleared before the labels below are cleared.
  state_.isNotDispInfo = false;
  step = 11;
  const std::string fontName = Config::ImageFontName();
  for (int i = 0; i < kPanes; ++i) {
    for (PaneLabel label : {PaneLabel::Window, PaneLabel::TopRight, PaneLabel::BottomRight, PaneLabel::TopLeft,
                            PaneLabel::BottomLeft, PaneLabel::PosBottom, PaneLabel::PosLeft}) {
      // The font name is applied only when the configuration gives one. Every label's caption is
      // cleared either way, and only the window label takes the configured font size.
      if (!fontName.empty()) SetLabelFontName(i, label, fontName);
      SetLabelCaption(i, label, "");
    }
    SetLabelFontSize(i, PaneLabel::Window, static_cast<float>(Config::ImageFontSize()));
  }
  state_.bCineRunning = false;
  // The hourglass is switched on and the window repainted before the entries are read.
  SetBusy(true);
  Refresh();
  step = 13;
  mnuDICOMPrint.SetEnabled(false);
  plcPrintDICOM.SetEnabled(false);
  step = 14;
  LoadWindowSize();
  step = 15;
  ShowPatientCaption(SmallServices::PatientCaption(state_.sPatientName, state_.sPatientID));
  // The colour and black-and-white menu items are checked as opposites, following pane 0's forced
  // colour.
  const bool colour = Use<IPaneRenderer>(seams_.renderer, paneRenderer_).ForcedColour(0);
  mnuDColor.SetChecked(colour);
  mnuDBW.SetChecked(!colour);
  step = 16;
  auto& tree = state_.CWindowing();
  // `CurrentStudy` counts from 1. A number below 1 or past the end gives null. For example, with
  // two studies held, 0 and 3 both give null.
  auto study = [&]() -> std::shared_ptr<clstDICOMStudy> {
    const int32_t current = tree.CurrentStudy();
    if (current < 1 || current > static_cast<int32_t>(state_.Studies.size())) return nullptr;
    return state_.Studies[current - 1];
  };
  // With a series instance given, the series group is hidden and the matching series is made
  // current, and the image restarts at 1. The search stops at the smaller of `lSeriesCount` and
  // the study's series count. `lSeriesCount` still holds the value from before the reset further
  // down, and so does the maximum set just below.
  if (!state_.sSeriesInst.empty()) {
    ShowSeriesGroup(false);
    tree.CurrentSeries(1);
    if (auto shown = study()) {
      for (int32_t i = 1; i <= state_.lSeriesCount && i <= shown->SeriesCount(); ++i) {
        auto record = shown->SeriesRecord(i);
        if (record && record->SeriesRec() && record->SeriesRec()->SeriesInst == state_.sSeriesInst) {
          tree.CurrentSeries(i);
          state_.lCurrImage = 1;
          break;
        }
      }
    }
    Try([&] { scrSeries.SetMax(state_.lSeriesCount); });
  } else {
    // With no instance given, the whole series group shows, and the previous-series arrow hides
    // while the bar stands at 1.
    ShowSeriesGroup(true);
    if (scrSeries.Value() == 1) plcSer(0).SetVisible(false);
  }
  // From here every statement that fails is skipped.
  state_.lSeriesCount = 0;
  state_.lImagesCount = 0;
  Try([&] {
    auto shown = study();
    if (!shown || shown->SeriesCount() < 1) return;
    // An entry made on first access, before any study was opened, holds none.
    auto first = shown->SeriesRecord(1);
    if (shown->SeriesCount() == 1 && first->SeriesRec()->SeriesInst.empty() &&
        (first->ImagesCount() == 0 || first->ImageRecord(1)->ObjectFile.empty()))
      return;
    // Only the first series' image count is read here.
    state_.lSeriesCount = shown->SeriesCount();
    if (shown->SeriesCount() > 0) state_.lImagesCount = shown->SeriesRecord(1)->ImagesCount();
  });
  // The study and image numbers are raised to at least 1 before sorting and rendering use them.
  if (tree.CurrentStudy() < 1) tree.CurrentStudy(1);
  if (state_.lCurrImage < 1) state_.lCurrImage = 1;
  Try([&] { Use(seams_.navigation, noNavigation_).SortImages(state_.bSortReverse, 0); });
  step = 17;
  Try([&] {
    // Presets come from the modality of the first series that has a series record.
    auto shown = study();
    if (shown && shown->SeriesCount() > 0 && shown->SeriesRecord(1)->SeriesRec())
      Use<IPaneRenderer>(seams_.renderer, paneRenderer_).SetPresets(shown->SeriesRecord(1)->SeriesRec()->Modality);
  });
  Try([&] { Refresh(); });
  // The caption is kept in the state after the patient caption has been shown.
  state_.sCaption = Caption();
  Try([&] { scrSeries.SetMax(state_.lSeriesCount); });
  Try([&] { scrImages.SetMax(state_.lImagesCount); });
  // One series hides the series group. One image hides the image group. Any other image count, 0
  // included, shows the image group, and the previous-image arrow hides while the bar stands at 1.
  if (state_.lSeriesCount == 1) ShowSeriesGroup(false);
  if (state_.lImagesCount == 1) {
    ShowImageGroup(false);
  } else {
    ShowImageGroup(true);
    if (scrImages.Value() == 1) plcIMG(0).SetVisible(false);
  }
  Try([&] {
    // The series bar is only reset when no series instance chose the series above.
    if (state_.sSeriesInst.empty()) scrSeries.SetValue(1);
  });
  Try([&] { scrImages.SetValue(1); });
  Try([&] { scrFrames.SetValue(1); });
  // A large step of the frames bar moves 8 frames.
  Try([&] { scrFrames.SetLargeChange(8); });
  step = 18;
  auto& renderer = Use<IPaneRenderer>(seams_.renderer, paneRenderer_);
  Try([&] { LoadFilterList(); });
  Try([&] {
    // The list count sets the menu. Any table found also switches lookup tables on, but none found
    // does not switch them off.
    const int tables = lookupTables_.LoadLUTList();
    mnutLUT.SetEnabled(tables > 0);
    if (tables > 0) state_.bUseLUT = true;
  });
  Try([&] { mnutPAL.SetEnabled(lookupTables_.LoadPALList() > 0); });
}

// Shows or hides the series bar with its text, label and both arrows together.
void frmImageNew::ShowSeriesGroup(bool visible) {
  scrSeries.SetVisible(visible);
  lblSeria.SetVisible(visible);
  Label2.SetVisible(visible);
  plcSer(0).SetVisible(visible);
  plcSer(1).SetVisible(visible);
}

// Shows or hides the image bar with its text, sort box, label and both arrows together.
void frmImageNew::ShowImageGroup(bool visible) {
  scrImages.SetVisible(visible);
  txtImageInfo.SetVisible(visible);
  ckSetSort.SetVisible(visible);
  plcIMG(0).SetVisible(visible);
  plcIMG(1).SetVisible(visible);
  Label3.SetVisible(visible);
}

void frmImageNew::SetUp() {
  int step = 1;
  try {
    // One pane first, then the stored size is loaded into the state.
    state_.SetPanesCount(1);
    step = 4;
    LoadWindowSize();
    step = 5;
    // Raises the suppression of resize handling while the window is moved and sized.
    state_.iSuppressEvents = 1;
    step = 6;
    // The stored width is read before the moves, and that value is what is applied at the end.
    const int32_t width = state_.lSavedWidth;
    // Nothing stored yet: the window keeps its size. A maximised or
    // minimised one keeps its state, as when it is activated.
    if (width > 0 && state_.lSavedHeight > 0 && !MaximisedOrMinimised()) {
      Try([&] {
        SetLeft(state_.lSavedLeft);
        SetTop(state_.lSavedTop);
        SetHeight(state_.lSavedHeight);
      });
      // Only the last change of the window's size is laid out.
      state_.iSuppressEvents = 2;
      state_.lSavedWidth = width;
      Try([&] { SetWidth(width); });
    }
  } catch (const std::exception& failure) {
    platform::MsgBox(std::string(failure.what()) + " at iErr = " + std::to_string(step), platform::OkOnly, "SetUp");
  }
  // Suppression ends after a failure too. Pending events then run with it off.
  state_.iSuppressEvents = 0;
  platform::DoEvents();
}

// A renderer seam, when given, stands for the window's own filters.
void frmImageNew::ResetFilter() {
  // When a renderer seam is given, its filters are used and the window's own `filters_` are not
  // touched.
  if (seams_.renderer != nullptr)
    seams_.renderer->ResetFilter();
  else
    filters_.ResetFilter();
}

void frmImageNew::LoadFilterList() {
  if (seams_.renderer != nullptr)
    seams_.renderer->LoadFilterList();
  else
    filters_.LoadFilterList();
}

// Passes the text to the shared service.
std::string frmImageNew::RemovePchars(const std::string& text) const { return SmallServices::RemovePchars(text); }

void frmImageNew::OpenIconMenu(IcoMenu& menu, const platform::Control* button, int32_t marked,
                               platform::Color colour) {
  // The geometry is stored because the window is put back to it once the menu closes.
  state_.lSavedHeight = static_cast<int32_t>(std::nearbyint(Height()));
  state_.lSavedTop = static_cast<int32_t>(std::nearbyint(Top()));
  state_.lSavedLeft = static_cast<int32_t>(std::nearbyint(Left()));
  state_.lSavedWidth = static_cast<int32_t>(std::nearbyint(Width()));
  int32_t left = -1;
  int32_t top = -1;
  if (button != nullptr) {
    // The button's own place on the screen: the window's frame, title and
    // menu bar differ from one desktop to another.
    left = static_cast<int32_t>(std::nearbyint(button->ScreenLeft() + button->Width()));
    top = static_cast<int32_t>(std::nearbyint(button->ScreenTop() + button->Height()));
  }
  menu.ShowMenu(left, top, 0, marked, colour);
  // A maximised or minimised window is not moved back.
  if (!MaximisedOrMinimised()) Move(state_.lSavedLeft, state_.lSavedTop, state_.lSavedWidth, state_.lSavedHeight);
}

void frmImageNew::SetIcoMenus() {
  using Icon = ToolIcons::Icon;
  // Each item shows the picture of the button that does the same.
  for (int p = 0; p < DisplayFormats::kFormats; ++p) {
    // Menu positions and format numbers can differ. Position `p` shows the text of the format it
    // stands for, with the icon of that format's button.
    const int format = DisplayFormats::MenuPositionToFormat(p);
    SelectionMenu.SetItem(p, DisplayFormats::MenuText(format),
                          ToolIcons::Format(DisplayFormats::MenuIconButton(format)), "");
  }
  const std::pair<const char*, Icon> turns[] = {{"Obrót w lewo 90 stopni", Icon::RotateLeft},
                                                {"Obrót w prawo 90 stopni", Icon::RotateRight},
                                                {"Obrót o 180 stopni", Icon::Rotate180},
                                                {"Odbicie w pionie", Icon::MirrorVertical},
                                                {"Odbicie w poziomie", Icon::MirrorHorizontal}};
  // Item `k` of this menu goes to `RotateOrMirror(k)`. Here vertical mirroring comes before
  // horizontal, while among the buttons horizontal comes first.
  for (int k = 0; k < 5; ++k) SelRotMenu.SetItem(k, turns[k].first, ToolIcons::Of(turns[k].second), "");
  // The graphic tools have the language texts 239 to 248, given again at
  // every opening; the two histogram items have no button of their own.
  struct Tool {
    const char* own;
    std::optional<Icon> icon;
  };
  const Tool tools[] = {{"Przesuń pomiary", Icon::MoveGraphics},
                        {"Kursor", Icon::Cursor},
                        {"Odległość", Icon::Line},
                        {"Obszar (ROI)", Icon::Roi},
                        {"Kąt", Icon::Angle},
                        {"Histogram lub profil linii", std::nullopt},
                        {"Profil linii do pliku", std::nullopt},
                        {"Usuń pomiar", Icon::RemoveGraphic},
                        {"Usuń wszystkie pomiary", Icon::RemoveGraphic},
                        {"Wyłącz narzędzia pomiarowe", Icon::UnsetGraphics}};
  captions_.Forget(&SelGraphMenu);
  for (int k = 0; k < 10; ++k) {
    // An item without a button icon gets an empty picture.
    const platform::Picture icon = tools[k].icon ? ToolIcons::Of(*tools[k].icon) : platform::Picture();
    // Item `k` takes language text 239 + `k`, with `own` as its fallback. Item 5, the histogram
    // item, uses text 244.
    captions_.Text(
        239 + k, tools[k].own,
        [this, k, icon](const std::string& text) { SelGraphMenu.SetItem(k, text, icon, ""); }, &SelGraphMenu);
  }
}

void frmImageNew::Form_Activate() {
  // The geometry stored before a menu or dialog is restored only for a normal window and only once
  // something has been stored.
  if (!MaximisedOrMinimised() && state_.lSavedWidth > 0 && state_.lSavedHeight > 0)
    Move(state_.lSavedLeft, state_.lSavedTop, state_.lSavedWidth, state_.lSavedHeight);
  const int32_t study = state_.CWindowing().CurrentStudy();
  // Presets follow the first series of the current study. An out-of-range study number, a null
  // study or an empty study changes nothing.
  if (study >= 1 && static_cast<int32_t>(state_.Studies.size()) >= study && state_.Studies[study - 1] &&
      state_.Studies[study - 1]->SeriesCount() > 0) {
    auto series = state_.Studies[study - 1]->SeriesRecord(1)->SeriesRec();
    if (series) Use<IPaneRenderer>(seams_.renderer, paneRenderer_).SetPresets(series->Modality);
  }
}

void frmImageNew::SaveWindowSize(const std::string& application) {
  // The size goes to the settings of the named application, not to `settings_`.
  ImageWindowSettings(application).SaveWindowSize(Top(), Left(), Height(), Width());
}

void frmImageNew::CleanUp() {
  // Releases the pictures, closes the lifecycle and stops the deferred timer. It runs on unload,
  // on OK and in the destructor, so it may run more than once.
  picReferenceImg.SetPicture(platform::Picture());
  lifecycle_.Close();
  tmrRunDelay.SetEnabled(false);
  for (int i = 0; i < kPanes; ++i) Picture1(i).SetPicture(platform::Picture());
}

void frmImageNew::plcOK_Click() {
  try {
    // The settings save gets a callback that stores the window's size. The window is then only
    // hidden, not unloaded.
    viewSettings_.SaveViewSettings([this] { settings_.SaveWindowSize(Top(), Left(), Height(), Width()); });
  } catch (const std::exception&) {
    // What is not stored yet stays as it was; closing goes on.
  }
  CleanUp();
  Hide();
}

void frmImageNew::mnuInfo_Click() {
  // Here the values are cut toward zero, where `SaveGeometry` rounds.
  state_.lSavedTop = static_cast<int32_t>(Top());
  state_.lSavedLeft = static_cast<int32_t>(Left());
  state_.lSavedWidth = static_cast<int32_t>(Width());
  state_.lSavedHeight = static_cast<int32_t>(Height());
  // The information window is shown with this window as its owner, and unloaded once
  // `ShowInformation` returns.
  frmSplashDAT1 info;
  info.ShowInformation(this);
  info.Unload();
}

void frmImageNew::ShowPatientCaption(const std::string& caption) {
  // The patient caption is kept even while it is hidden, so turning patient data on again shows it
  // without reading it anew.
  patientCaption_ = caption;
  SetCaption(mnuOffPatData.Checked() ? std::string("KavrinLite") : caption);
}

void frmImageNew::mnuOffPatData_Click() {
  mnuOffPatData.SetChecked(!mnuOffPatData.Checked());
  ShowPatientCaption(patientCaption_);
  auto& overlay = Use(seams_.overlay, noOverlay_);
  // The info table is reloaded for the active pane. The flag is cleared before each `PutInfo`, so
  // each call writes its texts afresh: the active pane first, then every pane.
  overlay.LoadInfo2Tbl(state_.iActivePane);
  SetBusy(true);
  state_.isLoadedInfo = false;
  overlay.PutInfo(state_.iActivePane);
  for (int i = 0; i < kPanes; ++i) {
    state_.isLoadedInfo = false;
    overlay.PutInfo(i);
  }
  SetBusy(false);
}

void frmImageNew::mnuDispDinv_Click() {
  // Ignored in full-resolution mode. Otherwise it toggles the item, leaves blind mode and makes
  // sure the frame number is at least 1.
  if (fullRes_.IsOn()) return;
  mnuDispDinv.SetChecked(!mnuDispDinv.Checked());
  state_.bBlindMode = false;
  SetBusy(true);
  if (state_.lCurrFrame < 1) state_.lCurrFrame = 1;
  const int pane = state_.iActivePane;
  try {
    clsWin& record = paneRenderer_.PaneWin(pane);
    // A gamma of 0 is taken as 1.0 before the window is applied again to the active pane.
    if (record.Gamma == 0) record.Gamma = 1.0;
    paneRenderer_.ApplyWindow(pane, true);
  } catch (const std::exception&) {
    // A pane without a record keeps its picture; its texts still change colour.
  }
  // The texts are put again whether or not the pane's picture changed.
  state_.isLoadedInfo = false;
  Use(seams_.overlay, noOverlay_).PutInfo(pane);
  SetBusy(false);
  FocusSeriesBarIfShown();
}

void frmImageNew::CommandMPR_Click() {
  // A language file without the text must not leave the box empty.
  const std::string text = Text(kMprText);
  platform::MsgBox(text.empty() ? kMprOwnText : text, platform::OkOnly);
}

// --- panes and mouse -----------------------------------------------------------

void frmImageNew::PaneMouseDown(int pane, int button, int shift, float x, float y) {
  // Full-resolution mode takes the mouse first. Only when it reports the event unhandled do the
  // measuring tools get it. The same holds for move and up below.
  if (fullRes_.MouseDown(pane, button, shift, x, y)) return;
  Use(seams_.tools, noTools_).MouseDown(pane, button, shift, x, y);
}

void frmImageNew::PaneMouseMove(int pane, int button, int shift, float x, float y) {
  if (fullRes_.MouseMove(pane, button, shift, x, y)) return;
  Use(seams_.tools, noTools_).MouseMove(pane, button, shift, x, y);
}

void frmImageNew::PaneMouseUp(int pane, int button, int shift, float x, float y) {
  if (fullRes_.MouseUp(pane, button, shift, x, y)) return;
  Use(seams_.tools, noTools_).MouseUp(pane, button, shift, x, y);
}

// --- IImageWindowView ----------------------------------------------------------

void frmImageNew::SetOuterSize(double width, double height) {
  // Only a dimension that differs is set, so an unchanged one raises no resize.
  if (width != Width()) SetWidth(width);
  if (height != Height()) SetHeight(height);
}

// Any state other than normal counts, maximised and minimised alike.
bool frmImageNew::MaximisedOrMinimised() const { return WindowState() != platform::WindowState::Normal; }
int frmImageNew::TwipsPerPixelX() const { return platform::Screen::TwipsPerPixelX(); }
int frmImageNew::TwipsPerPixelY() const { return platform::Screen::TwipsPerPixelY(); }

void frmImageNew::SetBusy(bool busy) {
  // The hourglass and the default pointer are set for the whole screen, not just this window.
  platform::Screen::SetMousePointer(busy ? platform::MousePointer::Hourglass : platform::MousePointer::Default);
}

void frmImageNew::DoEvents() { platform::DoEvents(); }

void frmImageNew::PlaceRefImage() { Use<IPaneRenderer>(seams_.renderer, paneRenderer_).PlaceRefImage(); }

void frmImageNew::LeaveMeasuringTools() {
  // The tools are reset, unset and cleared in that order, and the pointer returns to the default.
  auto& tools = Use(seams_.tools, noTools_);
  tools.ResetGraphicsTools();
  tools.UnsetGraphics();
  tools.ClearAllGraphics();
  SetMousePointer(platform::MousePointer::Default);
}

PaneRect frmImageNew::Pane(int pane) const {
  const auto& p = Picture1(pane);
  return {p.Left(), p.Top(), p.Width(), p.Height()};
}

// Measurements belong to their image: each new picture of it shows them.
void frmImageNew::SetPanePicture(int pane, const platform::Picture& picture) {
  Picture1(pane).SetPicture(picture);
  // The measurements drawn are those of image `lCurrImage` + `pane`. With image 5 current, pane 2
  // shows the measurements of image 7. An empty picture redraws none.
  if (!picture.IsEmpty()) maskingTools_.RedrawMeasurements(pane, state_.lCurrImage + pane);
}

// A pane cannot take a negative size; it keeps the one it has.
void frmImageNew::SetPaneWidth(int pane, double width) {
  if (width >= 0) Picture1(pane).SetWidth(width);
}

void frmImageNew::SetPaneHeight(int pane, double height) {
  if (height >= 0) Picture1(pane).SetHeight(height);
}

int frmImageNew::PaneScaleWidthPixels(int pane) const {
  // Scale units are twips, so dividing by twips per pixel gives pixels, cut toward zero. A pane
  // 3000 wide at 15 twips per pixel is 200.
  return static_cast<int>(Picture1(pane).ScaleWidth() / TwipsPerPixelX());
}

int frmImageNew::PaneScaleHeightPixels(int pane) const {
  return static_cast<int>(Picture1(pane).ScaleHeight() / TwipsPerPixelY());
}

void frmImageNew::SetPaneLabelsVisible(int pane, bool visible) {
  // Covers all seven label arrays of the pane.
  for (auto* labels : {&labCW, &lblInfoTL, &lblInfoTR, &lblInfoBL, &lblInfoBR, &lblInfoPosL, &lblInfoPosB})
    (*labels)(pane).SetVisible(visible);
}

void frmImageNew::ClearPaneLabels(int pane) {
  for (auto* labels : {&labCW, &lblInfoTL, &lblInfoTR, &lblInfoBL, &lblInfoBR, &lblInfoPosL, &lblInfoPosB})
    (*labels)(pane).SetCaption("");
}

void frmImageNew::PlaceInfoLabels(int pane, bool show) { cornerLabels_.PlaceInfoLabels(pane, show); }
void frmImageNew::DrawScale(int pane) { ruler_.DrawScale(pane); }
void frmImageNew::HideScale(int pane) { ruler_.HideScale(pane); }
void frmImageNew::DrawPaneFrame(int pane, bool hide) { cornerLabels_.DrawPaneFrame(pane, hide); }

// --- IPaneChromeView -------------------------------------------------------------

platform::Label& frmImageNew::LabelOf(int pane, PaneLabel label) {
  // The non-const form calls the const one, so the label choice is written only once.
  return const_cast<platform::Label&>(static_cast<const frmImageNew*>(this)->LabelOf(pane, label));
}

const platform::Label& frmImageNew::LabelOf(int pane, PaneLabel label) const {
  switch (label) {
    case PaneLabel::TopLeft: return lblInfoTL(pane);
    case PaneLabel::TopRight: return lblInfoTR(pane);
    case PaneLabel::BottomLeft: return lblInfoBL(pane);
    case PaneLabel::BottomRight: return lblInfoBR(pane);
    case PaneLabel::Window: return labCW(pane);
    case PaneLabel::PosLeft: return lblInfoPosL(pane);
    // `PosBottom`, and any value not listed, gives the bottom position label.
    case PaneLabel::PosBottom: break;
  }
  return lblInfoPosB(pane);
}

PaneRect frmImageNew::Label(int pane, PaneLabel label) const {
  const auto& l = LabelOf(pane, label);
  return {l.Left(), l.Top(), l.Width(), l.Height()};
}

void frmImageNew::MoveLabel(int pane, PaneLabel label, double left, double top) {
  auto& l = LabelOf(pane, label);
  l.SetLeft(left);
  l.SetTop(top);
}

float frmImageNew::LabelFontSize(int pane, PaneLabel label) const { return LabelOf(pane, label).FontSize(); }
void frmImageNew::SetLabelFontSize(int pane, PaneLabel label, float points) {
  LabelOf(pane, label).SetFontSize(points);
}
void frmImageNew::SetLabelFontName(int pane, PaneLabel label, const std::string& name) {
  LabelOf(pane, label).SetFontName(name);
}
std::string frmImageNew::LabelCaption(int pane, PaneLabel label) const { return LabelOf(pane, label).Caption(); }
std::vector<double> frmImageNew::LabelLineWidths(int pane, PaneLabel label) const {
  return LabelOf(pane, label).LineWidths();
}
void frmImageNew::SetLabelCaption(int pane, PaneLabel label, const std::string& caption) {
  LabelOf(pane, label).SetCaption(caption);
}
bool frmImageNew::LabelVisible(int pane, PaneLabel label) const { return LabelOf(pane, label).Visible(); }
void frmImageNew::SetLabelVisible(int pane, PaneLabel label, bool visible) {
  LabelOf(pane, label).SetVisible(visible);
}
void frmImageNew::SetLabelColor(int pane, PaneLabel label, int32_t colour) {
  LabelOf(pane, label).SetForeColor(static_cast<platform::Color>(colour));
}
void frmImageNew::RepaintLabel(int pane, PaneLabel label) { LabelOf(pane, label).Refresh(); }

void frmImageNew::SetFrameLine(int line, double x1, double y1, double x2, double y2) {
  lround(line).SetPoints(x1, y1, x2, y2);
}

void frmImageNew::SetFrameLineVisible(int line, bool visible) {
  lround(line).SetVisible(visible);
  if (!visible) return;
  // A line being shown is brought in front of the controls.
  lround(line).ZOrder(0);
  // The dropped-down navigation frame stays in front of the panes' frame.
  if (Frame1.Visible() && !Picture3.Visible()) Frame1.ZOrder(0);
}

void frmImageNew::SetScaleLine(int line, double x1, double y1, double x2, double y2) {
  // The colour is set again with each placement, before the points.
  lScale(line).SetBorderColor(platform::colors::White);
  lScale(line).SetPoints(x1, y1, x2, y2);
}

void frmImageNew::SetScaleLineVisible(int line, bool visible) { lScale(line).SetVisible(visible); }

platform::Menu& frmImageNew::MenuOf(ChromeMenu item) {
  return const_cast<platform::Menu&>(static_cast<const frmImageNew*>(this)->MenuOf(item));
}

const platform::Menu& frmImageNew::MenuOf(ChromeMenu item) const {
  switch (item) {
    // Menus are chosen the same way as labels. `PALList`, and any value not listed, gives the
    // palette menu.
    case ChromeMenu::OffData: return mnuOFFData;
    case ChromeMenu::OffPatData: return mnuOffPatData;
    case ChromeMenu::DispDinv: return mnuDispDinv;
    case ChromeMenu::RefImage: return mnuRefImage;
    case ChromeMenu::NoLUT: return mnuNoLUT;
    case ChromeMenu::DColor: return mnuDColor;
    case ChromeMenu::DBW: return mnuDBW;
    case ChromeMenu::LUTList: return mnutLUT;
    case ChromeMenu::PALList: break;
  }
  return mnutPAL;
}

bool frmImageNew::MenuChecked(ChromeMenu item) const { return MenuOf(item).Checked(); }
void frmImageNew::SetMenuChecked(ChromeMenu item, bool checked) { MenuOf(item).SetChecked(checked); }
void frmImageNew::SetMenuEnabled(ChromeMenu item, bool enabled) { MenuOf(item).SetEnabled(enabled); }

void frmImageNew::SetFormatButtonGreen(int index, bool green) {
  // An index outside the loaded buttons is ignored.
  if (Command8.Exists(index)) Command8(index).SetBackColor(green ? platform::colors::Green : platform::colors::ButtonFace);
}

int frmImageNew::GreenFormatButton() const {
  // Returns the first green button, or -1 when none is green.
  for (int i = 0; i < DisplayFormats::kFormats; ++i)
    if (Command8(i).BackColor() == platform::colors::Green) return i;
  return -1;
}

platform::ScrollBar& frmImageNew::BarOf(NavBar bar) {
  // Any value other than images or series gives the frames bar.
  return bar == NavBar::Images ? scrImages : bar == NavBar::Series ? scrSeries : scrFrames;
}

const platform::ScrollBar& frmImageNew::BarOf(NavBar bar) const {
  return bar == NavBar::Images ? scrImages : bar == NavBar::Series ? scrSeries : scrFrames;
}

ScrollPosition frmImageNew::Bar(NavBar bar) const {
  const auto& b = BarOf(bar);
  return {b.Value(), b.Min(), b.Max()};
}

void frmImageNew::SetBarValue(NavBar bar, int value) { BarOf(bar).SetValue(value); }
void frmImageNew::SetBarLargeChange(NavBar bar, int change) { BarOf(bar).SetLargeChange(change); }

void frmImageNew::SetNavigationArrows(bool nextFrame, bool prevFrame, bool nextImage, bool prevImage,
                                      bool nextSeries, bool prevSeries) {
  plcFrm(1).SetVisible(nextFrame);
  plcFrm(0).SetVisible(prevFrame);
  plcIMG(1).SetVisible(nextImage);
  plcIMG(0).SetVisible(prevImage);
  plcSer(1).SetVisible(nextSeries);
  plcSer(0).SetVisible(prevSeries);
}

void frmImageNew::FocusSeriesBar() {
  // The bar sits in the navigation frame, which is often hidden.
  if (IsLoaded() && scrSeries.CanTakeFocus()) scrSeries.SetFocus();
}

void frmImageNew::SetStatusText(int textNumber) {
  // Text 0, or no text seam, empties the status text.
  lblInfo.SetCaption(textNumber != 0 && seams_.text ? seams_.text(textNumber) : std::string());
}

// --- IPaneRenderView ------------------------------------------------------------

platform::Picture frmImageNew::ShownPicture(int pane) const {
  // A negative pane stands for the reference image.
  return pane < 0 ? picReferenceImg.Picture() : Picture1(pane).Picture();
}

void frmImageNew::ShowPicture(int pane, const platform::Picture& picture) {
  platform::PictureBox& box = pane < 0 ? picReferenceImg : Picture1(pane);
  // The box is refreshed at once so the new picture shows without waiting for a paint.
  box.SetPicture(picture);
  box.Refresh();
}

void frmImageNew::SetWindowLabel(int pane, const std::string& caption) {
  // The window label takes the top-left label's font, and stays hidden while `mnuOFFData` is
  // checked.
  labCW(pane).SetFont(lblInfoTL(pane).Font());
  labCW(pane).SetCaption(caption);
  labCW(pane).SetVisible(!mnuOFFData.Checked());
}

// `FreeArea` computes both dimensions. Each of the two calls keeps only one.
int frmImageNew::ImageAreaWidth() const {
  int32_t width = 0;
  int32_t height = 0;
  layout_.FreeArea(width, height);
  return width;
}
int frmImageNew::ImageAreaHeight() const {
  int32_t width = 0;
  int32_t height = 0;
  layout_.FreeArea(width, height);
  return height;
}

void frmImageNew::SetFrameControls(bool show, int frames, int largeChange) {
  // The large step is set even when the frame controls are not shown.
  scrFrames.SetLargeChange(largeChange);
  if (!show) return;
  for (int i = 0; i < 2; ++i) plcFrm(i).SetVisible(true);
  scrFrames.SetVisible(true);
  txtFrameInfo.SetVisible(true);
  Label4.SetVisible(true);
  // The maximum is set before the counter text is built, so the counter shows the current frame
  // out of `frames`.
  scrFrames.SetMax(frames);
  // The counter reads as a frame change writes it, from the first picture on.
  txtFrameInfo.SetText(SeriesNavigation::FrameCounter([this](int number) { return Text(number); }, scrFrames.Value(),
                                                      scrFrames.Max()));
}

void frmImageNew::HideFrameControls(int imagesLargeChange) {
  // Frames hidden: the frames bar returns to 1 of 1. The value is set before the maximum, so the
  // value never exceeds it.
  scrImages.SetLargeChange(imagesLargeChange);
  for (int i = 0; i < 2; ++i) plcFrm(i).SetVisible(false);
  scrFrames.SetVisible(false);
  txtFrameInfo.SetVisible(false);
  Label4.SetVisible(false);
  scrFrames.SetValue(1);
  scrFrames.SetMax(1);
}

void frmImageNew::SetRunDelay(bool enabled, int intervalMs) {
  // A zero or negative interval leaves the timer's interval as it is.
  if (intervalMs > 0) tmrRunDelay.SetInterval(intervalMs);
  tmrRunDelay.SetEnabled(enabled);
}

void frmImageNew::LayoutPane(int pane, bool showLabels) {
  // The pane is laid out first, then its corner labels are placed for its new size.
  layout_.LayoutPanes(pane, true, showLabels);
  PlaceInfoLabels(pane, showLabels);
}

void frmImageNew::FillInfoTables(int pane) { Use(seams_.overlay, noOverlay_).LoadInfo2Tbl(pane); }
void frmImageNew::ResetInfoTables() { Use(seams_.overlay, noOverlay_).ResetInfoTables(); }
void frmImageNew::PutInfo(int pane) { Use(seams_.overlay, noOverlay_).PutInfo(pane); }

void frmImageNew::FatalBitmapFailure(const std::string& tempDir) {
  platform::MsgBox(Text(306) + "\r\n" + tempDir + "\r\n" + Text(307), platform::OkOnly);
  // `std::_Exit` ends the process at once, without running destructors or exit handlers. The
  // message is the last thing shown.
  std::_Exit(1);
}

void frmImageNew::RefillPanes(bool frames, int32_t& fromFrame) {
  // `fromFrame` goes through to navigation, which can change it for the caller.
  Use(seams_.navigation, noNavigation_).PutNextImages(frames, fromFrame, true);
}

void frmImageNew::CheckDisplayMode(bool colour) {
  // The two display-mode items are always checked as opposites.
  mnuDBW.SetChecked(!colour);
  mnuDColor.SetChecked(colour);
}

void frmImageNew::FocusSeriesBarIfShown() {
  // Focus moves only when the series bar is visible.
  if (SeriesBarVisible()) FocusSeriesBar();
}

}  // namespace viewer
