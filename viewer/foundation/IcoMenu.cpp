/*
 * A borderless popup form built from three control arrays indexed by item: captions in LBLmenu,
 * icons in IMenu and hover frames in IMup. SetItem creates an item's controls on demand and widens
 * widest_, and ShowMenu later gives that width to every caption before sizing the form and keeping
 * it on the screen. Moving the mouse over a caption or icon goes through MouseOnto, which moves
 * the highlight and the raised frame. Clicks, keys, deactivation and clicks on the background hide
 * the form and raise Click or Closed. DestroyMenu returns everything to its state at creation.
 */
#include "IcoMenu.h"

#include <algorithm>

#include <platform/Screen.h>
#include <platform/Services.h>

namespace viewer {
namespace {

constexpr double kRow = 285;     // twips per item
constexpr double kMargin = 90;   // twips beside and below the items
constexpr double kIconLeft = 15;
constexpr double kCaptionLeftWithIcon = 300;
// 114 rows give 114 * 285 + 90 = 32580 twips, still within 32767; 115 rows would give 32865.
constexpr int kMaxItems = 114;   // the height is 16-bit twips
constexpr double kTitleAllowance = 427.5;
constexpr double kBottomAllowance = 150;

}  // namespace

IcoMenu::IcoMenu() {
  // A thin frame without a title bar, and no entry in the task bar.
  SetPopup(true);
  SetKeyPreview(true);
  // Only a starting size; ShowMenu moves and sizes the form each time it opens.
  Move(0, 0, 3075, 1560);
  // Each loaded caption gets handlers that capture its index. Mouse down and up report the
  // caption's tag as the key.
  LBLmenu.Wire([this](int i, platform::Label& l) {
    l.OnMouseMove = [this, i](int, int, float, float) { MouseOnto(i); };
    l.OnClick = [this, i] { ItemClick(i); };
    l.OnMouseDown = [this, i](int b, int s, float, float) {
      platform::Raise(MouseDown, i, LBLmenu(i).Tag(), static_cast<int16_t>(b), static_cast<int16_t>(s));
    };
    l.OnMouseUp = [this, i](int b, int s, float, float) {
      platform::Raise(MouseUp, i, LBLmenu(i).Tag(), static_cast<int16_t>(b), static_cast<int16_t>(s));
    };
  });
  // Icons share their caption's hover and click and report the caption's tag; they raise no
  // mouse-up.
  IMenu.Wire([this](int i, platform::PictureBox& p) {
    p.OnMouseMove = [this, i](int, int, float, float) { MouseOnto(i); };
    p.OnClick = [this, i] { ItemClick(i); };
    p.OnMouseDown = [this, i](int b, int s, float, float) {
      platform::Raise(MouseDown, i, LBLmenu(i).Tag(), static_cast<int16_t>(b), static_cast<int16_t>(s));
    };
  });
  // Element 0 exists from construction on, and DestroyMenu relies on it.
  LoadItem(0);
  // Any key is swallowed by setting it to 0, and it closes the menu.
  OnKeyDown = [this](int& key, int) {
    key = 0;
    CloseByUser();
  };
  // Only acts while shown, so a menu that a click has already hidden raises no further Closed.
  OnDeactivate = [this] {
    if (Visible()) CloseByUser();
  };
  OnMouseDown = [this](int, int, float, float) { CloseByUser(); };
}

// Each array's element is created once, and existing ones are kept as they are. The hover frame is
// a kRow square on the item's row; the icon is 240 twips square, kIconLeft in from the row's
// corner.
void IcoMenu::LoadItem(int32_t index) {
  if (!LBLmenu.Exists(index)) {
    platform::Label& label = LBLmenu.Load(index, *this);
    label.SetAutoSize(true);
    label.SetVisible(false);
  }
  if (!IMup.Exists(index)) {
    platform::PictureBox& frame = IMup.Load(index, *this);
    frame.SetBorderStyle(false);
    frame.SetAutoRedraw(true);
    frame.SetScaleMode(platform::ScaleMode::Pixels);
    frame.Move(0, index * kRow, kRow, kRow);
    frame.SetVisible(false);
  }
  if (!IMenu.Exists(index)) {
    platform::PictureBox& icon = IMenu.Load(index, *this);
    icon.SetBorderStyle(false);
    icon.Move(kIconLeft, index * kRow + kIconLeft, 240, 240);
    icon.SetVisible(false);
  }
}

void IcoMenu::SetItem(int32_t index, const std::string& Caption, const platform::Picture& Icon,
                      const std::string& key) {
  // A failing step is skipped, as an existing element is simply reused.
  try {
    LoadItem(index);
  } catch (const std::exception&) {
  }
  if (!LBLmenu.Exists(index)) return;
  platform::Label& label = LBLmenu(index);
  platform::PictureBox& icon = IMenu(index);
  // The trailing blanks widen the auto-sized caption.
  const std::string after(static_cast<size_t>(std::max(0, NbSpaceAfterCaption)), ' ');
  label.SetAutoSize(true);
  if (Icon.IsEmpty()) {
    label.SetCaption("       " + Caption + after);
    // An icon-less caption starts at kIconLeft, and MouseOnto reads this left position to skip the
    // hover frame.
    label.SetLeft(kIconLeft);
    widest_ = std::max(widest_, label.Width());
  } else {
    icon.SetPicture(Icon);
    label.SetCaption(" " + Caption + after);
    label.SetLeft(kCaptionLeftWithIcon);
    // A caption 1200 twips wide with an icon makes widest_ at least 1500.
    widest_ = std::max(widest_, label.Width() + kCaptionLeftWithIcon);
  }
  label.SetTag(key);
  label.SetTop(index * kRow);
  label.SetVisible(true);
  icon.Move(kIconLeft, index * kRow + kIconLeft);
  icon.SetVisible(true);
  // The icon sits in front of its hover frame, which shows as a raised edge around it.
  icon.ZOrder(0);
  // Hover points at the highest index, so with more than one item ShowMenu's MouseOnto(0) moves
  // the highlight instead of returning early.
  hovered_ = LBLmenu.UBound();
}

void IcoMenu::ShowMenu(int32_t left, int32_t top, int16_t nModal, int32_t index, platform::Color lColor) {
  int32_t step = 1;
  try {
    modal_ = nModal == 1;
    step = 2;
    const int count = LBLmenu.Count();
    if (count > kMaxItems) throw std::overflow_error("Overflow");
    const double height = count * kRow + kMargin;
    step = 3;
    double x = left;
    double y = top;
    // With left -1 the mouse position is converted from pixels to twips, and top is ignored.
    if (left == -1) {
      const platform::PixelPoint cursor = platform::Screen::CursorPosition();
      x = cursor.X * platform::Screen::TwipsPerPixelX();
      y = cursor.Y * platform::Screen::TwipsPerPixelY();
    }
    step = 4;
    // On a screen 11520 twips high, 10 items (height 2940) at y 9000 need 12517.5, so y becomes
    // 11520 - 2940 - 150 - 427.5 = 8002.5.
    if (y + height + kTitleAllowance + kBottomAllowance > platform::Screen::Height())
      y = platform::Screen::Height() - height - kBottomAllowance - kTitleAllowance;
    step = 5;
    for (const auto& [i, label] : LBLmenu) {
      // The step encodes the item, so a failure on item 3 reports 3014.
      step = 1000 * i + 14;
      label->SetAutoSize(false);
      label->SetWidth(widest_);
      label->SetHeight(kRow);
    }
    step = 19;
    const double width = widest_ + kMargin;
    // A menu past the right edge is pulled left by its width plus one more margin.
    if (x + width > platform::Screen::Width()) x = platform::Screen::Width() - width - kMargin;
    step = 20;
    MouseOnto(0);
    step = 21;
    DeselectMenu();
    // After every background is cleared, only item `index` gets `lColor`; an index that does not
    // exist marks nothing.
    SelectMenu(index, lColor);
    // Clearing the backgrounds left the hovered item's text in the hover
    // colour, white on the light background: it takes the normal text.
    if (LBLmenu.Exists(hovered_)) LBLmenu(hovered_).SetForeColor(platform::colors::ButtonText);
    step = 22;
    Move(x, y, width, height);
    step = 23;
    Show(modal_ ? platform::ShowMode::Modal : platform::ShowMode::Modeless);
  } catch (const std::exception& e) {
    // The message gives the last step reached, for example 22 when the move failed.
    ReportFailure("ShowMenu", e.what(), step);
  }
}

void IcoMenu::SelectMenu(int32_t index, platform::Color color) {
  if (!LBLmenu.Exists(index)) return;
  LBLmenu(index).SetBackColor(color);
}

void IcoMenu::DeselectMenu() {
  for (const auto& [i, label] : LBLmenu) label->SetBackColor(BackColor());
}

void IcoMenu::HideMenu() { Hide(); }

void IcoMenu::DestroyMenu() {
  Hide();
  // Unloads from the top down to 1; element 0 stays and is only emptied below.
  for (int i = LBLmenu.UBound(); i >= 1; --i) {
    if (LBLmenu.Exists(i)) LBLmenu.Unload(i);
    if (IMenu.Exists(i)) IMenu.Unload(i);
    if (IMup.Exists(i)) IMup.Unload(i);
  }
  LBLmenu(0).SetCaption("");
  LBLmenu(0).SetTag("");
  LBLmenu(0).SetVisible(false);
  IMenu(0).SetPicture(platform::Picture());
  IMenu(0).SetVisible(false);
  IMup(0).SetVisible(false);
  NbSpaceAfterCaption = 5;
  BackColorOver = 0x8000000Du;
  ForeColorOver = 0x8000000Eu;
  hovered_ = 0;
  widest_ = 90;
  modal_ = false;
}

// Paints a raised edge in the frame's pixel scale, white on the top and left sides and black on
// the bottom and right.
void IcoMenu::DrawHoverFrame(platform::PictureBox& frame) {
  frame.SetBackColor(BackColor());
  frame.Cls();
  const double last = frame.ScaleWidth() - 1;
  frame.Line(0, 0, last, 0, platform::colors::White);
  frame.Line(0, 0, 0, last, platform::colors::White);
  frame.Line(0, last, last + 1, last, platform::colors::Black);
  frame.Line(last, 0, last, last + 1, platform::colors::Black);
}

void IcoMenu::MouseOnto(int32_t index) {
  int32_t step = 1;
  try {
    // The same item needs no repaint and raises no MouseMove.
    if (index == hovered_) return;
    step = 2;
    if (LBLmenu.Exists(hovered_)) {
      LBLmenu(hovered_).SetBackColor(BackColor());
      LBLmenu(hovered_).SetForeColor(platform::colors::ButtonText);
    }
    step = 3;
    LBLmenu(index).SetBackColor(BackColorOver);
    LBLmenu(index).SetForeColor(ForeColorOver);
    step = 5;
    // Every frame is hidden before at most one is shown again.
    for (const auto& [j, frame] : IMup) {
      step = 1000 * j + 7;
      frame->SetVisible(false);
    }
    step = 8;
    if (LBLmenu(index).Left() != kIconLeft) {
      platform::PictureBox& frame = IMup(index);
      frame.Move(0, index * kRow, kRow, kRow);
      DrawHoverFrame(frame);
      frame.SetVisible(true);
      // Sends the frame behind the icon, which SetItem brought to the front, so the icon stays
      // visible inside it.
      frame.ZOrder(1);
    }
    step = 12;
    hovered_ = index;
    step = 13;
    platform::Raise(MouseMove, index, LBLmenu(index).Tag());
  } catch (const std::exception& e) {
    ReportFailure("IconMenu/MouseMove", e.what(), step);
  }
}

void IcoMenu::ItemClick(int32_t index) {
  // The menu hides before Click is raised with the caption's tag.
  Hide();
  platform::Raise(Click, index, LBLmenu(index).Tag());
}

void IcoMenu::CloseByUser() {
  // A modal menu stays shown here; Closed is raised either way.
  if (!modal_) Hide();
  platform::Raise(Closed);
}

void IcoMenu::ReportFailure(const std::string& title, const std::string& what, int32_t step) {
  platform::MsgBox("Błąd: " + what + " przy iErr = " + std::to_string(step), platform::OkOnly, title);
}

}  // namespace viewer
