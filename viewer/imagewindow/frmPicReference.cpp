#include "frmPicReference.h"

#include <platform/KeyCode.h>
#include <platform/ScaleMode.h>

namespace viewer {

namespace {
constexpr double kPictureSize = 9000;  // twips: 600 pixels at 15 twips a pixel
}  // namespace

frmPicReference::frmPicReference() {
  SetCaption("Reference");
  SetKeyPreview(true);
  Move(600, 600, kPictureSize + 240, kPictureSize + 600);
  picReference.Move(0, 0, kPictureSize, kPictureSize);
  picReference.SetBorderStyle(false);
  picReference.SetScaleMode(platform::ScaleMode::Pixels);
  OnClick = [this] { Close(); };
  picReference.OnClick = [this] { Close(); };
  OnKeyDown = [this](int& key, int) {
    if (key == platform::KeyEscape) Close();
  };
}

void frmPicReference::Close() {
  picReference.SetPicture(platform::Picture());
  Hide();
}

}  // namespace viewer
