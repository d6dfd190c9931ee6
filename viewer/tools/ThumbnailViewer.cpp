/*
 * Drives the thumbnail window: it picks a study from the selected patients, a series in it and an
 * image in that series, loads the image into a DCMclass, renders it to a temporary bitmap named
 * from tempBase_ and shows it through IThumbnailView. RefreshID fills the study list and starts a
 * series; ShowCurrent(0) rebuilds the series' display order, ShowByPosition maps a position to a
 * record, and ShowCurrent(1) loads it through DispImage. Drag, automatic window, presets and the
 * manual dialog re-render the same image through Render; with keep-window on, the resulting centre
 * and width are used for the next image loaded. Load must run first; RefreshID and DispImage call
 * it when there is no image object.
 */
#include "ThumbnailViewer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <platform/ChildProcess.h>
#include <platform/Paths.h>

#include "Config.h"
#include "DCMclass.h"
#include "ImagePath.h"
#include "Utils.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"
#include "clsStudyRecord.h"
#include "clsWin.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"
#include "modStrInfos.h"

namespace viewer {

namespace fs = std::filesystem;

namespace {

// The full viewer of the suite, beside the program.
constexpr const char* kFullViewer = "Quorrel";

// nearbyint follows the current rounding mode; in the default mode halves go to the even
// neighbour, so 2.5 gives 2 and -1.5 gives -2.
int32_t RoundHalfEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// Reads the number at the start of an image-number text, rounded and clamped to int32: "12abc"
// gives 12, "7.6" gives 8, "" or "x" gives 0, and "1e20" gives 2147483647.
int32_t LeadingInteger(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::clamp(std::round(value), -2147483648.0, 2147483647.0));
}

// The carets separating parts of a DICOM person name become blanks for captions.
std::string ReplaceCaret(std::string text) {
  std::replace(text.begin(), text.end(), '^', ' ');
  return text;
}

// Errors such as a missing file are ignored, so removing a file that was never written does
// nothing.
void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

}  // namespace

ThumbnailViewer::ThumbnailViewer(IThumbnailView& view, IPresetEditor* presets)
    : view_(view), presets_editor_(presets) {}

ThumbnailViewer::~ThumbnailViewer() = default;

std::string ThumbnailViewer::Text(int number) {
  return modStrInfos::GetStrInfo(static_cast<int16_t>(number), kTextModule);
}

std::string ThumbnailViewer::Number(int64_t value) {
  // A blank stands where a minus sign would: 42 gives " 42" and -42 gives "-42", so the window
  // texts line up.
  return (value < 0 ? "" : " ") + std::to_string(value);
}

void ThumbnailViewer::Load() {
  image_ = std::make_unique<DCMclass>();
  image_->isExpansion(false);
  studies_.clear();
  currentStudy_ = 1;
  currentSeries_ = 1;
  seriesCount_ = imagesCount_ = 0;
  currentImage_ = 1;
  order_.clear();
  // The temporary files are this base with .bmp and .dcm; Unload removes both.
  tempBase_ = Config::TempDir() + "MemDCimg";
  keepWindow_ = false;
  keptCenter_ = keptWidth_ = 0;
  presets_ = {};
  // 200 window units across the 128-pixel picture, 1.5625 per pixel, until a drag measures the
  // real height.
  dragFactor_ = 200.0f / kPictureSize;
  dragging_ = false;
  // An empty picture means nothing is shown; Render refuses to work on it.
  shown_ = platform::Picture();
}

void ThumbnailViewer::Unload() {
  if (!tempBase_.empty()) {
    RemoveQuietly(tempBase_ + ".bmp");
    RemoveQuietly(tempBase_ + ".dcm");
  }
  image_.reset();
  studies_.clear();
  shown_ = platform::Picture();
}

std::shared_ptr<clstDICOMStudy> ThumbnailViewer::Study() const {
  // currentStudy_ is 1-based; an index out of range or an empty slot throws, and every caller
  // catches that.
  if (currentStudy_ < 1 || currentStudy_ > static_cast<int32_t>(studies_.size()) ||
      !studies_[static_cast<size_t>(currentStudy_ - 1)])
    throw std::out_of_range("no such study");
  return studies_[static_cast<size_t>(currentStudy_ - 1)];
}

