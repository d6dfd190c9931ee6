// Colours, fonts, pointers and keys between the forms' terms and Qt's.

#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>
#include <QScreen>

#include "GuiInternals.h"

namespace platform {

// A system colour is looked up in the application palette on each call, so it follows the current
// theme. Its low byte picks the palette role, and any unlisted index falls back to the window
// background. Any other colour is rebuilt from its red, green and blue parts.
QColor ToQColor(Color color) {
  if (IsSystemColor(color)) {
    const QPalette palette = QApplication::palette();
    switch (color & 0xFF) {
      case 0x05: return palette.color(QPalette::Base);
      case 0x08: return palette.color(QPalette::Text);
      case 0x0D: return palette.color(QPalette::Highlight);  // a chosen item
      case 0x0E: return palette.color(QPalette::HighlightedText);  // its text
      case 0x0F: return palette.color(QPalette::Button);
      case 0x12: return palette.color(QPalette::ButtonText);
      default: return palette.color(QPalette::Window);
    }
  }
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// Alpha is dropped. A palette colour converted back comes out as a plain RGB value, not as the
// system colour it came from.
Color FromQColor(const QColor& color) { return Rgb(color.red(), color.green(), color.blue()); }

QFont ToQFont(const platform::Font& font) {
  QFont f(ToQ(font.Name));
  // A size of zero or less leaves QFont's default point size in place.
  if (font.Size > 0) f.setPointSizeF(font.Size);
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  // Text is drawn as is; no hinting games so that widths stay what was measured.
  f.setStyleStrategy(QFont::PreferDefault);
  return f;
}

QCursor ToCursor(MousePointer pointer, const QString& iconPath) {
  switch (pointer) {
    case MousePointer::Cross: return Qt::CrossCursor;
    case MousePointer::IBeam: return Qt::IBeamCursor;
    case MousePointer::SizeAll: return Qt::SizeAllCursor;
    case MousePointer::SizeNESW: return Qt::SizeBDiagCursor;
    case MousePointer::SizeNS: return Qt::SizeVerCursor;
    case MousePointer::SizeNWSE: return Qt::SizeFDiagCursor;
    case MousePointer::SizeWE: return Qt::SizeHorCursor;
    case MousePointer::UpArrow: return Qt::UpArrowCursor;
    case MousePointer::Hourglass: return Qt::WaitCursor;
    case MousePointer::NoDrop: return Qt::ForbiddenCursor;
    case MousePointer::ArrowHourglass: return Qt::BusyCursor;
    // The icon file is read on each call. A missing or unreadable file, or an empty path, gives a
    // null pixmap and so the plain arrow.
    case MousePointer::Custom: {
      QPixmap pixmap(iconPath);
      if (!pixmap.isNull()) return QCursor(pixmap);
      return Qt::ArrowCursor;
    }
    default: return Qt::ArrowCursor;
  }
}

// Shift adds 1, Ctrl adds 2 and Alt adds 4, so Ctrl+Shift gives 3. Any other modifier, such as
// Meta, is not counted.
int ShiftState(Qt::KeyboardModifiers modifiers) {
  int shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= 1;
  if (modifiers & Qt::ControlModifier) shift |= 2;
  if (modifiers & Qt::AltModifier) shift |= 4;
  return shift;
}

// Qt codes for digits and letters already equal the wanted codes and pass through unchanged.
// Keypad digits move to 96 and up, so keypad 7 gives 96 + 7 = 103. F1 gives 112 and F5 gives 116.
// Backtab shares Tab's 9, with Shift still seen through ShiftState. Any key not listed, including
// a main-keyboard asterisk, gives 0.
int VirtualKey(const QKeyEvent* event) {
  const int key = event->key();
  const bool keypad = event->modifiers() & Qt::KeypadModifier;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return keypad ? 96 + (key - Qt::Key_0) : key;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Comma: return 188;
    default: return 0;
  }
}

double TwipsPerPixel(bool horizontal) {
  return horizontal ? Screen::TwipsPerPixelX() : Screen::TwipsPerPixelY();
}

}  // namespace platform
