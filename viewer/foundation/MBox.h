#pragma once

#include <cstdint>
#include <string>

#include <platform/ControlArray.h>
#include <platform/Form.h>
#include <platform/ImageList.h>
#include <platform/Label.h>
#include <platform/PictureBox.h>

namespace viewer {

// The viewer's own message box: a title strip, a wrapped prompt, an icon and
// one to three painted buttons. MBoxMod::ShowMBox fills and shows it; the
// window is made once and afterwards only hidden.
class MBox : public platform::Form {
 public:
  MBox();

  platform::PictureBox Pic1{*this};
  platform::Label Label3{Pic1};
  platform::Label Label2{*this};
  platform::PictureBox Image1{*this};
  platform::ImageList ImageList1;
  platform::ControlArray<platform::PictureBox> But1;
  platform::ControlArray<platform::Label> Label1;

  // The bevel colours as the activation reads them from the first button.
  platform::Color BevelLight() const { return bevelLight_; }
  platform::Color BevelDark() const { return bevelDark_; }

  // Draws button `index` raised or pressed on its present size.
  void DrawButton(int index, bool pressed);
  // The bevel colours from the first button's corners, as its activation takes them.
  void ReadBevelColours();
  // The answer with button `index`, as a release on it gives.
  void Answer(int index);

 private:
  void But1_MouseDown(int index);
  void Form_KeyPress(int& keyAscii);

  platform::Color bevelLight_ = 0;
  platform::Color bevelDark_ = 0;
};

}  // namespace viewer