std::vector<ThumbnailViewer::OrderEntry> ThumbnailViewer::BuildImageOrder(
    const std::vector<std::string>& imageNumbers) {
  std::vector<OrderEntry> order;
  order.reserve(imageNumbers.size());
  // Each entry pairs the 1-based record index with its parsed number: {"3","1","x"} gives
  // (1,3),(2,1),(3,0), sorted to (3,0),(2,1),(1,3).
  for (size_t i = 0; i < imageNumbers.size(); ++i)
    order.push_back({static_cast<int32_t>(i + 1), LeadingInteger(imageNumbers[i])});
  // Equal numbers keep the records' order.
  std::stable_sort(order.begin(), order.end(),
                   [](const OrderEntry& a, const OrderEntry& b) { return a.number < b.number; });
  return order;
}

int16_t ThumbnailViewer::RefreshID(const clsDICOMPatients& selected, const std::string& newPath,
                                   const std::string& seriesInst, int16_t& noOfStudies, int16_t studyNo) {
  if (!image_) Load();
  try {
    // noOfStudies is in-out: 0 is replaced by the list's count, which the caller gets back.
    if (noOfStudies == 0) noOfStudies = static_cast<int16_t>(selected.count());
    studies_.clear();
    for (int16_t i = 1; i <= noOfStudies; ++i) studies_.push_back(selected.PatientData(i));
    currentStudy_ = studyNo;
    auto study = Study();
    auto record = study->DStudy();
    view_.SetCaption(Text(13) + Utils::ReplaceInvalidChars(record->PatientNam, "_", "") + " <ID=" +
                     record->PatientID + ">");
    // An empty path falls back to the configured DICOM folder.
    imagesFolder_ = newPath.empty() ? Config::PathDICOM() : newPath;
    seriesCount_ = study->SeriesCount();
    imagesCount_ = seriesCount_ > 0 ? study->SeriesRecord(1)->ImagesCount() : 0;
    // When the first series has no images the picture is emptied before the series is chosen
    // below.
    if (imagesCount_ == 0) {
      shown_ = platform::Picture();
      view_.ShowPicture(shown_);
      view_.SetCaption(Text(11));
    }
    currentSeries_ = 1;
    bool seriesBar = true;
    // With a series instance UID given, the matching series is shown and the series bar hidden;
    // with no match the first series is shown, still without the bar.
    if (!seriesInst.empty()) {
      seriesBar = false;
      for (int32_t s = 1; s <= seriesCount_; ++s) {
        if (study->SeriesRecord(s)->SeriesRec()->SeriesInst == seriesInst) {
          currentSeries_ = s;
          break;
        }
      }
    }
    // The maximum stays at least 1 with no series; the bar is visible only for more than one
    // series.
    view_.SetSeriesBar(std::max(1, seriesCount_), seriesBar && seriesCount_ > 1);
    ShowCurrent(0);
  } catch (const std::exception&) {
    // A failure anywhere above returns -1 before the presets are touched.
    return -1;
  }
  try {
    // Presets follow the modality of the image just displayed.
    if (image_) LoadPresets(image_->GetModality());
  } catch (const std::exception&) {
    // The menu keeps its previous captions and values.
  }
  return 0;
}

void ThumbnailViewer::Recall(int32_t study) {
  try {
    // Only the study index and caption change; the picture stays until the next ShowCurrent, and
    // the index stays set even when the lookup throws.
    currentStudy_ = study;
    view_.SetCaption(Text(7) + ReplaceCaret(Study()->DStudy()->PatientNam));
  } catch (const std::exception&) {
  }
}

void ThumbnailViewer::SeriesChanged(int series) {
  currentSeries_ = series;
  ShowCurrent(0);
}

