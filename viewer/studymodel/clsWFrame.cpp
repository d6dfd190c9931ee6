/*
 * Each frame holds one shared clsWin display record. Getters read through Rec, which never creates
 * a record and falls back to a default-built one. Setters go through CurWin, which builds a fresh
 * record when the pointer was cleared with CurWin(nullptr). Ten of the setters also mark the
 * record loaded on the way.
 */
#include "clsWFrame.h"

namespace viewer {

namespace {
// Rotation and both mirror flags are set through clsWin's own methods, not through the fields.
std::shared_ptr<clsWin> NewRecord() {
  auto win = std::make_shared<clsWin>();
  win->Rotate(0);
  win->HorizontalFlip(0);
  win->VerticalFlip(0);
  return win;
}
}  // namespace

clsWFrame::clsWFrame() : win_(NewRecord()) {}

std::shared_ptr<clsWin> clsWFrame::CurWin() {
  if (!win_) win_ = NewRecord();
  return win_;
}

const clsWin& clsWFrame::Rec() const {
  // This record is default-constructed and not passed through NewRecord, so its rotation and flips
  // keep clsWin's defaults.
  static const clsWin kFresh;
  return win_ ? *win_ : kFresh;
}

// Creates the record if needed and marks it loaded before the caller's field write.
clsWin& clsWFrame::Loading() {
  clsWin& win = *CurWin();
  win.bLoaded = true;
  return win;
}

void clsWFrame::Center(int32_t value) { Loading().Center = value; }
void clsWFrame::Width(int32_t value) { Loading().Width = value; }
void clsWFrame::Gamma(double value) { Loading().Gamma = value; }
void clsWFrame::offsetX(int32_t value) { Loading().offsetX = value; }
void clsWFrame::offsetY(int32_t value) { Loading().offsetY = value; }
void clsWFrame::sZoom(float value) { Loading().sZoom = value; }
void clsWFrame::PixelZoom(float value) { Loading().PixelZoom = value; }
void clsWFrame::lMin(int32_t value) { Loading().lMin = value; }
void clsWFrame::lMax(int32_t value) { Loading().lMax = value; }
void clsWFrame::Inverse(bool value) { Loading().Inverse = value; }

// Writes the fields directly, including the raw mirror flags. Only the rotation goes through
// Rotate, and bLoaded is copied from the source rather than set.
void clsWFrame::Copy(const clsWin& source) {
  clsWin& win = *CurWin();
  win.bLoaded = source.bLoaded;
  win.Center = source.Center;
  win.Gamma = source.Gamma;
  win.hFlip = source.hFlip;
  win.Inverse = source.Inverse;
  win.lMax = source.lMax;
  win.lMin = source.lMin;
  win.offsetX = source.offsetX;
  win.offsetY = source.offsetY;
  win.PixelZoom = source.PixelZoom;
  win.Rotate(source.lRotate);
  win.sZoom = source.sZoom;
  win.vFlip = source.vFlip;
  win.Width = source.Width;
  win.Filter = source.Filter;
  win.GaussLevel = source.GaussLevel;
}

// After Copy has stored the raw flags, the same flag values are applied again through
// HorizontalFlip and VerticalFlip.
void clsWFrame::SetData(const clsWin& source) {
  Copy(source);
  clsWin& win = *CurWin();
  win.HorizontalFlip(source.hFlip);
  win.VerticalFlip(source.vFlip);
}

}  // namespace viewer
