#include "frmImageNew.h"

#include <cstdlib>

#include <platform/Application.h>
#include <platform/Color.h>
#include <platform/Screen.h>
#include <platform/Services.h>

#include "Config.h"

namespace viewer {



namespace {
constexpr double kStripHeight = 600;
constexpr double kFormatButtonSize = 360;
constexpr double kLabelHeight = 240;

template <class T>
T& Use(T* given, T& fallback) {
  return given != nullptr ? *given : fallback;
}
}  // namespace

frmImageNew::frmImageNew(ImageWindowSeams seams, ImageWindowSettings settings)
    : seams_(std::move(seams)),
      settings_(std::move(settings)),
      paneRenderer_(state_, static_cast<IPaneRenderView&>(*this)),
      layout_(state_, *this, Use(seams_.tools, noTools_), Use<IPaneRenderer>(seams_.renderer, paneRenderer_)),
      formats_(state_, *this, layout_, Use<IPaneRenderer>(seams_.renderer, paneRenderer_), Use(seams_.navigation, noNavigation_),
               Use(seams_.overlay, noOverlay_), Use(seams_.tools, noTools_)),
      toolPanel_(state_, *this, layout_, formats_, Use<IPaneRenderer>(seams_.renderer, paneRenderer_), settings_),
      fullRes_(state_, *this, layout_, Use<IPaneRenderer>(seams_.renderer, paneRenderer_), Use(seams_.overlay, noOverlay_)),
      keyboard_(state_, *this, fullRes_, Use(seams_.navigation, noNavigation_), Use(seams_.tools, noTools_),
                Use(seams_.overlay, noOverlay_), Use(seams_.output, noOutput_), [this] { plcOK_Click(); }),
      lifecycle_(state_, settings_) {
  BuildControls();
  WireHandlers();
}

frmImageNew::~frmImageNew() {
  // The end of the program closes the window too: its files go with it.
  try {
    CleanUp();
  } catch (...) {
  }
}

void frmImageNew::BuildControls() {
  SetCaption("KavrinLite");
  SetKeyPreview(true);
  Move(30, 30, 12000, 9000);
  SelectionMenu.SetVisible(false);
  for (int p = 0; p < DisplayFormats::kFormats; ++p)
    SelectionItems.Load(p, SelectionMenu, DisplayFormats::MenuText(DisplayFormats::MenuPositionToFormat(p)));

  picMenu.Move(0, 0, 30000, kStripHeight);
  picMenu.SetBorderStyle(false);
  for (int i = 0; i < DisplayFormats::kFormats; ++i) {
    auto& button = Command8.Load(i, picMenu);
    button.Move(60 + i * (kFormatButtonSize + 30), 120, kFormatButtonSize, kFormatButtonSize);
    button.SetBackColor(platform::colors::ButtonFace);
  }
  double x = 60 + DisplayFormats::kFormats * (kFormatButtonSize + 30) + 60;
  for (platform::PictureButton* b : {&CommandX, &plcFullRes, &plcBlind, &plcCine, &plcZoom, &plcOptions, &plcOK}) {
    b->Move(x, 120, kFormatButtonSize, kFormatButtonSize);
    x += kFormatButtonSize + 30;
  }
  for (auto* arrows : {&plcFrm, &plcIMG, &plcSer}) {
    for (int i = 0; i < 2; ++i) {
      auto& b = arrows->Load(i, picMenu);
      b.Move(x, 120, 240, kFormatButtonSize);
      b.SetVisible(false);
      x += 270;
    }
  }
  lblInfo.Move(x + 60, 180, 3000, kLabelHeight);
  txtZoom.Move(x + 3120, 120, 720, kFormatButtonSize);

  Picture3.Move(0, kStripHeight, ToolPanel::kPanelWidth, 8000);
  Picture3.SetBorderStyle(false);
  CommandMPR.Move(120, 3600, kFormatButtonSize, kFormatButtonSize);
  Frame1.Move(0, kStripHeight, ToolPanel::kPanelWidth, 1500);
  Frame1.SetBorderStyle(false);
  scrSeries.Move(120, 120, 3000, 255);
  scrImages.Move(120, 540, 3000, 255);
  scrFrames.Move(120, 960, 3000, 255);
  for (auto* bar : {&scrSeries, &scrImages, &scrFrames}) {
    bar->SetMin(1);
    bar->SetMax(1);
  }

  for (int i = 0; i < kPanes; ++i) {
    auto& pane = Picture1.Load(i, *this);
    pane.SetBorderStyle(false);
    pane.SetBackColor(platform::colors::Black);
    pane.SetVisible(i == 0);
    pane.Move(ToolPanel::kPanelWidth + 90, kStripHeight + 30, 1500, 1500);
    for (auto* labels : {&labCW, &lblInfoTL, &lblInfoTR, &lblInfoBL, &lblInfoBR, &lblInfoPosL, &lblInfoPosB}) {
      auto& label = labels->Load(i, pane);
      label.SetTransparent(true);
      label.SetForeColor(platform::colors::Yellow);
      label.Move(0, 0, 1200, kLabelHeight);
    }
  }
  for (int i = 0; i < 4; ++i) {
    auto& line = lround.Load(i, *this);
    line.SetBorderColor(platform::colors::Red);
    line.SetVisible(false);
  }
  picReferenceImg.SetVisible(false);
  picReferenceImg.Move(60, 6000, 1500, 1500);
}

void frmImageNew::WireHandlers() {
  OnLoad = [this] { Form_Load(); };
  OnActivate = [this] { Form_Activate(); };
  OnResize = [this] { Form_Resize(); };
  OnKeyDown = [this](int& key, int shift) { Form_KeyDown(key, shift); };
  OnUnload = [this](int&) { CleanUp(); };
  OnMouseWheel = [this](int delta, int shift, float, float) {
    if (!Config::ScrollMouse()) return;
    const int step = (shift & platform::CtrlKey) != 0 ? -99999 : (shift & platform::ShiftKey) != 0 ? 10 : 1;
    auto& navigation = Use(seams_.navigation, noNavigation_);
    if (delta >= 0)
      navigation.ScrollUp(step);
    else
      navigation.ScrollDown(step);
  };

  plcOK.OnClick = [this] { plcOK_Click(); };
  mnuExit.OnClick = [this] { mnuExit_Click(); };
  mnuInfo.OnClick = [this] { mnuInfo_Click(); };
  mnuOffPatData.OnClick = [this] { mnuOffPatData_Click(); };
  CommandMPR.OnClick = [this] { CommandMPR_Click(); };
  mnuHideGraphics.OnClick = [this] { mnuHideGraphics_Click(); };
  mnuHide.OnClick = [this] { mnuHide_Click(); };
  mnuHelp.OnClick = [this] { Use(seams_.output, noOutput_).ShowHelp(); };
  plcFullRes.OnClick = [this] { plcFullRes_Click(); };
  Command8.Wire([this](int i, platform::PictureButton& b) { b.OnClick = [this, i] { Command8_Click(i); }; });
  SelectionItems.Wire([this](int p, platform::Menu& m) { m.OnClick = [this, p] { SelectionMenu_Click(p); }; });
  CommandX.OnClick = [this] {
    PopupMenu(SelectionMenu, CommandX.Left(), CommandX.Top() + CommandX.Height(),
              &SelectionItems(formats_.SetFormatButtons()));
  };
  mnuDispForm.OnClick = [this] { PopupMenu(SelectionMenu, -1, -1, &SelectionItems(formats_.SetFormatButtons())); };
  plcBlind.OnClick = [this] {
    if (!fullRes_.IsOn()) Use(seams_.tools, noTools_).ToggleBlind();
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
  });