// Mode 0 starts the series over: it recounts its images, rebuilds the order, updates texts and
// bars and shows position 1 through ShowByPosition, which comes back here with mode 1. Any other
// mode loads currentImage_.
void ThumbnailViewer::ShowCurrent(int mode) {
  try {
    auto study = Study();
    view_.SetCaption(Text(7) + ReplaceCaret(study->DStudy()->PatientNam));
    auto series = study->SeriesRecord(currentSeries_);
    if (mode == 0) {
      currentImage_ = 1;
      imagesCount_ = series->ImagesCount();
      std::vector<std::string> numbers;
      for (int32_t i = 1; i <= imagesCount_; ++i) numbers.push_back(series->ImageRecord(i)->ImageNumbe);
      order_ = BuildImageOrder(numbers);
      view_.SetSeriesText(Text(12) + Number(currentSeries_) + Text(9) + Number(seriesCount_) + ">");
      // The large change is a tenth of the images, at least 1: 35 images give 3, 7 give 1.
      view_.SetImagesBar(std::max(1, imagesCount_), std::max(1, imagesCount_ / 10), imagesCount_ > 1);
      ShowByPosition(1);
      return;
    }
    auto record = series->ImageRecord(currentImage_);
    view_.SetImageText(Text(8) + record->ImageNumbe + Text(9) + Number(imagesCount_) + ">");
    view_.SetBusy(true);
    imageFile_ = ImageFilePath(*record, imagesFolder_);
    DispImage();
    view_.SetBusy(false);
  } catch (const std::exception&) {
    view_.SetBusy(false);
    shown_ = platform::Picture();
    view_.ShowPicture(shown_);
  }
}

void ThumbnailViewer::ShowByPosition(int position) {
  // Positions are 1-based in display order; an empty series or an out-of-range position does
  // nothing.
  if (imagesCount_ == 0 || position < 1 || position > static_cast<int>(order_.size())) return;
  currentImage_ = order_[static_cast<size_t>(position - 1)].record;
  ShowCurrent(1);
}

void ThumbnailViewer::DispImage() {
  if (!image_) Load();
  view_.SetBusy(true);
  clsWin record;
  // Kept values of 0, as after ResetWindow or with keep-window off, stand for the image's own
  // window.
  record.Center = keptCenter_;
  record.Width = keptWidth_;
  int16_t result = -1;
  try {
    bool useLut = true;
    bool loadPixels = true;
    int32_t size = kPictureSize;
    int32_t width = 0;
    int32_t height = 0;
    // The old bitmap goes first, so a failed load cannot leave a stale file behind to be read.
    RemoveQuietly(tempBase_ + ".bmp");
    // An image without a file must not show the one held before it.
    result = imageFile_.empty() ? image_->LoadNoFile()
                                : image_->dLoadPicture1(imageFile_, tempBase_, record, true, true, 1, true, useLut,
                                                        true, size, width, height, false, 1, loadPixels);
    // A result of 0 is success; only then is the bitmap read.
    if (result == 0) shown_ = platform::Picture::Load(tempBase_ + ".bmp");
  } catch (const std::exception&) {
    result = -1;
  }
  if (result == 0) {
    view_.ShowPicture(shown_);
    // afterLoad puts a blank before the C: line.
    PrintWindow(image_->GetWidth(), image_->GetCenter(), true);
  } else {
    shown_ = platform::Picture();
    view_.ShowPicture(shown_);
    // Failure shows placeholder window text and appends the failure text to the caption.
    view_.PrintWindowText("W: xxxx", "C: xxxx");
    view_.SetCaption(view_.Caption() + " / " + Text(10));
  }
  view_.SetBusy(false);
}

void ThumbnailViewer::PrintWindow(int32_t width, int32_t center, bool afterLoad) {
  view_.PrintWindowText("W:" + Number(width), std::string(afterLoad ? " " : "") + "C:" + Number(center));
}

