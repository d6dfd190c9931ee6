#pragma once

// A form's window on a real display, for the tests that read where it
// stands from the display server.

#include <QApplication>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <platform/Form.h>

namespace platform {

// The form's top-level window, found by its caption.
inline QWidget* WindowOf(const Form& form) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == QString::fromStdString(form.Caption())) return w;
  return nullptr;
}

inline bool Exposed(const Form& form) {
  const QWidget* window = WindowOf(form);
  return window != nullptr && window->windowHandle() != nullptr && window->windowHandle()->isExposed();
}

}  // namespace platform
