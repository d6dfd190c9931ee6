#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <platform/Picture.h>

#include "PictureNames.h"
#include "clsFileDialogue.h"

namespace viewer {

class DCMclass;
class FormOverlays;
class frmImageNew;
class clsWin;

// Saving what the image window shows as picture files: the current image as
// BMP or JPEG, a whole series (or the frames of a multi-frame image) as
// numbered BMP or JPEG files, or as one AVI video. Grey-scale images are
// rendered anew at the export width with their display record and the
// pane's data texts burnt in; colour images are saved as the pane shows
// them. Every failure is told to the user; nothing on the screen changes.
class ImageSaving {
 public:
  using Text = std::function<std::string(int number)>;
  // Shows a message (text, title); the default is the system message box.
  using Message = std::function<void(const std::string& text, const std::string& title)>;

  ImageSaving(frmImageNew& window, FormOverlays& overlays, Text text, Message message = {});

  // The current image (the tool button, Ctrl+S, Ctrl+Shift+S).
  void plcSaveBMPImage_Click();
  // The series: the right button saves an AVI video, any other picture files.
  void plcSaveSeries_MouseUp(int button);

  clsFileDialogue& FileDialogue() { return dialogue_; }
  // True while a video is being saved.
  bool bSaveAsAvi = false;

 private:
  struct Target {
    std::string chosen;  // folder and name as typed
    PictureNames::Type type = PictureNames::Type::Bmp;
  };
  std::string T(int number, const char* own) const;
  void Warn(const std::string& text) const;
  // A bitmap of the private temporary folder could not be written (errno `why`).
  void WarnTemporary(const std::string& bitmap, int why) const;
  // The save dialogue; nothing when cancelled.
  std::optional<Target> ChooseTarget(int titleText, const char* ownTitle, int filterText, const char* ownFilter,
                                     bool video);
  void ShowOptions();
  // The picture to write, from the bitmap `rendered` made for `object`.
  platform::Picture ExportPicture(int pane, DCMclass& object, const std::string& rendered);
  // Renders one image or frame and makes its export picture; nothing after
  // a failure, which has been told.
  std::optional<platform::Picture> RenderPicture(int pane, const std::string& file, clsWin& record, int frame,
                                                 int width, std::shared_ptr<DCMclass>& object);
  // Writes the picture as BMP or JPEG; false after a failure, which has been told.
  bool WritePicture(const platform::Picture& picture, const std::string& target, PictureNames::Type type);
  void SaveSeries();

  frmImageNew& window_;
  FormOverlays& overlays_;
  Text text_;
  Message message_;
  clsFileDialogue dialogue_;
};

}  // namespace viewer
