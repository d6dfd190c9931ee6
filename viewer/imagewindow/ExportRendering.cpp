#include "ExportRendering.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "DCMclass.h"
#include "IPaneRenderView.h"
#include "LoadCode.h"
#include "ViewerState.h"
#include "clsWin.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

void RemoveFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool IsGrey(const std::string& photometric) {
  return photometric == "MONOCHROME2" || photometric == "MONOCHROME1";
}

// Puts the deferred-command timer back as it was found, on every way out.
class TimerPause {
 public:
  explicit TimerPause(IPaneRenderView& view) : view_(view), wasOn_(view.RunDelayEnabled()) {
    view_.SetRunDelay(false, -1);
  }
  TimerPause(const TimerPause&) = delete;
  TimerPause& operator=(const TimerPause&) = delete;
  ~TimerPause() {
    try {
      if (wasOn_) view_.SetRunDelay(true, -1);
    } catch (...) {
      // A timer that cannot be started again only delays queued refreshes.
    }
  }

 private:
  IPaneRenderView& view_;
  bool wasOn_;
};

}  // namespace

ExportRendering::ExportRendering(ViewerState& state, IPaneRenderView& view) : state_(state), view_(view) {}

int16_t ExportRendering::RenderImageForExport(std::shared_ptr<DCMclass>& oDCM, int iPane, std::string& FileIn,
                                              clsWin& scWin, int32_t lFrame, int32_t lPicSize, bool bFrameMode,
                                              bool bSubstract, bool bUseFile, std::string& pathout, bool bReload) {
  TimerPause pause(view_);
  if (pathout.empty()) pathout = state_.sTempPrefix;
  const std::string bitmapFile = pathout + ".bmp";
  int16_t result = LoadCode::RenderFailure;
  try {
    result = Render(oDCM, iPane, FileIn, scWin, lFrame, lPicSize, bFrameMode, bSubstract, bUseFile, bitmapFile,
                    pathout, bReload);
  } catch (const std::exception&) {
    result = LoadCode::RenderFailure;
  }
  if (result == LoadCode::Ok && !FileExists(bitmapFile)) result = LoadCode::WriteFailure;
  // What a failed render leaves (a blank picture) must not be saved as the image.
  if (result != LoadCode::Ok) RemoveFile(bitmapFile);
  return result;
}

int16_t ExportRendering::Render(std::shared_ptr<DCMclass>& oDCM, int iPane, std::string& FileIn, clsWin& scWin,
                                int32_t lFrame, int32_t lPicSize, bool bFrameMode, bool bSubstract, bool bUseFile,
                                const std::string& bitmapFile, const std::string& pathout, bool bReload) {
  DCMclass& pane = state_.PaneDCM(iPane);
  const int32_t frame = lFrame == -1 ? 1 : lFrame;
  bool reload = bReload;
  if (frame >= 2) {
    reload = false;
  } else if (pane.GetFramesNo() > 1 && bFrameMode) {
    reload = false;
  }

  clsWin work;
  work.Copy(scWin);
  if (!oDCM || reload) oDCM = std::make_shared<DCMclass>();
  oDCM->Inverse(work.Inverse);
  if (work.Gamma == 0) work.Gamma = 1.0;
  if (work.sZoom < 1) work.sZoom = 1;
  if (work.sZoom > 5) work.sZoom = 5;
  if (!bUseFile) FileIn.clear();
  // An earlier picture must never stand in for this one.
  RemoveFile(bitmapFile);

  // The pane's own pixels, when it holds a grey-scale image: they already
  // carry its sharpening, so the export does not filter them again.
  std::vector<int16_t> pixels;
  if (IsGrey(pane.GetPhotometric())) {
    try {
      pane.GetDCMArray(pixels, frame);
    } catch (const std::exception&) {
      pixels.clear();
    }
  }

  bool useLut = false;
  if (view_.NoLutChecked()) {
    state_.bUseLUT = false;
  } else {
    // The image's own lookup table, when it has one: the object keeps the
    // request only for a file holding a LUT descriptor.
    useLut = true;
  }

  const int16_t filter = work.Filter;
  if (!pixels.empty()) work.Filter = 0;
  int32_t size = lPicSize;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  bool loadPixels = true;
  const auto panes = static_cast<int16_t>(state_.GetPanesCount());
  int16_t result = LoadCode::RenderFailure;
  if (pixels.empty()) {
    // Without pixels from the pane (a colour image, an empty pane) the image
    // comes from its file alone; the loader given an array would not unpack
    // the file's colour pixels.
    result = oDCM->dLoadPicture1(FileIn, pathout, work, true, true, frame, true, useLut, true, size, mWidth, mHeight,
                                 bSubstract, panes, loadPixels);
  } else {
    // The pane's pixels are turned with the pane; their geometry goes with them.
    result = oDCM->dLoadPictureBMP(pixels, pane.GetOrgCols(), pane.GetOrgRows(), FileIn, pathout, work, true, true,
                                   frame, true, useLut, true, size, mWidth, mHeight, bSubstract, panes, loadPixels);
  }
  work.Filter = filter;

  if (work.Width == 0) {
    work.Center = oDCM->GetCenter();
    work.Width = oDCM->GetWidth();
  }
  scWin.Copy(work);
  return result;
}

}  // namespace viewer
