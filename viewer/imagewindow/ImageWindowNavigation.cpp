/*
 * Builds the image window's navigation controls, creates the helpers that drive them and wires the
 * window's events to those helpers. The same object is then the view those helpers report back
 * through, and it forwards the series-navigation calls to them. Attach must come first: the view
 * methods dereference window_ without a check, while the forwards do nothing until their helper
 * exists. A seam left null in the given parts falls back to noRenderer_, noOverlay_ or noTools_,
 * so the helpers always receive a reference.
 */
#include "ImageWindowNavigation.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <platform/Application.h>
#include <platform/Color.h>
#include <platform/Services.h>

#include "ToolIcons.h"

namespace viewer {

namespace {

template <typename T>
T& Use(T* given, T& fallback) {
  return given != nullptr ? *given : fallback;
}

}  // namespace

ImageWindowNavigation::ImageWindowNavigation(const ImageWindowSeams& parts) : parts_(parts) {}

// The window ends a running cine loop as it goes; the navigation goes after
// it and must not touch the window's state any more.
ImageWindowNavigation::~ImageWindowNavigation() = default;

// window_ is set first, since every view method below goes through it.
void ImageWindowNavigation::Attach(frmImageNew& window, const UserIniFile& ini) {
  window_ = &window;
  auto& view = window.View();
  auto& state = window.State();
  auto& renderer = Use(parts_.renderer, noRenderer_);
  auto& overlay = Use(parts_.overlay, noOverlay_);
  auto& tools = Use(parts_.tools, noTools_);
  SeriesNavigation::TextSource text = parts_.text;

  // The navigation keeps pointers to the window's own controls rather than creating them.
  cmbPatients = &window.cmbPatients;
  txtImageInfo = &window.txtImageInfo;
  txtFrameInfo = &window.txtFrameInfo;
  lblSeria = &window.lblSeria;
  Label1 = &window.Label1;
  Label2 = &window.Label2;
  Label3 = &window.Label3;
  Label4 = &window.Label4;
  // The tool strip places the arrows and the cine frame.
  const int left = 0;
  // Creates two patient arrows, 0 for previous and 1 for next, sized like the series arrows and
  // hidden until SetPatientArrowsVisible shows them.
  for (int i : {0, 1}) {
    auto& arrow = plcPt.Load(i, window.picMenu);
    arrow.Move(left, 0, window.plcSer(i).Width(), window.plcSer(i).Height());
    arrow.SetPicture(ToolIcons::Of(i == 0 ? ToolIcons::Icon::Previous : ToolIcons::Icon::Next));
    arrow.SetToolTipText(i == 0 ? "Poprzedni pacjent" : "Następny pacjent");
    arrow.SetVisible(false);
  }
  // The removal item is added to the window's m1 menu.
  mnuRemoveImage = std::make_unique<platform::Menu>(window.m1, "Usuń wyświetlany obraz");
  // The cine frame stays hidden until ApplyPlayingLook(true) shows it along with its check box and
  // speed bar.
  Frame2 = std::make_unique<platform::Frame>(window.picMenu);
  Frame2->Move(left, 0, 3600, 540);
  Frame2->SetVisible(false);
  // The frame's caption (a language text) takes the top line; the check box
  // and the speed bar share the line below it.
  Check2 = std::make_unique<platform::CheckBox>(*Frame2);
  Check2->Move(60, 240, 2220, 240);
  Check2->SetCaption("Wyświetl w tył i przód");
  Szybkosc = std::make_unique<platform::ScrollBar>(*Frame2, platform::Orientation::Horizontal);
  Szybkosc->Move(2340, 260, 1200, 200);
  Szybkosc->SetMin(50);
  Szybkosc->SetMax(0);
  Szybkosc->SetValue(1);
  // The series list lies exactly over the series bar at a fixed height of 315; SetSeriesListOpen
  // shows one and hides the other.
  window.cmbSeries.Move(window.scrSeries.Left(), window.scrSeries.Top(), window.scrSeries.Width(), 315);
  window.cmbSeries.SetVisible(false);
  auto& captions = window.Captions();
  // The navigation's controls live as long as the window.
  captions.Caption(*Check2, 41);
  captions.Caption(*Frame2, 42);
  captions.ToolTip(plcPt(0), 216);
  captions.ToolTip(plcPt(1), 215);
  captions.Caption(*mnuRemoveImage, 79);
  window.mnusLUT.SetVisible(false);
  // Only an image with its own table shows the button; hidden, it keeps its
  // place in the strip.
  window.plcVOI.SetVisible(false);

  // The same object serves the helpers as the navigation view here and as the entry-choice view
  // below.
  INavigationView& nav = *this;
  // SeriesNavigation comes first because removal, cine, entries and series choice all take it;
  // entries must exist before the series choice that uses it.
  navigation_ = std::make_unique<SeriesNavigation>(state, view, nav, renderer, overlay, tools, text);
  removal_ = std::make_unique<ImageRemoval>(state, view, nav, *navigation_, text);
  // Cine and entry choice switch the display format through the window's format button handler.
  cine_ = std::make_unique<CinePlayer>(state, view, nav, renderer, overlay, *navigation_, text,
                                       [&window](int format) { window.Command8_Click(format); });
  arrows_ = std::make_unique<NavigationArrows>(state, view, nav);
  IEntryChoiceView& choice = *this;
  entries_ = std::make_unique<EntryChoice>(state, view, nav, renderer, overlay, *navigation_, text,
                                           [&window](int format) { window.Command8_Click(format); }, &choice, &tools);
  seriesChoice_ = std::make_unique<SeriesChoice>(state, view, nav, choice, *entries_, *navigation_);
  window.cmbSeries.OnClick = [this] { seriesChoice_->cmbSeries_Click(); };
  window.cmbSeries.OnLostFocus = [this] {
    // A lost focus chooses only while the list still shows; once the list is hidden, leaving it
    // does nothing.
    if (window_->cmbSeries.Visible()) seriesChoice_->cmbSeries_Click();
  };
  lblSeria->OnClick = [this] { seriesChoice_->lblSeria_Click(); };
  window.mnuDispAsOneGroup.OnClick = [this] { seriesChoice_->mnuDispAsOneGroup_Click(); };
  cmbPatients->OnClick = [this] { entries_->cmbPatients_Click(cmbPatients->ListIndex()); };
  // A key typed into the list, or leaving it, shows what it holds then.
  cmbPatients->OnKeyPress = [this](int& keyAscii) {
    // A key code of 0 was consumed already and is not treated as typing.
    if (keyAscii != 0) entries_->cmbPatients_Click(cmbPatients->ListIndex());
  };
  cmbPatients->OnLostFocus = [this] { entries_->cmbPatients_Click(cmbPatients->ListIndex()); };
  // SeriesNavigation reaches the helpers built after it only through these callbacks.
  navigation_->SetRemoval([this] { removal_->RemoveCurrentImage(); });
  navigation_->SetCine([this] { cine_->plcCine_Click(); }, [this] { cine_->Stop(); });
  navigation_->SetArrows([this] { arrows_->ShowArrows(); });

  // Each click writes the check box's state straight into state.bCineBackForth.
  Check2->OnClick = [this, &state] { state.bCineBackForth = Check2->Value() == platform::Checked; };
  window.scrFrames.OnChange = [this, &window] { navigation_->FramesChanged(window.scrFrames.Value()); };
  window.scrImages.OnScroll = [this, &window] { navigation_->ImageScrolled(window.scrImages.Value()); };
  window.scrSeries.OnScroll = [this, &window] { navigation_->SeriesScrolled(window.scrSeries.Value()); };
  // Each arrow's handler carries its own index i.
  plcPt.Wire([this](int i, platform::PictureButton& b) { b.OnClick = [this, i] { arrows_->plcPt_Click(i); }; });
  // Label1 to Label4 report themselves as 1 to 4.
  int number = 1;
  for (auto* label : {&Label1, &Label2, &Label3, &Label4}) {
    (*label)->OnClick = [this, number] { arrows_->Label_Click(number); };
    ++number;
  }
  window.Frame1.OnClick = [this] { arrows_->Frame1_Click(); };
  // The info boxes only show where the bars stand: a click goes on to the
  // series bar, and the image box never keeps the focus.
  for (auto* box : {txtFrameInfo, txtImageInfo})
    box->OnClick = [this] {
      if (window_->scrSeries.Visible() && window_->scrSeries.CanTakeFocus()) window_->scrSeries.SetFocus();
    };
  txtImageInfo->OnGotFocus = [this] {
    if (window_->plcOK.CanTakeFocus()) window_->plcOK.SetFocus();
  };
  // The image of the pane the menu was opened on.
  mnuRemoveImage->OnClick = [this, &state] { removal_->mnuRemoveImage_Click(state.iActivePane); };
  window.plcSer.Wire([this](int i, platform::PictureButton& b) { b.OnClick = [this, i] { arrows_->plcSer_Click(i); }; });
  window.plcIMG.Wire([this](int i, platform::PictureButton& b) {
    b.OnMouseDown = [this, i](int button, int shift, float, float) { arrows_->plcIMG_MouseDown(i, button, shift); };
  });
  window.plcFrm.Wire([this](int i, platform::PictureButton& b) {
    b.OnMouseDown = [this, i](int button, int shift, float, float) { arrows_->plcFrm_MouseDown(i, button, shift); };
  });
  // ini is captured by value, so the handler keeps its own copy after Attach returns.
  window.ckSetSort.OnClick = [this, ini] { navigation_->ToggleSortReverse(ini); };
  // The pane menu's item does what the Options item does.
  window.mnuSortInBackOrder.OnClick = [this, &window] { window.ckSetSort.OnClick(); };
  window.mnuSortNo.OnClick = [this] { navigation_->SortCurrentSeriesByNumber(); };
}

// --- ISeriesNavigation ----------------------------------------------------------

void ImageWindowNavigation::RunDeferred(const std::string& word) {
  if (navigation_) navigation_->RunDeferred(word);
}
void ImageWindowNavigation::PutNextImages(bool isNextFrames, int fromFrame, bool forceReload) {
  if (navigation_) navigation_->PutNextImages(isNextFrames, fromFrame, forceReload);
}
void ImageWindowNavigation::PutNextImages1() {
  if (navigation_) navigation_->PutNextImages1();
}
void ImageWindowNavigation::RemoveCurrentImage() {
  // Removal and cine go to their own helpers, not to SeriesNavigation.
  if (removal_) removal_->RemoveCurrentImage();
}
void ImageWindowNavigation::ToggleCine() {
  if (cine_) cine_->plcCine_Click();
}
void ImageWindowNavigation::ImageChanged(int value) {
  if (navigation_) navigation_->ImageChanged(value);
}
void ImageWindowNavigation::SeriesChanged(int value) {
  if (navigation_) navigation_->SeriesChanged(value);
}
void ImageWindowNavigation::ScrollUp(int step) {
  if (navigation_) navigation_->ScrollUp(step);
}
void ImageWindowNavigation::ScrollDown(int step) {
  if (navigation_) navigation_->ScrollDown(step);
}
void ImageWindowNavigation::StopCine() {
  if (cine_) cine_->Stop();
}
void ImageWindowNavigation::ShowArrows() {
  if (navigation_) navigation_->ShowArrows();
}

// --- IEntryChoiceView -----------------------------------------------------------

void ImageWindowNavigation::SetSeriesItems(const std::vector<std::string>& items) {
  // The list is cleared first, so the given items replace the old ones rather than add to them.
  window_->cmbSeries.Clear();
  for (const auto& item : items) window_->cmbSeries.AddItem(item);
}
int ImageWindowNavigation::SelectedSeriesItem() const { return window_->cmbSeries.ListIndex(); }
void ImageWindowNavigation::SelectSeriesItem(int position) { window_->cmbSeries.SetListIndex(position); }
// Open shows the list and hides the bar and its label; closed is the reverse.
void ImageWindowNavigation::SetSeriesListOpen(bool open) {
  window_->cmbSeries.SetVisible(open);
  window_->scrSeries.SetVisible(!open);
  lblSeria->SetVisible(!open);
}
void ImageWindowNavigation::HidePatientChoice() {
  cmbPatients->SetVisible(false);
  Label1->SetVisible(false);
  window_->mnuDispAsOneGroup.SetVisible(false);
  window_->mnusx2.SetVisible(false);
}
bool ImageWindowNavigation::NoLutChecked() const { return window_->mnuNoLUT.Checked(); }
void ImageWindowNavigation::ShowLutControls() {
  window_->mnusLUT.SetVisible(true);
  window_->plcVOI.SetVisible(true);
}

// --- INavigationView ------------------------------------------------------------

platform::ScrollBar& ImageWindowNavigation::BarOf(NavBar bar) const {
  // Any bar other than Images or Series means the frames bar.
  return bar == NavBar::Images ? window_->scrImages : bar == NavBar::Series ? window_->scrSeries : window_->scrFrames;
}

void ImageWindowNavigation::SetCaption(const std::string& caption) {
  // An empty caption leaves the shown one in place.
  if (!caption.empty()) window_->ShowPatientCaption(caption);
}
// A max below 1 becomes 1, so a count of 0 or less sets 1.
void ImageWindowNavigation::SetBarMax(NavBar bar, int max) { BarOf(bar).SetMax(std::max(1, max)); }
void ImageWindowNavigation::SetSeriesBarEnabled(bool enabled) { window_->scrSeries.SetEnabled(enabled); }
bool ImageWindowNavigation::BarVisible(NavBar bar) const {
  return (bar == NavBar::Images ? window_->scrImages : bar == NavBar::Series ? window_->scrSeries : window_->scrFrames)
      .Visible();
}
void ImageWindowNavigation::FocusImageBar() {
  // The bar sits in the navigation frame, which is often hidden.
  if (window_->scrImages.CanTakeFocus()) window_->scrImages.SetFocus();
}
// Hides or shows the whole image row: bar, sort box, info box, label and both arrows.
void ImageWindowNavigation::SetImageStepVisible(bool visible) {
  window_->scrImages.SetVisible(visible);
  window_->ckSetSort.SetVisible(visible);
  txtImageInfo->SetVisible(visible);
  Label3->SetVisible(visible);
  // Each arrow is checked for existence before it is used.
  for (int i : {0, 1})
    if (window_->plcIMG.Exists(i)) window_->plcIMG(i).SetVisible(visible);
}
void ImageWindowNavigation::SetPrevImageButtonVisible(bool visible) {
  if (window_->plcIMG.Exists(0)) window_->plcIMG(0).SetVisible(visible);
}
void ImageWindowNavigation::SetArrowsVisible(NavBar bar, bool previous, bool next) {
  auto& arrows = bar == NavBar::Images ? window_->plcIMG : bar == NavBar::Series ? window_->plcSer : window_->plcFrm;
  if (arrows.Exists(0)) arrows(0).SetVisible(previous);
  if (arrows.Exists(1)) arrows(1).SetVisible(next);
}
void ImageWindowNavigation::SetImageText(const std::string& text) { txtImageInfo->SetText(text); }
void ImageWindowNavigation::SetFrameText(const std::string& text) { txtFrameInfo->SetText(text); }
void ImageWindowNavigation::SetSeriesText(const std::string& text) { lblSeria->SetText(text); }
void ImageWindowNavigation::SetCounterTips(const std::string& patients, const std::string& series,
                                           const std::string& images) {
  Label1->SetToolTipText(patients);
  Label2->SetToolTipText(series);
  Label3->SetToolTipText(images);
}
int ImageWindowNavigation::PatientEntryCount() const { return cmbPatients->ListCount(); }
void ImageWindowNavigation::SetPatientItems(const std::vector<std::string>& items) {
  cmbPatients->Clear();
  for (const auto& item : items) cmbPatients->AddItem(item);
}
int ImageWindowNavigation::SelectedPatient() const { return cmbPatients->ListIndex(); }
void ImageWindowNavigation::SelectPatient(int position) { cmbPatients->SetListIndex(position); }
void ImageWindowNavigation::SetPatientArrowsVisible(bool previous, bool next, bool label) {
  Label1->SetVisible(label);
  plcPt(0).SetVisible(previous);
  plcPt(1).SetVisible(next);
}
void ImageWindowNavigation::PopUpNavigationFrame() {
  auto& frame = window_->Frame1;
  // Below "Ser", but never past the window's right edge, where the strip
  // of a narrow window may have put the label.
  const double left = std::max(0.0, std::min(Label2->Left(), window_->ScaleWidth() - frame.Width()));
  frame.Move(left, Label2->Top() + Label2->Height());
  frame.SetVisible(true);
  // ZOrder(0) brings the frame to the front.
  frame.ZOrder(0);
}
void ImageWindowNavigation::HideDescriptionMenu() {
  // Nothing happens when no output part is given.
  if (parts_.output) parts_.output->HideDescriptionMenu();
}
void ImageWindowNavigation::SetSeriesControlsVisible(bool visible) {
  window_->scrSeries.SetVisible(visible);
  lblSeria->SetVisible(visible);
  Label2->SetVisible(visible);
  // Both series arrows follow the same flag.
  SetArrowsVisible(NavBar::Series, visible, visible);
}
void ImageWindowNavigation::SetSortReverseChecked(bool checked) {
  // The Options check box and the pane menu item are set together so they agree.
  window_->ckSetSort.SetChecked(checked);
  window_->mnuSortInBackOrder.SetChecked(checked);
}
void ImageWindowNavigation::ShowMessage(const std::string& text, const std::string& title, bool warning) {
  // Always an OK-only box, with an exclamation icon for warnings and the information icon
  // otherwise.
  platform::MsgBox(text, platform::OkOnly | (warning ? platform::Exclamation : platform::Information), title);
}
std::string ImageWindowNavigation::ZoomText() const { return window_->txtZoom.Text(); }
void ImageWindowNavigation::ApplyZoomText() {
  // The zoom box applies its factor as on Enter.
  if (window_->txtZoom.OnKeyDown) {
    // 13 is the key code of Enter; a handler that changes the key only alters this local copy.
    int enter = 13;
    window_->txtZoom.OnKeyDown(enter, 0);
  }
}
bool ImageWindowNavigation::WindowShown() const { return window_->Visible(); }
void ImageWindowNavigation::SetCineLook(bool running) {
  // The cine button turns red while running and goes back to the button face colour when stopped.
  window_->plcCine.SetBackColor(running ? platform::colors::Red : platform::colors::ButtonFace);
  for (const CineControl& c : cineControls_)
    if (c.role == CineRole::HiddenWhileRunning) c.control->SetVisible(!running);
  // Stopping also clears the playing look; starting leaves it to SetCinePlayingLook.
  if (!running) ApplyPlayingLook(false);
}
void ImageWindowNavigation::SetCinePlayingLook() { ApplyPlayingLook(true); }
void ImageWindowNavigation::ApplyPlayingLook(bool playing) {
  // The cine frame, its check box and the speed bar show only while playing, and OK is disabled
  // meanwhile.
  for (platform::Control* c : std::initializer_list<platform::Control*>{Frame2.get(), Check2.get(), Szybkosc.get()})
    c->SetVisible(playing);
  window_->plcOK.SetEnabled(!playing);
  for (const CineControl& c : cineControls_) {
    // Each registered control follows its role; a role naming both changes enablement and
    // visibility.
    if (c.role == CineRole::DisabledWhilePlaying || c.role == CineRole::DisabledAndHiddenWhilePlaying)
      c.control->SetEnabled(!playing);
    if (c.role == CineRole::HiddenWhilePlaying || c.role == CineRole::DisabledAndHiddenWhilePlaying)
      c.control->SetVisible(!playing);
  }
}
void ImageWindowNavigation::AddCineControl(platform::Control& control, CineRole role) {
  // A control added twice is registered twice.
  cineControls_.push_back({&control, role});
}
void ImageWindowNavigation::RemoveCineControl(const platform::Control& control) {
  // Removes every entry for that control, duplicates included.
  std::erase_if(cineControls_, [&](const CineControl& c) { return c.control == &control; });
}
void ImageWindowNavigation::SetProgressText(const std::string& text) { window_->lblInfo.SetCaption(text); }
// The speed is the bar's raw value, within the range set in Attach.
int ImageWindowNavigation::CineSpeed() const { return Szybkosc->Value(); }
void ImageWindowNavigation::SetCineSpeed(int value) { Szybkosc->SetValue(value); }
void ImageWindowNavigation::Sleep(int milliseconds) {
  // Blocks the calling thread for the whole time.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace viewer
