/*
 * Holds one process-wide handler in a function-local static that starts null; registering again
 * replaces it.
 */
#include "KeyPreview.h"

namespace platform {
namespace {

KeyPreviewHandler& Handler() {
  static KeyPreviewHandler handler = nullptr;
  return handler;
}

}  // namespace

void SetKeyPreviewHandler(KeyPreviewHandler handler) { Handler() = handler; }

bool PreviewKey(QWidget* focus, QKeyEvent* e, bool press) {
  const KeyPreviewHandler handler = Handler();
  return handler != nullptr && handler(focus, e, press);
}

}  // namespace platform
