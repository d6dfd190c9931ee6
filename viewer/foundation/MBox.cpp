/*
 * Builds the message box window once: a title strip with its caption label, a wrapped prompt
 * label, an icon image, and three painted picture-box buttons, each holding a centred caption
 * label. A mouse press on a button or its caption paints that button pressed. The release records
 * its index in MBoxMod::MBoxAnswer and hides the window, which ends a modal show. Enter answers
 * with MBoxMod::MBoxDefButton. On each activation the bevel colours are read back from the first
 * button, as ShowMBox painted it.
 */
#include "MBox.h"

#include <platform/Screen.h>

#include "IconPictures.h"
#include "MBoxMod.h"

namespace viewer {
namespace {

constexpr int kButtonTop = 117;  // pixels

const platform::Font kBoxFont{"MS Sans Serif", 8.25f, true, false, false, 238};

double Tw() { return platform::Screen::TwipsPerPixelX(); }

}  // namespace

MBox::MBox() {
  SetKeyPreview(true);
  Move(0, 0, 4605, 2565);
  SetBackColor(platform::Rgb(192, 192, 160));

  Pic1.SetAutoRedraw(true);
  Pic1.SetBorderStyle(false);
  Pic1.SetScaleMode(platform::ScaleMode::Pixels);
  Pic1.SetBackColor(platform::Rgb(0, 0, 192));
  Label3.SetFont(kBoxFont);
  Label3.SetAlignment(platform::Alignment::Center);
  Label3.SetTransparent(true);
  Label3.Move(3, 2, 298, 16);

  Label2.SetFont(kBoxFont);
  Label2.SetTransparent(true);
  Label2.SetWordWrap(true);
  Label2.SetAutoSize(true);
  Label2.Move(9 * Tw(), 27 * Tw(), 585);

  Image1.SetBorderStyle(false);
  Image1.Move(200 * Tw(), 54 * Tw(), 32 * Tw(), 32 * Tw());
  // Keys run "1" up to kCount, so ShowMBox can fetch icon n as item n.
  for (int i = 1; i <= IconPictures::kCount; ++i) ImageList1.Add(std::to_string(i), IconPictures::MessageIcon(i));

  // The callback gets each element's index, so every button and caption reports its own button to
  // the handlers.
  But1.Wire([this](int i, platform::PictureBox& b) {
    b.OnMouseDown = [this, i](int, int, float, float) { But1_MouseDown(i); };
    b.OnMouseUp = [this, i](int, int, float, float) { Answer(i); };
  });
  Label1.Wire([this](int i, platform::Label& l) {
    l.OnMouseDown = [this, i](int, int, float, float) { But1_MouseDown(i); };
    l.OnMouseUp = [this, i](int, int, float, float) { Answer(i); };
  });
  // Three buttons are always made; ShowMBox hides the ones a set does not use.
  for (int i = 0; i < 3; ++i) {
    platform::PictureBox& button = But1.Load(i, *this);
    button.SetAutoRedraw(true);
    button.SetBorderStyle(false);
    button.SetScaleMode(platform::ScaleMode::Pixels);
    button.Move((20 + 80 * i) * Tw(), kButtonTop * Tw(), 70 * Tw(), 17 * Tw());
    // The caption sits inside its button, and its own press and release handlers act on the same
    // button index.
    platform::Label& caption = Label1.Load(i, button);
    caption.SetFont(kBoxFont);
    caption.SetAutoSize(true);
    caption.SetAlignment(platform::Alignment::Center);
    caption.SetTransparent(true);
    caption.Move(0, 2);
  }

  OnKeyPress = [this](int& keyAscii) { Form_KeyPress(keyAscii); };
  OnActivate = [this] { ReadBevelColours(); };
}

void MBox::DrawButton(int index, bool pressed) {
  platform::PictureBox& b = But1(index);
  const double w = b.ScaleWidth();
  const double h = b.ScaleHeight();
  // Raised, the outline is light and the bottom and right edges dark; pressed swaps the two.
  const platform::Color outline = pressed ? bevelDark_ : bevelLight_;
  const platform::Color edge = pressed ? bevelLight_ : bevelDark_;
  b.Box(0, 0, w - 1, h - 1, outline);
  b.Line(0, h - 1, w, h - 1, edge);
  b.Line(w - 1, 0, w - 1, h - 1, edge);
  // Pressed, the button sinks one pixel right and down.
  const double shift = pressed ? 1 : -1;
  // A top more than half a pixel below kButtonTop means the button is already sunk, so it moves
  // only when its state changes. Pressing a raised button at 117 px moves it to 118 px and one
  // pixel right; the release moves it back.
  if (pressed != (b.Top() > kButtonTop * Tw() + Tw() / 2)) {
    b.SetLeft(b.Left() + shift * Tw());
    b.SetTop((pressed ? kButtonTop + 1 : kButtonTop) * Tw());
  }
  b.Refresh();
}

void MBox::But1_MouseDown(int index) { DrawButton(index, true); }

void MBox::Answer(int index) {
  // The answer is recorded even for an index with no button; only the repaint is skipped.
  if (But1.Exists(index)) DrawButton(index, false);
  MBoxMod::MBoxAnswer = static_cast<int16_t>(index);
  Hide();
}

void MBox::Form_KeyPress(int& keyAscii) {
  if (keyAscii == 13) Answer(MBoxMod::MBoxDefButton);
  // Every key is swallowed, so the box takes no typing, and only Enter acts.
  keyAscii = 0;
}

void MBox::ReadBevelColours() {
  platform::PictureBox& first = But1(0);
  // The top-left pixel lies on the outline and the bottom-right pixel on the edge lines, which
  // ShowMBox paints in the scheme's light and dark colours.
  bevelLight_ = first.Point(0, 0);
  bevelDark_ = first.Point(first.ScaleWidth() - 1, first.ScaleHeight() - 1);
}

}  // namespace viewer
