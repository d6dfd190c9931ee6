#pragma once

class QKeyEvent;
class QWidget;

namespace platform {

// The application's key filter hands each key aimed at a control to whoever
// registered here (the forms, for key preview and their default and cancel
// buttons) before the control sees it. The application needs nothing of
// forms, and forms need only this hook of the application's filter.
using KeyPreviewHandler = bool (*)(QWidget* focus, QKeyEvent* e, bool press);

void SetKeyPreviewHandler(KeyPreviewHandler handler);
// False (key not consumed) while no handler is registered.
bool PreviewKey(QWidget* focus, QKeyEvent* e, bool press);

}  // namespace platform
