#include <platform/Screen.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include "GuiInternals.h"

namespace platform {
namespace {

MousePointer& ProgramPointer() {
  static MousePointer pointer = MousePointer::Default;
  return pointer;
}

int TwipsPer(double dpi) {
  const int twips = static_cast<int>(std::lround(1440.0 / (dpi > 0 ? dpi : 96.0)));
  return twips > 0 ? twips : 15;
}

}  // namespace

int Screen::TwipsPerPixelX() {
  Application::Ensure();
  QScreen* screen = QGuiApplication::primaryScreen();
  return TwipsPer(screen != nullptr ? screen->logicalDotsPerInchX() : 96.0);
}

int Screen::TwipsPerPixelY() {
  Application::Ensure();
  QScreen* screen = QGuiApplication::primaryScreen();
  return TwipsPer(screen != nullptr ? screen->logicalDotsPerInchY() : 96.0);
}

double Screen::Width() {
  Application::Ensure();
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().width() * static_cast<double>(TwipsPerPixelX()) : 0.0;
}

double Screen::Height() {
  Application::Ensure();
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().height() * static_cast<double>(TwipsPerPixelY()) : 0.0;
}

std::vector<std::string> Screen::Fonts() {
  Application::Ensure();
  std::vector<std::string> names;
  for (const QString& family : QFontDatabase::families()) names.push_back(FromQ(family));
  return names;
}

PixelPoint Screen::CursorPosition() {
  Application::Ensure();
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

MousePointer Screen::Pointer() { return ProgramPointer(); }

void Screen::SetMousePointer(MousePointer pointer) {
  Application::Ensure();
  ProgramPointer() = pointer;
  if (pointer == MousePointer::Default) {
    const bool wasSet = QApplication::overrideCursor() != nullptr;
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
    // What a window paints while the pointer over it changes can miss a
    // compositing manager's screen (metacity's on a display that draws the
    // pointer itself, as Xvfb): the window holds the new pixels, the screen
    // keeps the old ones until something else paints there. With the pointer
    // back, every shown control paints once more through the event loop; the
    // window's own update would leave out the controls that cover it.
    if (wasSet)
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        window->update();
        for (QWidget* control : window->findChildren<QWidget*>())
          if (control->isVisible()) control->update();
      }
  } else if (QApplication::overrideCursor() != nullptr) {
    QApplication::changeOverrideCursor(ToCursor(pointer, {}));
  } else {
    QApplication::setOverrideCursor(ToCursor(pointer, {}));
  }
}

}  // namespace platform