  state_.Deferred.OnTimerChange = [this](bool enabled, int interval) {
    tmrRunDelay.SetInterval(interval);
    tmrRunDelay.SetEnabled(enabled);
  };
  tmrRunDelay.OnTimer = [this] {
    auto& navigation = Use(seams_.navigation, noNavigation_);
    state_.Deferred.Tick([&navigation](const std::string& word) { navigation.RunDeferred(word); });
  };
}

void frmImageNew::ApplyText(platform::Menu& menu, int number) {
  if (!seams_.text) return;
  std::string text = seams_.text(number);
  if (!text.empty()) menu.SetCaption(text);
}

// --- start-up and close -------------------------------------------------------

void frmImageNew::Form_Load() {
  lifecycle_.Load(Config::TempDir());
  mnuDispOnImage.SetChecked(state_.bRefInCorner);
  mnuRefImage.SetChecked(state_.bShowReference);
  mnuSortInBackOrder.SetChecked(state_.bSortReverse);
  try {
    state_.SetPanesCount(1);
    formats_.ApplyDisplayFormat(0);
    SetBackColor(platform::colors::Black);
    // While the tag reads true, resizing queues no refresh of the panes.
    SetTag("True");
    if (settings_.PanelHidden()) toolPanel_.mnuHideGraphics_Click();
    SetTag("False");
    for (auto* bar : {&scrSeries, &scrImages, &scrFrames}) bar->SetValue(1);
    picReferenceImg.SetPicture(platform::Picture());
  } catch (const std::exception& failure) {
    SetTag("False");
    platform::MsgBox(failure.what(), platform::OkOnly, "Form_Load");
  }
  Move(30, 30);
}

