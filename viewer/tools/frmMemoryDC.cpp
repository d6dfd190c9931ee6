/*
 * Builds the thumbnail window and passes its events to ThumbnailViewer, which drives the window
 * back through the IThumbnailView methods defined here: the picture, the window text, the
 * indicator texts, the two bars and the preset captions. The constructor lays out the controls and
 * wires every handler. The bars report a change to the viewer only while filling_ is clear, so
 * values set by SetSeriesBar and SetImagesBar do not come back as user moves. Mouse presses and
 * releases on the picture go to the viewer, which decides whether the windowing menu pops up.
 */
#include "frmMemoryDC.h"

#include <exception>

#include <platform/Application.h>
#include <platform/Clipboard.h>
#include <platform/KeyCode.h>
#include <platform/Screen.h>
#include <platform/Services.h>

#include "Config.h"
#include "DICOM.h"
#include "ToolIcons.h"
#include "frmWindowingO.h"

namespace viewer {

namespace {
constexpr platform::Color kYellow = 0x00FFFF;  // red 255, green 255, blue 0 (0x00BBGGRR)
// Point size of the two lines of window text printed on the picture.
constexpr float kTextSize = 6;

// A hidden bar (one series, one image) cannot take the focus; that is no fault.
void FocusQuietly(platform::ScrollBar& bar) {
  try {
    if (bar.CanTakeFocus()) bar.SetFocus();
  } catch (const std::exception&) {
  }
}
}  // namespace

frmMemoryDC::frmMemoryDC(IPresetEditor* presets) : viewer_(*this, presets), presets_(presets) {
  platform::Form::SetCaption("MiniObrazy");
  SetKeyPreview(true);
  SetClientSize(4920, 2160);
  Picture1.Move(2880, 120, 1935, 1935);
  Picture1.SetBorderStyle(false);
  Picture1.SetAutoSize(true);
  Picture1.SetAutoRedraw(true);
  Picture1.SetScaleMode(platform::ScaleMode::Pixels);
  Picture1.SetFontTransparent(true);
  lblSeria.Move(120, 0, 2640, 270);
  lblSeria.SetLocked(true);
  lblSeria.SetToolTipText("Wskaźnik wyświetlanej serii");
  ScrollSeries.Move(120, 270, 2640, 255);
  txtImageInfo.Move(120, 600, 2640, 270);
  txtImageInfo.SetLocked(true);
  txtImageInfo.SetToolTipText("Wskaźnik wyświetlanego obrazu");
  scrImages.Move(120, 960, 2640, 255);
  // Both bars start with a range of one until the viewer sets their maxima.
  ScrollSeries.SetMin(1);
  ScrollSeries.SetMax(1);
  scrImages.SetMin(1);
  scrImages.SetMax(1);
  const struct {
    platform::PictureButton& button;
    double left;
    ToolIcons::Icon icon;
    const char* tip;
  } buttons[] = {
      {cmdExit, 120, ToolIcons::Icon::Exit, "Kończy wyświetlanie miniobrazów"},
      {plcFullImage, 840, ToolIcons::Icon::FullRes, "Wyświetla obrazy w pełnym formacie"},
      {plcAutoWindow, 1560, ToolIcons::Icon::AutoWindow, "Włączenie okna automatycznego"},
      {plcKeepWindow, 2160, ToolIcons::Icon::KeepWindow, "Utrzymaj okno obrazowania"},
  };
  for (const auto& b : buttons) {
    b.button.Move(b.left, 1440, 540, 480);
    b.button.SetPicture(ToolIcons::Of(b.icon));
    b.button.SetToolTipText(b.tip);
  }
  plcAutoWindow.SetDefault(true);
  mnuWindowing.SetVisible(false);

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int& key, int shift) { Form_KeyDown(key, shift); };
  cmdExit.OnClick = [this] { ExitSub(); };
  // The title bar's close box closes as the window's own button does.
  OnQueryUnload = [this](int& cancel, platform::UnloadMode mode) {
    // Only the title bar's close box is turned into ExitSub; other unload modes go through
    // unchanged.
    if (mode != platform::UnloadMode::ControlMenu) return;
    cancel = 1;
    ExitSub();
  };
  ScrollSeries.OnChange = [this] {
    if (!filling_) viewer_.SeriesChanged(ScrollSeries.Value());
  };
  scrImages.OnChange = [this] {
    if (!filling_) viewer_.ShowByPosition(scrImages.Value());
  };
  // Dragging a thumb reports each position just as a change does, so the image follows the drag.
  scrImages.OnScroll = scrImages.OnChange;
  ScrollSeries.OnScroll = ScrollSeries.OnChange;
  // The indicators only show where the user is; the bars below them take
  // the keys.
  lblSeria.OnChange = [this] { FocusQuietly(ScrollSeries); };
  txtImageInfo.OnClick = [this] { FocusQuietly(scrImages); };
  plcFullImage.OnClick = [this] {
    platform::Screen::SetMousePointer(platform::MousePointer::Default);
    viewer_.StartFullViewer();
  };
  Picture1.OnMouseDown = [this](int button, int shift, float x, float y) { Picture1_MouseDown(button, shift, x, y); };
  Picture1.OnMouseMove = [this](int button, int shift, float x, float y) {
    // Moves without a pressed button are ignored. DoEvents lets pending events run before the
    // viewer handles the drag.
    if (button == 0) return;
    platform::Application::DoEvents();
    viewer_.MouseMove(button, shift, x, y);
  };
  Picture1.OnMouseUp = [this](int button, int shift, float x, float y) { Picture1_MouseUp(button, shift, x, y); };
  plcAutoWindow.OnMouseDown = [this](int button, int shift, float, float) {
    // Only a plain left-button press starts the automatic window.
    if (button == 1 && shift == 0) viewer_.AutoWindowButton();
  };
  plcKeepWindow.OnClick = [this] { plcKeepWindow_Click(); };
  const auto items = PresetItems();
  for (int i = 0; i < PresetList::kCount; ++i)
    items[static_cast<size_t>(i)]->OnClick = [this, i] { viewer_.MenuPreset(i + 1); };
  mnuWAuto.OnClick = [this] { viewer_.MenuAuto(); };
  mnuWHand.OnClick = [this] { mnuWHand_Click(); };
}

