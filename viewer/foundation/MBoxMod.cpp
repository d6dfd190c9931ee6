/*
 * Lays out and shows the single MBox for one message. The captions come from a button-set table
 * and the colours from a scheme table. The widths are derived from the prompt and caption labels,
 * and the buttons are placed for one, two or three captions. Sizes are worked out in pixels and
 * applied in twips through the screen's twips per pixel. MBoxDefButton is set before the show.
 * MBoxAnswer, written by the box's release handler, is read once the show returns; after a
 * modeless show it still holds the earlier answer.
 */
#include "MBoxMod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <platform/Application.h>
#include <platform/Screen.h>

#include "AppInfo.h"
#include "MBox.h"

namespace viewer::MBoxMod {

int16_t MBoxDefButton = 0;
int16_t MBoxAnswer = 0;

namespace {

// Captions for up to three buttons, the code each returns, and how many are used; unused slots
// hold "" and 0.
struct ButtonSet {
  std::array<const char*, 3> Captions;
  std::array<int32_t, 3> Codes;
  int Count;
};

// Indexed by the `buttons` argument once the default flags are stripped, so the set number is the
// row, 0 to 19.
const ButtonSet kSets[] = {
    {{"OK", "", ""}, {kOk, 0, 0}, 1},
    {{"Zgadzam się!", "", ""}, {kOk, 0, 0}, 1},
    {{"Akceptuję", "Odrzucam!", ""}, {kYes, kNo, 0}, 2},
    {{"OK", "Rezygnuj", ""}, {kOk, kCancel, 0}, 2},
    {{"Tak", "Nie", ""}, {kYes, kNo, 0}, 2},
    {{"Tak", "Nie", "Rezygnuj"}, {kYes, kNo, kCancel}, 3},
    {{"Wyjście", "Nie!", ""}, {kYes, kCancel, 0}, 2},
    {{"Wyjście", "Nie!", "Rezygnuj"}, {kYes, kNo, kCancel}, 3},
    {{"Zapisz", "Nie zapisuj", ""}, {kYes, kNo, 0}, 2},
    {{"Load", "Don't Load", ""}, {kYes, kNo, 0}, 2},
    {{"Print", "Don't Print", ""}, {kYes, kNo, 0}, 2},
    {{"Enter", "Leave", ""}, {kYes, kNo, 0}, 2},
    {{"Enter", "Leave", "Cancel"}, {kYes, kNo, kCancel}, 3},
    {{"Agree !", "Don't Agree !", ""}, {kYes, kNo, 0}, 2},
    {{"Zapisz", "Nie zapisuj", "Przerwij"}, {kYes, kNo, kCancel}, 3},
    {{"Edytuj", "Utwórz nowy", "Rezygnuj"}, {kYes, kNo, kCancel}, 3},
    {{"Zaakceptuj", "Dodaj do bazy i zaakceptuj", "Rezygnuj z zapisu"}, {kYes, kNo, kCancel}, 3},
    {{"Zapisz", "Rezygnuj z zapisu", ""}, {kYes, kCancel, 0}, 2},
    {{"Zmodyfikuj", "Zapisz (utwórz) nowy", "Rezygnuj"}, {kYes, kNo, kCancel}, 3},
    {{"Załaduj istniejący", "Utwórz nowy", "Rezygnuj"}, {kYes, kNo, kCancel}, 3},
};

// One row per scheme: box background, the gradient's top and bottom, caption text, prompt text,
// and the bevel's light and dark.
struct Scheme {
  platform::Color Back, Top, Bottom, Caption, Prompt, Light, Dark;
};

using platform::Rgb;
const Scheme kSchemes[] = {
    {Rgb(192, 192, 160), Rgb(128, 128, 128), Rgb(128, 128, 128), Rgb(255, 255, 255), Rgb(0, 0, 0),
     Rgb(224, 224, 224), Rgb(96, 96, 96)},
    {Rgb(192, 192, 160), Rgb(160, 160, 128), Rgb(96, 96, 64), Rgb(240, 240, 192), Rgb(15, 15, 63),
     Rgb(208, 208, 176), Rgb(128, 128, 96)},
    {Rgb(160, 192, 128), Rgb(128, 160, 96), Rgb(32, 64, 0), Rgb(192, 240, 128), Rgb(64, 16, 96),
     Rgb(176, 208, 144), Rgb(96, 96, 64)},
    {Rgb(224, 96, 32), Rgb(208, 96, 64), Rgb(64, 0, 0), Rgb(240, 160, 64), Rgb(32, 48, 16), Rgb(208, 144, 112),
     Rgb(64, 32, 16)},
    {Rgb(160, 160, 224), Rgb(240, 240, 240), Rgb(96, 96, 128), Rgb(64, 64, 128), Rgb(0, 48, 64),
     Rgb(128, 128, 240), Rgb(64, 32, 128)},
    {Rgb(160, 144, 160), Rgb(160, 144, 160), Rgb(64, 0, 64), Rgb(192, 192, 192), Rgb(16, 64, 96),
     Rgb(144, 128, 144), Rgb(64, 32, 64)},
    {Rgb(240, 192, 192), Rgb(208, 160, 160), Rgb(128, 112, 112), Rgb(128, 32, 32), Rgb(64, 0, 0),
     Rgb(240, 192, 192), Rgb(160, 128, 128)},
    {Rgb(96, 80, 208), Rgb(48, 0, 32), Rgb(112, 112, 240), Rgb(0, 255, 255), Rgb(128, 192, 192), Rgb(80, 80, 208),
     Rgb(32, 32, 128)},
    {Rgb(224, 224, 96), Rgb(240, 240, 128), Rgb(160, 160, 32), Rgb(0, 96, 32), Rgb(64, 96, 16), Rgb(255, 255, 128),
     Rgb(128, 128, 32)},
    {Rgb(160, 96, 16), Rgb(240, 160, 96), Rgb(128, 48, 32), Rgb(160, 240, 32), Rgb(64, 224, 16), Rgb(240, 128, 32),
     Rgb(128, 64, 16)},
};

constexpr platform::Color kTitleStrip = Rgb(0, 0, 192);
constexpr int kStripHeight = 18;
// kMinWidth and kBaseHeight are in twips; the other sizes here are in pixels.
constexpr double kMinWidth = 4605;
constexpr double kBaseHeight = 2190;
constexpr int kButtonTop = 117;
constexpr int kMaxPromptHeight = 78;

// A negative or too-large set gives null: every caption stays empty and ShowMBox returns nothing.
const ButtonSet* SetOf(int32_t buttons) {
  return buttons >= 0 && buttons < static_cast<int32_t>(std::size(kSets)) ? &kSets[buttons] : nullptr;
}

// The gradient's component at row r of 0..17, rounded half to even.
int Component(int top, int bottom, int r) {
  // The value runs linearly from top at r=0 to bottom at r=17. E.g. top 128 and bottom 32 give 128
  // − 96/17 ≈ 122.35, so 122, at r=1, and 32 at r=17.
  return static_cast<int>(std::nearbyint(top - r * (top - bottom) / 17.0));
}

platform::Color GradientRow(const Scheme& s, int r) {
  return Rgb(Component(platform::RedOf(s.Top), platform::RedOf(s.Bottom), r),
             Component(platform::GreenOf(s.Top), platform::GreenOf(s.Bottom), r),
             Component(platform::BlueOf(s.Top), platform::BlueOf(s.Bottom), r));
}

// Made on the first Box call and kept for the run, so controls keep the sizes the previous show
// left them.
std::unique_ptr<MBox>& Instance() {
  static std::unique_ptr<MBox> box;
  return box;
}

}  // namespace

MBox& Box() {
  if (!Instance()) Instance() = std::make_unique<MBox>();
  return *Instance();
}

std::optional<int32_t> ShowMBox(const std::string& prompt, int32_t scheme, int32_t buttons, int32_t icon,
                                std::optional<std::string> title, int16_t modal) {
  MBox& box = Box();
  const double t = platform::Screen::TwipsPerPixelX();

  // The prompt wraps to the width the previous box left it.
  box.Label2.SetCaption(prompt);
  // Pending events are processed so the auto-sized label takes its new size before its width and
  // height are read below.
  platform::DoEvents();
  box.Label2.Refresh();

  // Only a missing title falls back; a passed empty string gives an empty title.
  const std::string shownTitle = title ? *title : AppInfo::Title();

  MBoxDefButton = 0;
  // Only one default flag is honoured, and the second-button flag wins. The mask drops both, e.g.
  // 0x105 gives set 5 with the second button (index 1) as the default.
  if (buttons & kDefaultButton2) {
    MBoxDefButton = 1;
    buttons &= 0xFF;
  } else if (buttons & kDefaultButton3) {
    MBoxDefButton = 2;
    buttons &= 0xFF;
  }

  // All three captions are cleared and their labels moved back first, so a set with fewer buttons
  // shows nothing left from the previous box.
  for (int i = 0; i < 3; ++i) {
    box.Label1(i).SetCaption("");
    box.Label1(i).Move(0, 2);
  }
  const ButtonSet* set = SetOf(buttons);
  if (set != nullptr)
    for (int i = 0; i < 3; ++i) box.Label1(i).SetCaption(set->Captions[i]);

  // Width: the prompt with its icon, or the buttons, whichever is wider.
  const double textWidth = std::round((box.Label2.Width() / t + box.Image1.Width() / t + 10) * t);
  // Each shown button is its caption's width plus 10 pixels, and 10 pixels more per button are
  // counted for spacing. Captions of 40 and 60 pixels give buttons of 50 and 70 and 140 pixels in
  // all.
  double buttonsPixels = 0;
  std::array<double, 3> widths{};
  for (int i = 0; i < 3; ++i) {
    const bool shown = !box.Label1(i).Caption().empty();
    widths[i] = shown ? box.Label1(i).Width() + 10 : 0;
    box.But1(i).SetWidth(widths[i] * t);
    if (shown) buttonsPixels += widths[i] + 10;
  }
  // The box was designed without a border: its sizes are its inside, which
  // a title bar here does not take from. The values set are used from here
  // on, not read back.
  const double boxWidth = std::max({t * buttonsPixels, textWidth, kMinWidth});
  box.SetClientSize(boxWidth, kBaseHeight);

  box.Label3.SetTop(2);
  // W is the box width in pixels; the strip leaves 3 pixels on each side.
  const double W = boxWidth / t;
  box.Pic1.Move(3 * t, 3 * t, (W - 6) * t, kStripHeight * t);
  box.Label2.Move(9 * t, 27 * t);
  box.Pic1.SetBackColor(kTitleStrip);

  // A scheme outside the table leaves the background and paints in black.
  Scheme colours{box.BackColor(), 0, 0, 0, 0, 0, 0};
  if (scheme >= 0 && scheme < static_cast<int32_t>(std::size(kSchemes))) colours = kSchemes[scheme];
  box.SetBackColor(colours.Back);
  box.Label3.SetForeColor(colours.Caption);
  for (int i = 0; i < 3; ++i) box.Label1(i).SetForeColor(colours.Caption);
  box.Label2.SetForeColor(colours.Prompt);

  // Clears the previous box's drawing off the buttons before the gradient is drawn.
  for (int i = 0; i < 3; ++i) box.But1(i).Cls();
  for (int r = 0; r < kStripHeight; ++r) {
    const platform::Color c = GradientRow(colours, r);
    // Each of the 18 rows is one horizontal line, drawn on the strip and on all three buttons.
    box.Pic1.Line(0, r, box.Pic1.ScaleWidth(), r, c);
    for (int i = 0; i < 3; ++i) box.But1(i).Line(0, r, box.But1(i).ScaleWidth(), r, c);
  }
  // Setting the strip's colour again wipes the gradient off it: only the
  // buttons keep theirs.
  box.Pic1.SetBackColor(kTitleStrip);
  box.Pic1.Cls();

  for (int i = 0; i < 3; ++i) {
    platform::PictureBox& b = box.But1(i);
    const double w = b.ScaleWidth();
    const double h = b.ScaleHeight();
    // The same bevel DrawButton paints for a raised button; ReadBevelColours later reads these
    // corner pixels back.
    b.Box(0, 0, w - 1, h - 1, colours.Light);
    b.Line(0, h - 1, w, h - 1, colours.Dark);
    b.Line(w - 1, 0, w - 1, h - 1, colours.Dark);
  }

  // Buttons 2 and 3 start hidden; button 1 is never hidden here, even for a null set.
  box.But1(1).SetVisible(false);
  box.But1(2).SetVisible(false);
  const bool second = !box.Label1(1).Caption().empty();
  const bool third = !box.Label1(2).Caption().empty();
  for (int i = 0; i < 3; ++i) box.But1(i).SetTop(kButtonTop * t);
  // One button is centred: W 307 and width 50 give left 282 / 2 = 141 − 10 = 128.5 pixels. Two
  // buttons leave 12 pixels between them around the middle.
  if (!second && !third) {
    box.But1(0).SetLeft((W / 2 - widths[0] / 2) * t);
  } else if (second && !third) {
    box.But1(0).SetLeft((W / 2 - widths[0] - 6) * t);
    box.But1(1).SetLeft((W / 2 + 6) * t);
    box.But1(1).SetVisible(true);
  } else if (second && third) {
    // Free space is split in three, with half a gap at each edge and a full gap between buttons. W
    // 307 and widths 50, 70, 60 give free 127, gap 42 and lefts 21, 113, 225. A third caption
    // without a second matches no case, and the buttons keep their earlier positions.
    const double freeSpace = std::round(W - widths[0] - widths[1] - widths[2]);
    const double gap = std::round(freeSpace / 3);
    const double left1 = gap / 2;
    const double left2 = left1 + widths[0] + gap;
    box.But1(0).SetLeft(left1 * t);
    box.But1(1).SetLeft(left2 * t);
    box.But1(2).SetLeft((left2 + widths[1] + gap) * t);
    box.But1(1).SetVisible(true);
    box.But1(2).SetVisible(true);
  }

  for (int i = 0; i < 3; ++i) {
    platform::Label& caption = box.Label1(i);
    if (caption.Caption().empty()) continue;
    // Centres the caption across its button and gives the button the caption's top margin again
    // below, e.g. top 2 and height 13 give 17 pixels.
    caption.SetLeft((widths[i] - caption.Width()) / 2);
    box.But1(i).SetHeight((2 * caption.Top() + caption.Height()) * t);
  }
  // The button's height in pixels is added as twips.
  const double boxHeight = kBaseHeight + box.But1(0).Height() / t;
  box.SetClientSize(boxWidth, boxHeight);

  // An icon outside 1 to Count keeps the previous picture.
  if (icon >= 1 && icon <= box.ImageList1.Count()) box.Image1.SetPicture(box.ImageList1.Item(icon));

  // The icon's HiMetric width over the twips per pixel: 56.4 for 32 pixels.
  const int iconPixels = box.Image1.Picture().GetObject().Width;
  const double iconTerm = iconPixels * 2540.0 / 1440.0;
  // E.g. a box 307 pixels wide with a 32-pixel icon gives the prompt 307 − 20 − 56.4 = 230.6
  // pixels.
  box.Label2.SetWidth((boxWidth / t - 20 - iconTerm) * t);
  // Wrapped text past 78 pixels is cut off. The prompt is then centred vertically, 5 pixels above
  // the middle.
  if (box.Label2.Height() / t > kMaxPromptHeight) box.Label2.SetHeight(kMaxPromptHeight * t);
  box.Label2.SetTop(((boxHeight / t) / 2 - (box.Label2.Height() / t) / 2 - 5) * t);

  box.Label3.SetCaption(shownTitle);
  // The icon's right edge sits 10 pixels in from the box's right edge.
  box.Image1.SetLeft((W - 10 - box.Image1.Width() / t) * t);

  // Read before the show, so a press uses this scheme's bevel even before the activation handler
  // runs.
  box.ReadBevelColours();
  // A modal show returns only after a release or Enter has hidden the box.
  box.Show(modal == 1 ? platform::ShowMode::Modal : platform::ShowMode::Modeless);

  if (set == nullptr) return std::nullopt;
  const int answer = MBoxAnswer;
  // One button always returns its code, whatever the answer. With two, index 0 gives the first
  // code and any other index the second, e.g. set 6's second button gives kCancel. With three, an
  // index outside 0 to 2 gives nothing.
  if (set->Count == 1) return set->Codes[0];
  if (set->Count == 2) return answer == 0 ? set->Codes[0] : set->Codes[1];
  return answer >= 0 && answer <= 2 ? std::optional<int32_t>(set->Codes[static_cast<size_t>(answer)]) : std::nullopt;
}

}  // namespace viewer::MBoxMod
