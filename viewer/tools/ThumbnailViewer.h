#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <platform/Picture.h>

#include "IPresetEditor.h"

namespace viewer {

class DCMclass;
class clstDICOMStudy;
class clsDICOMPatients;

// What the thumbnail viewer needs of its window's controls.
class IThumbnailView {
 public:
  virtual ~IThumbnailView() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  // An empty picture empties the picture box.
  virtual void ShowPicture(const platform::Picture& picture) = 0;
  // The two lines printed at the picture's lower left corner.
  virtual void PrintWindowText(const std::string& first, const std::string& second) = 0;
  virtual void SetSeriesText(const std::string& text) = 0;
  virtual void SetImageText(const std::string& text) = 0;
  // The bars' maximum, large change and visibility; the value becomes 1
  // without running the bar's handler.
  virtual void SetSeriesBar(int maximum, bool visible) = 0;
  virtual void SetImagesBar(int maximum, int largeChange, bool visible) = 0;
  virtual void SetPresetCaption(int index, const std::string& caption) = 0;
  virtual void SetBusy(bool busy) = 0;
};

// The thumbnail viewer's work: which image of which series is shown, in
// which order, rendered 128 pixels wide with which window, and the window
// setting (drag, automatic window, presets, keep-window).
class ThumbnailViewer {
 public:
  static constexpr int kTextModule = 12;
  static constexpr int kPictureSize = 128;

  struct OrderEntry {
    int32_t record;
    int32_t number;
  };

  ThumbnailViewer(IThumbnailView& view, IPresetEditor* presets);
  ~ThumbnailViewer();

  // Window load: fresh state, a new temporary base name.
  void Load();
  // Deletes the temporary files and drops the image object.
  void Unload();

  // Shows study `studyNo` of `selected`; `noOfStudies` 0 becomes the list's
  // count. 0 done, -1 failed.
  int16_t RefreshID(const clsDICOMPatients& selected, const std::string& newPath, const std::string& seriesInst,
                    int16_t& noOfStudies, int16_t studyNo);
  void Recall(int32_t study);
  void ShowCurrent(int mode);
  void ShowByPosition(int position);
  void SeriesChanged(int series);
  // Loads ImageFile and renders it with the kept window.
  void DispImage();

  // The display order of image numbers: ascending, equal numbers and
  // non-numeric (0) numbers in record order.
  static std::vector<OrderEntry> BuildImageOrder(const std::vector<std::string>& imageNumbers);
  // The window text of a number: a leading blank unless negative.
  static std::string Number(int64_t value);

  // --- window setting -------------------------------------------------
  int32_t ValueCenter() const { return keptCenter_; }
  void ValueCenter(int32_t value) { keptCenter_ = value; }
  int32_t ValueWidth() const { return keptWidth_; }
  void ValueWidth(int32_t value) { keptWidth_ = value; }
  bool KeepWindow() const { return keepWindow_; }
  // The keep-window button; true when it is on afterwards.
  bool ToggleKeepWindow();
  // Re-renders the loaded image; false when that failed.
  bool ReloadImage(int32_t center, int32_t width);
  void AutoWindowButton();
  void MenuAuto();
  void MenuPreset(int index);
  // The manual dialog has closed.
  void AfterManualWindow();
  // Alt+left click: back to the image's own window.
  void ResetWindow();

  // Mouse over the picture (button 1 left, 2 right, 4 middle; shift 1, ctrl 2,
  // alt 4). windowButton is the configured windowing button. The result
  // tells the form to open the presets menu.
  bool MouseDown(int button, int shift, float x, float y, int windowButton, int pictureHeight);
  void MouseMove(int button, int shift, float x, float y);
  bool MouseUp(int button, int shift, float x, float y, int windowButton);
  // Drag factor: window units per pixel of travel.
  float DragFactor() const { return dragFactor_; }
  // One drag step from the anchor to (x, y) pixels; the new width and centre.
  static std::pair<int32_t, int32_t> DragWindow(int32_t width, int32_t center, int anchorX, int anchorY, int x, int y,
                                                float factor);

  // --- the other commands -----------------------------------------------
  // The file the full viewer is to show, or "" when there is none: inside
  // the images folder, never leading out of it.
  std::string FullImagePath() const;
  // Starts the full viewer with FullImagePath as its one argument; false
  // when there was nothing to start or it could not be started.
  bool StartFullViewer() const;
  // The picture shown now (for the clipboard).
  const platform::Picture& Shown() const { return shown_; }

  // State read by the form and by tests.
  DCMclass* Image() { return image_.get(); }
  int32_t CurrentStudy() const { return currentStudy_; }
  int32_t CurrentSeries() const { return currentSeries_; }
  int32_t SeriesCount() const { return seriesCount_; }
  int32_t ImagesCount() const { return imagesCount_; }
  int32_t CurrentImage() const { return currentImage_; }
  const std::string& ImageFile() const { return imageFile_; }
  const std::string& ImagesFolder() const { return imagesFolder_; }
  const std::string& TempBase() const { return tempBase_; }
  const std::array<std::pair<int32_t, int32_t>, PresetList::kCount>& Presets() const { return presets_; }
  void LoadPresets(const std::string& modality);

  static std::string Text(int number);

 private:
  std::shared_ptr<clstDICOMStudy> Study() const;
  void PrintWindow(int32_t width, int32_t center, bool afterLoad = false);
  bool Render(int32_t center, int32_t width);
  void DragStep();

  IThumbnailView& view_;
  IPresetEditor* presets_editor_;
  std::unique_ptr<DCMclass> image_;
  std::vector<std::shared_ptr<clstDICOMStudy>> studies_;
  int32_t currentStudy_ = 1;
  int32_t currentSeries_ = 1;
  int32_t seriesCount_ = 0;
  int32_t imagesCount_ = 0;
  int32_t currentImage_ = 1;
  std::vector<OrderEntry> order_;
  std::string imagesFolder_;
  std::string tempBase_;
  std::string imageFile_;
  platform::Picture shown_;

  int32_t keptCenter_ = 0;
  int32_t keptWidth_ = 0;
  bool keepWindow_ = false;
  std::array<std::pair<int32_t, int32_t>, PresetList::kCount> presets_{};
  float dragFactor_ = 200.0f / kPictureSize;
  bool dragging_ = false;
  int anchorX_ = 0, anchorY_ = 0, mouseX_ = 0, mouseY_ = 0, prevX_ = 0, prevY_ = 0;
};

}  // namespace viewer