bool ThumbnailViewer::Render(int32_t center, int32_t width) {
  // Nothing to re-render before an image has been shown.
  if (!image_ || shown_.IsEmpty()) return false;
  try {
    const std::string bitmap = tempBase_ + ".bmp";
    RemoveQuietly(bitmap);
    // The 8-bit flag is 1 only when 8 bits are allocated.
    const int16_t eightBits = image_->GetBitsAllocated() == 8 ? 1 : 0;
    if (image_->DCM_Cwindow(tempBase_, center, width, -1, eightBits, true, true, 1, true, 1.0, 0, 0, 1.0f, false,
                            false, false) != 0)
      return false;
    shown_ = platform::Picture::Load(bitmap);
  } catch (const std::exception&) {
    return false;
  }
  view_.ShowPicture(shown_);
  // The printed values are read from the image after rendering, not taken from the arguments.
  PrintWindow(image_->GetWidth(), image_->GetCenter());
  return true;
}

bool ThumbnailViewer::ReloadImage(int32_t center, int32_t width) {
  if (!Render(center, width)) return false;
  // With keep-window on, the image's resulting window becomes the one for the next image.
  if (keepWindow_) {
    keptCenter_ = image_->GetCenter();
    keptWidth_ = image_->GetWidth();
  }
  return true;
}

// Turning on captures the current window; turning off, or with no image, sets the kept values to
// 0.
bool ThumbnailViewer::ToggleKeepWindow() {
  keepWindow_ = !keepWindow_;
  if (keepWindow_ && image_) {
    keptCenter_ = image_->GetCenter();
    keptWidth_ = image_->GetWidth();
  } else {
    keptCenter_ = keptWidth_ = 0;
  }
  return keepWindow_;
}

void ThumbnailViewer::AutoWindowButton() {
  if (!image_) return;
  view_.SetBusy(true);
  // The automatic window is kept only when rendering succeeded and keep-window is on.
  if (Render(image_->GetAutoCenter(), image_->GetAutoWidth()) && keepWindow_) {
    keptCenter_ = image_->GetCenter();
    keptWidth_ = image_->GetWidth();
  }
  view_.SetBusy(false);
}

void ThumbnailViewer::MenuAuto() {
  if (!image_) return;
  // Unlike the button, the menu stores the automatic values as kept even with keep-window off;
  // ReloadImage replaces them with the image's values when keep-window is on.
  keptCenter_ = image_->GetAutoCenter();
  keptWidth_ = image_->GetAutoWidth();
  ReloadImage(keptCenter_, keptWidth_);
}

void ThumbnailViewer::MenuPreset(int index) {
  // Presets are 1-based and other indices are ignored; a slot never loaded holds (0, 0).
  if (index < 1 || index > PresetList::kCount) return;
  keptCenter_ = presets_[static_cast<size_t>(index - 1)].first;
  keptWidth_ = presets_[static_cast<size_t>(index - 1)].second;
  ReloadImage(keptCenter_, keptWidth_);
}

void ThumbnailViewer::AfterManualWindow() {
  if (!image_) return;
  keptCenter_ = image_->GetCenter();
  keptWidth_ = image_->GetWidth();
}

void ThumbnailViewer::ResetWindow() {
  // Zero kept values reload the image with its own window.
  keptCenter_ = keptWidth_ = 0;
  DispImage();
}

void ThumbnailViewer::LoadPresets(const std::string& modality) {
  if (presets_editor_ == nullptr) return;
  PresetList list;
  // When the editor returns false, captions and values stay as they were.
  if (!presets_editor_->GetValuesFromReg(list, modality)) return;
  for (int i = 0; i < PresetList::kCount; ++i) {
    view_.SetPresetCaption(i + 1, list.names[static_cast<size_t>(i)]);
    presets_[static_cast<size_t>(i)] = {list.centres[static_cast<size_t>(i)], list.widths[static_cast<size_t>(i)]};
  }
}

std::pair<int32_t, int32_t> ThumbnailViewer::DragWindow(int32_t width, int32_t center, int anchorX, int anchorY, int x,
                                                        int y, float factor) {
  // Horizontal travel changes the width, vertical the centre, each scaled and rounded: factor
  // 1.5625, 10 pixels right and 4 down from width 400, centre 40 give dW 16 (15.625) and dC 6
  // (6.25), so (416, 34); moving down lowers the centre.
  const int32_t dW = RoundHalfEven(static_cast<double>(x - anchorX) * static_cast<double>(factor));
  const int32_t dC = RoundHalfEven(static_cast<double>(y - anchorY) * static_cast<double>(factor));
  int32_t newWidth = width + dW;
  // The width never falls below 1.
  if (newWidth <= 0) newWidth = 1;
  return {newWidth, center - dC};
}