void frmImageNew::Load1(int32_t mode) {
  (void)mode;
  state_.ResetForOpening();
  state_.SetPanesCount(1);
  formats_.ApplyDisplayFormat(0);
  LoadWindowSize();
}

void frmImageNew::SetUp() {
  state_.iSuppressEvents = 1;
  if (state_.lSavedWidth > 0 && state_.lSavedHeight > 0) {
    Move(state_.lSavedLeft, state_.lSavedTop);
    SetHeight(state_.lSavedHeight);
    // Only the last change of the window's size is laid out.
    state_.iSuppressEvents = 2;
    SetWidth(state_.lSavedWidth);
  }
  state_.iSuppressEvents = 0;
  state_.SetPanesCount(1);
  platform::DoEvents();
}

void frmImageNew::Form_Activate() {
  if (!MaximisedOrMinimised() && state_.lSavedWidth > 0 && state_.lSavedHeight > 0)
    Move(state_.lSavedLeft, state_.lSavedTop, state_.lSavedWidth, state_.lSavedHeight);
  const int32_t study = state_.CWindowing().CurrentStudy();
  if (study >= 1 && static_cast<int32_t>(state_.Studies.size()) >= study && state_.Studies[study - 1] &&
      state_.Studies[study - 1]->SeriesCount() > 0) {
    auto series = state_.Studies[study - 1]->SeriesRecord(1)->SeriesRec();
    if (series) Use<IPaneRenderer>(seams_.renderer, paneRenderer_).SetPresets(series->Modality);
  }
}

void frmImageNew::SaveWindowSize(const std::string& application) {
  ImageWindowSettings(application).SaveWindowSize(Top(), Left(), Height(), Width());
}

void frmImageNew::CleanUp() {
  picReferenceImg.SetPicture(platform::Picture());
  lifecycle_.Close();
  tmrRunDelay.SetEnabled(false);
  for (int i = 0; i < kPanes; ++i) Picture1(i).SetPicture(platform::Picture());
}

void frmImageNew::plcOK_Click() {
  try {
    settings_.SaveWindowSize(Top(), Left(), Height(), Width());
  } catch (const std::exception&) {
    // The geometry is not stored; closing goes on.
  }
  CleanUp();
  Hide();
}

void frmImageNew::mnuInfo_Click() {
  state_.lSavedTop = static_cast<int32_t>(Top());
  state_.lSavedLeft = static_cast<int32_t>(Left());
  state_.lSavedWidth = static_cast<int32_t>(Width());
  state_.lSavedHeight = static_cast<int32_t>(Height());
}