frmMemoryDC::~frmMemoryDC() = default;

std::array<platform::Menu*, PresetList::kCount> frmMemoryDC::PresetItems() {
  return {&mnuWPF, &mnuWHead, &mnuWSpine, &mnuWAbdomen, &mnuWBone, &mnuWLungs, &mnuWEar};
}

void frmMemoryDC::Form_Load() {
  // The viewer loads before the tooltips and caption are replaced from its texts. An empty text
  // keeps the designed one.
  viewer_.Load();
  SetBusy(true);
  const std::pair<platform::Control*, int> tips[] = {
      {&lblSeria, 14}, {&txtImageInfo, 15}, {&cmdExit, 16}, {&plcFullImage, 17}, {&plcAutoWindow, 18},
      {&plcKeepWindow, 19}};
  for (const auto& [control, number] : tips) {
    const std::string text = ThumbnailViewer::Text(number);
    if (!text.empty()) control->SetToolTipText(text);
  }
  if (const std::string text = ThumbnailViewer::Text(20); !text.empty()) platform::Form::SetCaption(text);
  if (const std::string text = ThumbnailViewer::Text(21); !text.empty()) mnuWHand.SetCaption(text);
  // Starts in the light grey that plcKeepWindow_Click uses for off.
  plcKeepWindow.SetBackColor(platform::Color{0xC0C0C0});
  SetBusy(false);
}

void frmMemoryDC::RefreshID(const std::string& newPath, const std::string& seriesInst, int16_t noOfStudies,
                            int16_t studyNo) {
  // Loading first makes sure Form_Load has run before the viewer draws into the window.
  if (!IsLoaded()) Load();
  viewer_.RefreshID(DICOM::SelectedPatients(), newPath, seriesInst, noOfStudies, studyNo);
  Refresh();
}

void frmMemoryDC::SetPosition(int16_t top, int16_t left, int16_t height, int16_t) {
  // Places the window just below the caller's, or 300 above the screen's bottom when it would not
  // fit. Example: a screen 11520 high, this window 2700 high, top 6000 and height 4000 give 10000,
  // which is too low, so the window goes to 11520 − 2700 − 300 = 8520.
  double newTop = static_cast<double>(top) + height;
  if (platform::Screen::Height() < OnScreenHeight() + newTop) newTop = platform::Screen::Height() - OnScreenHeight() - 300;
  Move(left, newTop);
}

void frmMemoryDC::ExitSub() {
  // The viewer is unloaded and the picture emptied before the form itself unloads.
  dispMini_ = false;
  viewer_.Unload();
  ShowPicture(platform::Picture());
  platform::Form::Unload();
}

void frmMemoryDC::ShowPicture(const platform::Picture& picture) {
  Picture1.Cls();
  Picture1.SetPicture(picture);
  Picture1.Refresh();
}

