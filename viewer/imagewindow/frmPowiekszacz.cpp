/*
 * Runs the magnifier window. LoadData binds it to an image, starts the glass on the image window's
 * first pane and places the window over that pane. ShowModal then shows it modally and unloads it
 * afterwards. Loading starts a 50 ms timer; each Tick turns the cursor into image-window pixels,
 * lets MagnifierGlass decide whether and what to redraw, and paints an enlarged crop of the
 * window's screenshot. Unloading stops the timer. Geometry moves between twips and pixels through
 * the screen's twips-per-pixel factors.
 */
#include "frmPowiekszacz.h"

#include <platform/KeyCode.h>
#include <platform/Screenshot.h>
#include <platform/WindowOrder.h>

#include "AppInfo.h"
#include "Config.h"
#include "DCMclass.h"
#include "PixelRoutines.h"
#include "Utils.h"
#include "frmImageNew.h"

namespace viewer {

frmPowiekszacz::frmPowiekszacz(frmImageNew& window) : window_(window) {
  SetCaption("");
  SetKeyPreview(true);
  Move(60, 60);
  SetClientSize(3930, 3930);
  picGlassMag.SetScaleMode(platform::ScaleMode::Pixels);
  picGlassMag.SetMousePointer(platform::MousePointer::Cross);
  picGlassMag.SetAutoRedraw(true);
  picGlassMag.SetBorderStyle(false);
  Shape2.SetBorderColor(platform::Rgb(255, 0, 0));
  // The glass follows the cursor only while it is open (OnLoad starts it).
  Timer1.SetEnabled(false);
  Timer1.SetInterval(50);
  Timer1.OnTimer = [this] { Tick(); };
  OnResize = [this] { Form_Resize(); };
  OnLoad = [this] {
    Form_Resize();
    Timer1.SetEnabled(true);
  };
  OnUnload = [this](int&) { Timer1.SetEnabled(false); };
  OnKeyPress = [this](int& key) {
    if (key == platform::KeyEscape) Unload();
  };
  picGlassMag.OnKeyDown = [this](int& key, int shift) {
    if (key == platform::KeyEscape) {
      Unload();
    } else if (key == 'Z' && shift == 2 && !openKey_) {
      Unload();
    } else {
      openKey_ = false;
    }
  };
  OnMouseDown = [this](int, int, float, float) { Unload(); };
  picGlassMag.OnMouseDown = [this](int, int, float, float) { Unload(); };
}

frmPowiekszacz::~frmPowiekszacz() = default;

void frmPowiekszacz::ShowModal() {
  if (!IsLoaded()) Load();
  platform::SetOwner(*this, &window_);
  Show(platform::ShowMode::Modal);
  Unload();
}

void frmPowiekszacz::LoadData(DCMclass& image) {
  if (!IsLoaded()) Load();
  image_ = &image;
  glass_.Start(Pane0());
  openKey_ = true;
  platform::SetTopMost(*this, true);
  picGlassMag.SetToolTipText(window_.LanguageText(267) + window_.LanguageText(268));
  Place(window_.Top(), window_.Left());
}

void frmPowiekszacz::Place(double top, double left) {
  const int tx = platform::Screen::TwipsPerPixelX();
  const int ty = platform::Screen::TwipsPerPixelY();
  const platform::PixelPoint client = platform::Screenshot::Origin(window_);
  const PixelBox pane = Pane0();
  // The screenshot origin in twips minus the window's outer corner gives the frame and title
  // offset. For example, with 15 twips per pixel, origin X 108 and Left 1500 give 120 twips, and a
  // pane left of 10 pixels adds 150.
  Move(left + (client.X * tx - window_.Left()) + pane.left * tx, top + (client.Y * ty - window_.Top()) + pane.top * ty);
}

PixelBox frmPowiekszacz::Pane0() const {
  const auto& pane = window_.Picture1(0);
  const int tx = platform::Screen::TwipsPerPixelX();
  const int ty = platform::Screen::TwipsPerPixelY();
  // Integer division drops any partial pixel of the pane's twip bounds.
  return {static_cast<int>(pane.Left()) / tx, static_cast<int>(pane.Top()) / ty, static_cast<int>(pane.Width()) / tx,
          static_cast<int>(pane.Height()) / ty};
}

int frmPowiekszacz::Filter() const {
  int count = 0;
  try {
    count = PixelRoutines::DCM_FilterCount();
  } catch (const std::exception&) {
    return -1;
  }
  return MagnifierGlass::GlassFilter(Utils::GetUserSetting("Filter", "ZoomGlass", AppInfo::ExeName(), "0"), count);
}

void frmPowiekszacz::Tick() {
  const platform::PixelPoint at = cursor ? cursor() : platform::Screen::CursorPosition();
  const platform::PixelPoint origin = platform::Screenshot::Origin(window_);
  const int glassWidth = static_cast<int>(picGlassMag.ScaleWidth());
  const int glassHeight = static_cast<int>(picGlassMag.ScaleHeight());
  const int screenWidth = static_cast<int>(platform::Screen::Width()) / platform::Screen::TwipsPerPixelX();
  const int screenHeight = static_cast<int>(platform::Screen::Height()) / platform::Screen::TwipsPerPixelY();
  // The cursor is made relative to the window's client origin; when Track returns false, nothing
  // is redrawn on this tick.
  if (!glass_.Track(at.X - origin.X, at.Y - origin.Y, glassWidth, glassHeight, Pane0(), screenWidth, screenHeight))
    return;
  const PixelBox source = glass_.Source(glassWidth, glassHeight);
  const platform::Picture part =
      platform::Screenshot::Of(window_).Crop(source.left, source.top, source.width, source.height);
  picGlassMag.SetPicture(MagnifierGlass::Enlarge(part, glassWidth, glassHeight, Filter()));
  picGlassMag.Refresh();
}

void frmPowiekszacz::Form_Resize() {
  try {
    const double width = ScaleWidth() / platform::Screen::TwipsPerPixelX();
    const double height = ScaleHeight() / platform::Screen::TwipsPerPixelY();
    // Client size less two pixels: for example, 3930 twips at 15 per pixel is 262 pixels, giving a
    // 260-pixel picture of 3900 twips.
    picGlassMag.Move(15, 15, (width - 2) * platform::Screen::TwipsPerPixelX(),
                     (height - 2) * platform::Screen::TwipsPerPixelY());
    const double side = 5;  // pixels: 75 twips
    // Centres a 5-pixel box in the picture's pixel scale; a 260-pixel-wide picture puts its left
    // edge at 127.5.
    Shape2.Move(static_cast<int>(picGlassMag.ScaleWidth()) / 2 - side / 2,
                static_cast<int>(picGlassMag.ScaleHeight()) / 2 - side / 2, side, side);
  } catch (const std::exception&) {
  }
}

}  // namespace viewer