void frmImageNew::mnuOffPatData_Click() {
  mnuOffPatData.SetChecked(!mnuOffPatData.Checked());
  auto& overlay = Use(seams_.overlay, noOverlay_);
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

void frmImageNew::CommandMPR_Click() {
  platform::MsgBox(seams_.text ? seams_.text(294) : std::string(), platform::OkOnly);
}

// --- panes and mouse -----------------------------------------------------------

void frmImageNew::PaneMouseDown(int pane, int button, int shift, float x, float y) {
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
  if (width != Width()) SetWidth(width);
  if (height != Height()) SetHeight(height);
}

bool frmImageNew::MaximisedOrMinimised() const { return WindowState() != platform::WindowState::Normal; }
int frmImageNew::TwipsPerPixelX() const { return platform::Screen::TwipsPerPixelX(); }
int frmImageNew::TwipsPerPixelY() const { return platform::Screen::TwipsPerPixelY(); }

void frmImageNew::SetBusy(bool busy) {
  platform::Screen::SetMousePointer(busy ? platform::MousePointer::Hourglass : platform::MousePointer::Default);
}

void frmImageNew::DoEvents() { platform::DoEvents(); }

PaneRect frmImageNew::Pane(int pane) const {
  const auto& p = Picture1(pane);
  return {p.Left(), p.Top(), p.Width(), p.Height()};
}

// A pane cannot take a negative size; it keeps the one it has.
void frmImageNew::SetPaneWidth(int pane, double width) {
  if (width >= 0) Picture1(pane).SetWidth(width);
}

void frmImageNew::SetPaneHeight(int pane, double height) {
  if (height >= 0) Picture1(pane).SetHeight(height);
}

int frmImageNew::PaneScaleWidthPixels(int pane) const {
  return static_cast<int>(Picture1(pane).ScaleWidth() / TwipsPerPixelX());
}

int frmImageNew::PaneScaleHeightPixels(int pane) const {
  return static_cast<int>(Picture1(pane).ScaleHeight() / TwipsPerPixelY());
}

void frmImageNew::SetPaneLabelsVisible(int pane, bool visible) {
  for (auto* labels : {&labCW, &lblInfoTL, &lblInfoTR, &lblInfoBL, &lblInfoBR, &lblInfoPosL, &lblInfoPosB})
    (*labels)(pane).SetVisible(visible);
}

void frmImageNew::ClearPaneLabels(int pane) {
  for (auto* labels : {&labCW, &lblInfoTL, &lblInfoTR, &lblInfoBL, &lblInfoBR, &lblInfoPosL, &lblInfoPosB})
    (*labels)(pane).SetCaption("");
}

void frmImageNew::PlaceInfoLabels(int pane, bool show) {
  const int last = pane == -1 ? state_.GetPanesCount() - 1 : pane;
  for (int i = pane == -1 ? 0 : pane; i <= last && i < kPanes; ++i) {
    const double width = Picture1(i).ScaleWidth();
    const double height = Picture1(i).ScaleHeight();
    const double half = std::max(0.0, width / 2 - 60);
    lblInfoTL(i).SetVisible(false);
    lblInfoTR(i).SetVisible(false);
    lblInfoTL(i).Move(60, 60, half, kLabelHeight * 4);
    lblInfoTR(i).Move(width / 2, 60, half, kLabelHeight * 4);
    lblInfoTR(i).SetAlignment(platform::Alignment::Right);
    labCW(i).Move(60, std::max(0.0, height - 2 * kLabelHeight - 180), half, kLabelHeight);
    lblInfoBL(i).Move(60, std::max(0.0, height - kLabelHeight - 180), half, kLabelHeight);
    lblInfoBR(i).Move(width / 2, std::max(0.0, height - kLabelHeight * 3 - 60), half, kLabelHeight * 3);
    lblInfoBR(i).SetAlignment(platform::Alignment::Right);
    if (show) {
      lblInfoTL(i).SetVisible(true);
      lblInfoTR(i).SetVisible(true);
    }
  }
}

// The ruler is drawn only while the image options ask for it; those options
// come with the auxiliary windows, so there is no ruler to draw or hide yet.
void frmImageNew::DrawScale(int pane) { (void)pane; }
void frmImageNew::HideScale(int pane) { (void)pane; }

void frmImageNew::DrawPaneFrame(int pane, bool hide) {
  if (hide || pane < 0 || pane >= kPanes) {
    for (int i = 0; i < 4; ++i) lround(i).SetVisible(false);
    return;
  }
  const PaneRect r = Pane(pane);
  lround(0).SetPoints(r.Left, r.Top - 2, r.Left + r.Width, r.Top - 2);
  lround(1).SetPoints(r.Left, r.Top + r.Height + 2, r.Left + r.Width, r.Top + r.Height + 2);
  lround(2).SetPoints(r.Left, r.Top, r.Left, r.Top + r.Height);
  lround(3).SetPoints(r.Left + r.Width + 1, r.Top, r.Left + r.Width + 1, r.Top + r.Height);
  for (int i = 0; i < 4; ++i) lround(i).SetVisible(true);
}

void frmImageNew::SetFormatButtonGreen(int index, bool green) {
  if (Command8.Exists(index)) Command8(index).SetBackColor(green ? platform::colors::Green : platform::colors::ButtonFace);
}

int frmImageNew::GreenFormatButton() const {
  for (int i = 0; i < DisplayFormats::kFormats; ++i)
    if (Command8(i).BackColor() == platform::colors::Green) return i;
  return -1;
}

platform::ScrollBar& frmImageNew::BarOf(NavBar bar) {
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
  if (IsLoaded() && Visible()) scrSeries.SetFocus();
}

void frmImageNew::SetStatusText(int textNumber) {
  lblInfo.SetCaption(textNumber != 0 && seams_.text ? seams_.text(textNumber) : std::string());
}

// --- IPaneRenderView ------------------------------------------------------------

platform::Picture frmImageNew::ShownPicture(int pane) const {
  return pane < 0 ? picReferenceImg.Picture() : Picture1(pane).Picture();
}

void frmImageNew::ShowPicture(int pane, const platform::Picture& picture) {
  platform::PictureBox& box = pane < 0 ? picReferenceImg : Picture1(pane);
  box.SetPicture(picture);
  box.Refresh();
}

void frmImageNew::SetWindowLabel(int pane, const std::string& caption) {
  labCW(pane).SetFont(lblInfoTL(pane).Font());
  labCW(pane).SetCaption(caption);
  labCW(pane).SetVisible(!state_.isNotDispInfo);
}

int frmImageNew::ImageAreaWidth() const { return static_cast<int>(Width() - Picture3.Width() - 180); }
int frmImageNew::ImageAreaHeight() const { return static_cast<int>(Height() - 720 - picMenu.Height()); }

void frmImageNew::SetFrameControls(bool show, int frames, int largeChange) {
  scrFrames.SetLargeChange(largeChange);
  if (!show) return;
  for (int i = 0; i < 2; ++i) plcFrm(i).SetVisible(true);
  scrFrames.SetVisible(true);
  scrFrames.SetMax(frames);
}

void frmImageNew::HideFrameControls(int imagesLargeChange) {
  scrImages.SetLargeChange(imagesLargeChange);
  for (int i = 0; i < 2; ++i) plcFrm(i).SetVisible(false);
  scrFrames.SetVisible(false);
  scrFrames.SetValue(1);
  scrFrames.SetMax(1);
}

void frmImageNew::SetRunDelay(bool enabled, int intervalMs) {
  if (intervalMs > 0) tmrRunDelay.SetInterval(intervalMs);
  tmrRunDelay.SetEnabled(enabled);
}

void frmImageNew::LayoutPane(int pane, bool showLabels) {
  layout_.LayoutPanes(pane, true, showLabels);
  PlaceInfoLabels(pane, showLabels);
}

void frmImageNew::FillInfoTables(int pane) { Use(seams_.overlay, noOverlay_).LoadInfo2Tbl(pane); }
void frmImageNew::PutInfo(int pane) { Use(seams_.overlay, noOverlay_).PutInfo(pane); }

void frmImageNew::FatalBitmapFailure(const std::string& tempDir) {
  platform::MsgBox(Text(306) + "\r\n" + tempDir + "\r\n" + Text(307), platform::OkOnly);
  std::_Exit(1);
}

void frmImageNew::RefillPanes(bool frames, int32_t& fromFrame) {
  Use(seams_.navigation, noNavigation_).PutNextImages(frames, fromFrame, true);
}

void frmImageNew::FocusSeriesBarIfShown() {
  if (SeriesBarVisible()) FocusSeriesBar();
}

}  // namespace viewer
