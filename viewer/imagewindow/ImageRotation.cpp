#include "ImageRotation.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include <platform/Picture.h>

#include "DCMclass.h"
#include "IPaneRenderView.h"
#include "LoadedPan.h"
#include "OrientationLetters.h"
#include "PaneRenderer.h"
#include "SettingText.h"
#include "Utils.h"
#include "ViewerState.h"
#include "clsWin.h"

namespace viewer {
namespace {

// A step that fails is skipped; the handler goes on with the next.
template <typename Step>
void Try(Step&& step) {
  SettingText::SkipOnFailure(std::forward<Step>(step));
}

std::string Decimal4(float value) {
  // A decimal string cannot hold an infinity: a value too large for a float
  // (a damaged header) is written as 0, as an unreadable one reads.
  if (!std::isfinite(value)) value = 0.0f;
  char text[64];  // the largest float takes 44 characters
  // A negative zero would print as "-0.0000".
  std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value + 0.0f));
  return text;
}

}  // namespace

ImageRotation::ImageRotation(ViewerState& state, PaneRenderer& renderer, IPaneRenderView& view, Hooks hooks)
    : state_(state), renderer_(renderer), view_(view), hooks_(std::move(hooks)) {}

void ImageRotation::SelRotMenu_Click(int item) {
  switch (item) {
    case 0: plcRotateLeft_Click(); break;
    case 1: plcRotateRight_Click(); break;
    case 2: plcRotate180_Click(); break;
    case 3: plcMirrorVertical_Click(); break;
    case 4: plcMirrorHorizontal_Click(); break;
    default: break;
  }
}

bool ImageRotation::CanTurn(const DCMclass& object) {
  const int16_t bits = object.GetBitsAllocated();
  if (bits == 16) return true;
  const std::string photometric = object.GetPhotometric();
  return bits == 8 && (photometric == "MONOCHROME1" || photometric == "MONOCHROME2");
}

ImageRotation::Index ImageRotation::SourceOf(Turn turn, int rows, int columns, int row, int column) {
  switch (turn) {
    case Turn::Right: return {rows - 1 - column, row};         // the left column becomes the top row
    case Turn::Left: return {column, columns - 1 - row};        // the top row becomes the left column
    case Turn::Half: return {rows - 1 - row, columns - 1 - column};
    case Turn::MirrorLeftRight: return {row, columns - 1 - column};
    case Turn::MirrorTopBottom: break;
  }
  return {rows - 1 - row, column};
}

std::array<float, 6> ImageRotation::TurnVector(const std::array<float, 6>& a, Turn turn) {
  // Where the pixel at (row, column) lies, relative to the first pixel, with
  // the row direction a1..a3 (increasing column) and the column direction
  // a4..a6 (increasing row). The new directions are the steps between the
  // sources of neighbouring pixels of the turned picture.
  // The steps are whole pixels, so only the terms that take part are added:
  // a value that is not a cosine (a damaged header) must not wipe out the
  // others by rounding, nor turn them into NaN (0 x infinity).
  auto step = [&a](Index from, Index to, int axis) {
    const int columns = to.column - from.column;
    const int rows = to.row - from.row;
    float value = 0.0f;
    if (columns != 0) value += static_cast<float>(columns) * a[axis];
    if (rows != 0) value += static_cast<float>(rows) * a[3 + axis];
    return value;
  };
  const Index origin = SourceOf(turn, 2, 2, 0, 0);
  const Index right = SourceOf(turn, 2, 2, 0, 1);
  const Index below = SourceOf(turn, 2, 2, 1, 0);
  std::array<float, 6> b{};
  for (int axis = 0; axis < 3; ++axis) {
    b[axis] = step(origin, right, axis);
    b[3 + axis] = step(origin, below, axis);
  }
  return b;
}

std::string ImageRotation::TurnOrientation(const std::string& orientation, Turn turn, bool decimalPoint) {
  std::array<float, 6> a{};
  // A malformed text keeps the values read before the fault, 0 for the rest.
  Try([&] { OrientationLetters::ParseOrientation(orientation, a); });
  const std::array<float, 6> b = TurnVector(a, turn);
  std::string text;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i > 0) text += '\\';
    text += Decimal4(b[i]);
  }
  return decimalPoint ? Utils::ReplaceCharSet(text, ",", ".") : Utils::ReplaceCharSet(text, ".", ",");
}

