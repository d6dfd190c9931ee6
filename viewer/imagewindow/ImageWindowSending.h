#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DicomSender.h"

namespace viewer {

class ViewerState;

// Sending the current image or the current series of the image window to
// the current DICOM node, with the window's result boxes.
class ImageWindowSending {
 public:
  struct Hooks {
    std::function<std::string(int number)> text;  // language text of module 9
    std::function<void(bool)> setBusy;
    std::function<void()> doEvents;
  };
  ImageWindowSending(ViewerState& state, Hooks hooks);

  // The image of the first pane; nothing happens for a series without images.
  void mnuSendDCMImage_Click();
  void mnuSendDCMSeries_Click();

  // The files of the current series in the window's order; those missing or
  // unreadable are left out, and their names (as the disc gives them) go to
  // `left` when it is given.
  std::vector<std::string> SeriesPaths(std::vector<std::string>* left = nullptr) const;
  // The file of the current image; "" when there is none.
  std::string CurrentImagePath() const;

 private:
  int ImagesCount() const;
  // failedFile: the file whose transfer syntax a refusal names.
  void Tell(SendResult result, int titleNumber, const char* title, const std::string& failedFile) const;
  void TellUnreadable(const std::vector<std::string>& names, std::size_t notSent, std::size_t total, int titleNumber,
                      const char* title) const;
  std::string Text(int number, const char* designed) const;

  ViewerState& state_;
  Hooks hooks_;
};

}  // namespace viewer
