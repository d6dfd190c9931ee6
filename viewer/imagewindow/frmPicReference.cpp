#include "frmPicReference.h"

#include <platform/KeyCode.h>
#include <platform/ScaleMode.h>

namespace viewer {

namespace {
constexpr double kWindowSize = 9180;  // twips
constexpr double kPictureSize = 9135;
}  // namespace

frmPicReference::frmPicReference() {
  SetCaption("Reference");
  SetKeyPreview(true);
  Move(600, 600);
  SetClientSize(kWindowSize, kWindowSize);
  picReference.Move(0, 0, kPictureSize, kPictureSize);
  picReference.SetBorderStyle(false);
  picReference.SetScaleMode(platform::ScaleMode::Pixels);
  OnMouseDown = [this](int, int, float, float) { Close(); };
  picReference.OnClick = [this] { Close(); };
  OnKeyDown = [this](int& key, int shift) {
    // Only a plain Esc closes; Shift, Ctrl or Alt with it do not.
    if (key == platform::KeyEscape && shift == 0) Close();
  };
}

void frmPicReference::Close() {
  picReference.SetPicture(platform::Picture());
  Hide();
}

}  // namespace viewer
