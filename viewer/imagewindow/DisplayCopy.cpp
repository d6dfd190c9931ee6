/*
 * Copies display settings from the record of the image in the active pane into the records of the
 * current series' images, one menu command per group of fields. Each command gives CopyToImages a
 * writer that sets only its own fields on a target record at the current frame. For a multi-frame
 * image the window command writes every frame of the current image instead. Afterwards
 * CopyDisplaySettings redraws the other panes when more than one is shown.
 */
#include "DisplayCopy.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "DCMclass.h"
#include "IPaneRenderView.h"
#include "ViewerState.h"
#include "clsImageRecord.h"
#include "clsWin.h"
#include "clsWindowing.h"
#include "clstDICOMSeries.h"

namespace viewer {
namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole number of frames, or 0 when the text holds none.
int32_t FrameCount(const std::string& text) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(trimmed.c_str(), &end);
  // Trailing text, negatives, NaN (which fails both comparisons) and values past the int32 range
  // all give 0; " 12 " gives 12, "12a" gives 0, and "12.7" is truncated to 12.
  if (end == trimmed.c_str() || *end != '\0' || !(value >= 0 && value <= 2147483647.0)) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

DisplayCopy::DisplayCopy(ViewerState& state, IPaneRenderView& view) : state_(state), view_(view) {}

int32_t DisplayCopy::RecordFrames() {
  auto series = state_.LookupCurrentSeries();
  if (!series || series->ImagesCount() < 1) return 0;
  // Only lCurrImage is used here, not lCurrImage plus the active pane as in CopyToImages.
  auto image = series->ImageRecord(state_.lCurrImage);
  return image ? FrameCount(image->NumberOfFr) : 0;
}

void DisplayCopy::CopyToImages(const std::function<void(const clsWin& source, int32_t image)>& write) {
  auto series = state_.LookupCurrentSeries();
  // A study entry that is not there counts as one without images.
  const int32_t images = series ? series->ImagesCount() : 0;
  if (images > 0) {
    auto& tree = state_.CWindowing();
    // Images are numbered from 1; with lCurrImage 5 and active pane 2, the source is image 7 at
    // the current frame.
    if (auto record = tree.CurrentWin(state_.lCurrImage + state_.iActivePane, state_.lCurrFrame)) {
      // The loop works from this copy; the source's own image is among the targets and gets the
      // same values back.
      clsWin source;
      source.Copy(*record);
      for (int32_t image = 1; image <= images; ++image) write(source, image);
    }
  }
  CopyDisplaySettings();
}

void DisplayCopy::mnuCWindow_Click() {
  bool multi = false;
  try {
    // A pane-0 image that cannot be read counts as single-frame.
    multi = state_.PaneDCM(0).GetFramesNo() >= 2;
  } catch (const std::exception&) {
  }
  if (!multi) {
    CopyToImages([this](const clsWin& source, int32_t image) {
      if (auto target = state_.CWindowing().CurrentWin(image, state_.lCurrFrame)) {
        target->Center = source.Center;
        target->Width = source.Width;
        target->Gamma = source.Gamma;
      }
    });
    return;
  }
  // Every frame of the current image gets the window of the frame shown in
  // the active pane; the other images keep theirs.
  auto& tree = state_.CWindowing();
  // Here the panes show frames of one image, so the active pane's frame is lCurrFrame plus
  // iActivePane; pane 2 with lCurrFrame 1 gives frame 3.
  if (auto record = tree.CurrentWin(state_.lCurrImage, state_.lCurrFrame + state_.iActivePane)) {
    // Taken by value before the loop, which also writes this same frame's record.
    const clsWin source = *record;
    int32_t frames = RecordFrames();
    // A frame count the study record does not give is taken from the image.
    if (frames < 1) frames = state_.PaneDCM(0).GetFramesNo();
    for (int32_t frame = 1; frame <= frames; ++frame) {
      if (auto target = tree.CurrentWin(state_.lCurrImage, frame)) {
        target->Center = source.Center;
        target->Width = source.Width;
        target->Gamma = source.Gamma;
      }
    }
  }
  CopyDisplaySettings();
}

void DisplayCopy::mnuCZoom_Click() {
  CopyToImages([this](const clsWin& source, int32_t image) {
    if (auto target = state_.CWindowing().CurrentWin(image, state_.lCurrFrame)) target->sZoom = source.sZoom;
  });
}

void DisplayCopy::mnucOffset_Click() {
  CopyToImages([this](const clsWin& source, int32_t image) {
    if (auto target = state_.CWindowing().CurrentWin(image, state_.lCurrFrame)) {
      target->offsetX = source.offsetX;
      target->offsetY = source.offsetY;
    }
  });
}

void DisplayCopy::mnucEnh_Click() {
  CopyToImages([this](const clsWin& source, int32_t image) {
    if (auto target = state_.CWindowing().CurrentWin(image, state_.lCurrFrame)) {
      target->Filter = source.Filter;
      target->GaussLevel = source.GaussLevel;
    }
  });
}

void DisplayCopy::mnuCAll_Click() {
  CopyToImages([this](const clsWin& source, int32_t image) {
    try {
      // A target that throws is skipped, and the remaining images still get the copy.
      state_.CWindowing().CopyCurrentWin(image, state_.lCurrFrame, source);
    } catch (const std::exception&) {
    }
  });
}

void DisplayCopy::CopyDisplaySettings() {
  // With one pane the copied settings show when the other images are shown.
  if (state_.GetPanesCount() <= 1) return;
  const bool frames = RecordFrames() > 1;
  // Whatever is in from after the refill becomes the current frame, even when the refill throws.
  int32_t from = state_.lCurrFrame;
  try {
    view_.RefillPanes(frames, from);
  } catch (const std::exception&) {
  }
  state_.lCurrFrame = from;
}

}  // namespace viewer