namespace {
// The windowing gesture: right with exactly Shift, or the windowing button alone.
bool WindowingGesture(int button, int shift, int windowButton) {
  // Shift must be exactly 1, so Shift with Ctrl does not start a drag.
  return (button == 2 && shift == 1) || (button == windowButton && shift == 0);
}
}  // namespace

bool ThumbnailViewer::MouseDown(int button, int shift, float x, float y, int windowButton, int pictureHeight) {
  // Alt with a left click resets the window and starts no drag.
  if (button == 1 && shift == 4) {
    ResetWindow();
    return false;
  }
  if (WindowingGesture(button, shift, windowButton)) {
    dragging_ = true;
    // The factor spreads 200 window units over the picture's height: 256 pixels give 0.78125 per
    // pixel; a height of 0 or less falls back to 128.
    dragFactor_ = 200.0f / static_cast<float>(pictureHeight > 0 ? pictureHeight : kPictureSize);
    anchorX_ = mouseX_ = prevX_ = static_cast<int>(std::nearbyint(x));
    anchorY_ = mouseY_ = prevY_ = static_cast<int>(std::nearbyint(y));
    return false;
  }
  // A plain right click asks for the menu here only when right is not the windowing button;
  // otherwise it starts a drag and MouseUp asks for the menu on release.
  return button == 2 && shift == 0 && windowButton != 2;
}

void ThumbnailViewer::MouseMove(int button, int shift, float x, float y) {
  (void)button;
  (void)shift;
  if (!dragging_) return;
  mouseX_ = static_cast<int>(std::nearbyint(x));
  mouseY_ = static_cast<int>(std::nearbyint(y));
  DragStep();
}

void ThumbnailViewer::DragStep() {
  // Repeated move events at the same point are skipped.
  if (!image_ || (mouseX_ == prevX_ && mouseY_ == prevY_)) return;
  prevX_ = mouseX_;
  prevY_ = mouseY_;
  // Each step starts from the previous step's point and the image's current window, so the steps
  // add up.
  const auto [width, center] =
      DragWindow(image_->GetWidth(), image_->GetCenter(), anchorX_, anchorY_, mouseX_, mouseY_, dragFactor_);
  PrintWindow(width, center);
  Render(center, width);
  anchorX_ = mouseX_;
  anchorY_ = mouseY_;
}

bool ThumbnailViewer::MouseUp(int button, int shift, float x, float y, int windowButton) {
  const bool menu = button == 2 && shift == 0 && windowButton == 2;
  if (dragging_) {
    dragging_ = false;
    if (image_) {
      view_.SetBusy(true);
      const auto [width, center] =
          DragWindow(image_->GetWidth(), image_->GetCenter(), anchorX_, anchorY_, static_cast<int>(std::nearbyint(x)),
                     static_cast<int>(std::nearbyint(y)), dragFactor_);
      // The release makes one last step through ReloadImage, so keep-window captures the final
      // window.
      ReloadImage(center, width);
      view_.SetBusy(false);
    }
  }
  return menu;
}

std::string ThumbnailViewer::FullImagePath() const {
  try {
    auto record = Study()->SeriesRecord(currentSeries_)->ImageRecord(currentImage_);
    std::string folder = imagesFolder_;
    // An empty folder or one of blanks only falls back to the configured DICOM folder.
    if (folder.find_first_not_of(' ') == std::string::npos) folder = Config::PathDICOM();
    return ImageFilePath(*record, folder);
  } catch (const std::exception&) {
  }
  return {};
}

bool ThumbnailViewer::StartFullViewer() const {
  const std::string path = FullImagePath();
  // An empty path means there is no current image record.
  if (path.empty()) return false;
  try {
    // The full viewer is started from the program's main path with the image path as its only
    // argument.
    platform::ChildProcess::Start(Config::GetMainPath() + kFullViewer, {path});
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace viewer