void ImageRotation::TurnActivePane(Turn turn) {
  if (view_.FullResOn()) return;
  const int pane = state_.iActivePane;
  // An image the object cannot turn is left exactly as it is: turning only
  // the record and the vector would make the letters lie about the picture.
  bool turnable = false;
  Try([&] { turnable = CanTurn(state_.PaneDCM(pane)); });
  if (!turnable) return;

  state_.bBlindMode = false;
  Try([&] {
    DCMclass& object = state_.PaneDCM(pane);
    const std::string orientation = object.PositionVector();
    // A DICOM decimal string carries a point whatever the user's locale: the
    // header may be saved with the series, and a comma there is no number.
    if (!orientation.empty()) object.PositionVector(TurnOrientation(orientation, turn, true));
  });
  Try([&] {
    clsWin& record = renderer_.PaneWin(pane);
    // The object turns its pixels by the difference between the counter and
    // the turn it last applied. Pixels loaded afresh, or a counter copied
    // from another image, carry none of the record's earlier turns, so the
    // difference is made this operation's own turn: the pixels then move
    // exactly as the vector does.
    if (record.lRotate == 4 || record.lRotate == -4) record.lRotate = 0;
    record.RotPos = record.lRotate;
    switch (turn) {
      case Turn::Left: record.RotateCCW(); break;
      case Turn::Right: record.RotateCW(); break;
      case Turn::Half: record.Rotate180(); break;
      case Turn::MirrorLeftRight: record.FlipHorizontal(); break;
      case Turn::MirrorTopBottom: record.FlipVertical(); break;
    }
  });
  Try([&] {
    if (hooks_.removeMeasurements) hooks_.removeMeasurements();
  });
  Try([&] {
    if (hooks_.focusImagesBar) hooks_.focusImagesBar();
  });

  clsWin* record = nullptr;
  Try([&] { record = &renderer_.PaneWin(pane); });
  if (record) record->bObrot = true;
  Try([&] { ApplyRotation(); });
  if (record) record->bObrot = false;
  view_.SetBusy(false);
}

void ImageRotation::ApplyRotation() {
  const int pane = state_.iActivePane;
  DCMclass& object = state_.PaneDCM(pane);
  view_.SetBusy(true);
  clsWin& record = renderer_.PaneWin(pane);
  if (record.Gamma == 0) record.Gamma = 1.0;
  if (record.sZoom < 1) record.sZoom = 1.0f;

  // The pixels held are turned and rendered again at the image's own size;
  // the file is not read again.
  const bool multi = object.GetFramesNo() > 1;
  const int32_t frame = multi ? state_.lCurrFrame + pane : state_.lCurrFrame;
  object.PixelZoom(1.0f);
  object.isThruMemory(false);
  object.GetCols(object.GetOrgCols());
  object.GetRows(object.GetOrgRows());
  object.SetTable(frame);
  bool useLut = state_.bUseLUT;
  bool loadPixels = true;
  int32_t pictureSize = -1;
  int32_t width = view_.ImageAreaWidth();
  int32_t height = view_.ImageAreaHeight();
  int16_t result = -1;
  {
    LoadedPan pan(record);
    result = object.dLoadPicture1("", state_.sTempPrefix, record, true, true, frame, true, useLut, true, pictureSize,
                                  width, height, state_.bSubstract, static_cast<int16_t>(state_.GetPanesCount()),
                                  loadPixels);
  }
  if (result == 0) {
    Try([&] { state_.PanePicture(pane) = platform::Picture::Load(state_.sTempPrefix + ".bmp"); });
    view_.FillInfoTables(pane);
    object.isThruMemory(false);
  }
  // A failed render leaves the pane's earlier picture.
  view_.ShowPicture(pane, state_.PanePicture(pane));

  state_.isNotDispInfo = false;
  state_.isLoadedInfo = false;
  Try([&] { view_.PutInfo(pane); });
  Try([&] {
    if (hooks_.resize) hooks_.resize();
  });
  Try([&] {
    if (hooks_.doEvents) hooks_.doEvents();
  });
  view_.SetBusy(false);
}

}  // namespace viewer