void frmMemoryDC::PrintWindowText(const std::string& first, const std::string& second) {
  windowText_ = first + "\n" + second;
  if (!Picture1.Picture().IsEmpty()) {
    // The text goes over the picture anew, not over the previous text.
    Picture1.Cls();
  }
  Picture1.SetFontName("Arial");
  Picture1.SetFontSize(kTextSize);
  Picture1.SetForeColor(kYellow);
  const double lineHeight = Picture1.TextHeight("W");
  Picture1.SetCurrentX(2);
  // Puts the first line two line heights plus 2 pixels above the bottom, so both lines fit. With a
  // picture 128 high and 10-pixel lines it starts at 106, and the second Print follows below it.
  Picture1.SetCurrentY(Picture1.ScaleHeight() - 2 * lineHeight - 2);
  Picture1.Print(first);
  Picture1.SetCurrentX(2);
  Picture1.Print(second);
  Picture1.Refresh();
}

void frmMemoryDC::SetSeriesBar(int maximum, bool visible) {
  // Setting the value to 1 before the new maximum keeps it in range when the maximum shrinks. The
  // current series is restored only when it still fits.
  filling_ = true;
  try {
    ScrollSeries.SetValue(1);
    ScrollSeries.SetMax(maximum);
    ScrollSeries.SetValue(viewer_.CurrentSeries() <= maximum ? viewer_.CurrentSeries() : 1);
  } catch (const std::exception&) {
  }
  // The flag is cleared even when a setter throws, so later user moves still reach the viewer.
  filling_ = false;
  ScrollSeries.SetVisible(visible);
}

void frmMemoryDC::SetImagesBar(int maximum, int largeChange, bool visible) {
  filling_ = true;
  try {
    // The images bar always goes back to the first position.
    scrImages.SetValue(1);
    scrImages.SetMax(maximum);
    scrImages.SetLargeChange(largeChange);
  } catch (const std::exception&) {
  }
  filling_ = false;
  scrImages.SetVisible(visible);
}

void frmMemoryDC::SetPresetCaption(int index, const std::string& caption) {
  // index is 1-based as in MenuPreset; other values are ignored.
  if (index >= 1 && index <= PresetList::kCount) PresetItems()[static_cast<size_t>(index - 1)]->SetCaption(caption);
}

void frmMemoryDC::SetBusy(bool busy) {
  platform::Screen::SetMousePointer(busy ? platform::MousePointer::Hourglass : platform::MousePointer::Default);
}

void frmMemoryDC::Form_KeyDown(int& key, int shift) {
  if (key == platform::KeyEscape && shift == 0) {
    ExitSub();
  } else if (key == 'C' && shift == 2) {
    CopyToClipboard();
  }
}

void frmMemoryDC::CopyToClipboard() {
  try {
    // DoEvents after each clipboard call lets that change take effect before the next step.
    platform::Clipboard::Clear();
    platform::Application::DoEvents();
    platform::Clipboard::SetPicture(viewer_.Shown());
    platform::Application::DoEvents();
  } catch (const std::exception&) {
    // A clipboard that refuses the picture leaves it as it was.
  }
  // The message is shown whether or not the copy went through.
  platform::MsgBox(ThumbnailViewer::Text(1) + "\n" + ThumbnailViewer::Text(2), platform::Information,
                   ThumbnailViewer::Text(3));
}

void frmMemoryDC::Picture1_MouseDown(int button, int shift, float x, float y) {
  const int pictureHeight = static_cast<int>(Picture1.ScaleHeight());
  // The viewer gets the configured window button and the picture height. It returns true when the
  // windowing menu should open.
  if (viewer_.MouseDown(button, shift, x, y, Config::WindowButton(), pictureHeight)) PopupMenu(mnuWindowing);
}

void frmMemoryDC::Picture1_MouseUp(int button, int shift, float x, float y) {
  if (viewer_.MouseUp(button, shift, x, y, Config::WindowButton())) PopupMenu(mnuWindowing);
}

void frmMemoryDC::plcKeepWindow_Click() {
  const bool on = viewer_.ToggleKeepWindow();
  // The darker grey marks the kept window.
  plcKeepWindow.SetBackColor(on ? platform::Color{0x808080} : platform::Color{0xC0C0C0});
}

void frmMemoryDC::mnuWHand_Click() {
  DCMclass* image = viewer_.Image();
  if (image == nullptr) return;
  // AfterManualWindow runs both before and after the modal dialog, which gets this window, the
  // image and this window's position and size.
  viewer_.AfterManualWindow();
  frmWindowingO dialog(*this);
  dialog.Load();
  dialog.LoadData(*image);
  dialog.SetWindow(static_cast<int16_t>(Top()), static_cast<int16_t>(Left()), static_cast<int16_t>(OnScreenHeight()),
                   static_cast<int16_t>(OnScreenWidth()));
  dialog.Show(platform::ShowMode::Modal);
  dialog.Unload();
  viewer_.AfterManualWindow();
}

}  // namespace viewer
