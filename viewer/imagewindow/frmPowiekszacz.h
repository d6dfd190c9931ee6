#pragma once

#include <functional>

#include <platform/Form.h>
#include <platform/PictureBox.h>
#include <platform/Screen.h>
#include <platform/Shape.h>
#include <platform/Timer.h>

#include "AuxWindowButtons.h"
#include "MagnifierGlass.h"

namespace viewer {

class DCMclass;
class frmImageNew;

// The magnifier: a small top window that shows, enlarged, the part of the
// image window under the cursor, refreshed every 50 ms. Closed by Esc, a
// click in it, or a second Ctrl+Z. The work is done by MagnifierGlass.
class frmPowiekszacz : public platform::Form, public IMagnifierWindow {
 public:
  static constexpr int kStatusText = 131;

  explicit frmPowiekszacz(frmImageNew& window);
  ~frmPowiekszacz() override;

  // IMagnifierWindow: the image window's magnifier button opens it.
  void LoadData(DCMclass& image) override;
  // At the image window's top left corner given, moved on to its first
  // pane: the window takes no input while the glass is open, and its menus
  // and tool strip stay in sight.
  void Place(double top, double left) override;
  void ScrollValue(float& zoom) override { glass_.ScrollValue(zoom); }
  void ShowModal() override;
  MagnifierGlass& Glass() { return glass_; }
  // One timer tick; the cursor position comes from `cursor` when set (screen
  // pixels), else from the screen.
  void Tick();
  std::function<platform::PixelPoint()> cursor;

  platform::PictureBox picGlassMag{*this};
  platform::Shape Shape2{picGlassMag};
  platform::Timer Timer1{*this};

 private:
  void Form_Resize();
  PixelBox Pane0() const;
  int Filter() const;

  frmImageNew& window_;
  DCMclass* image_ = nullptr;
  MagnifierGlass glass_;
  bool openKey_ = false;
};

}  // namespace viewer
