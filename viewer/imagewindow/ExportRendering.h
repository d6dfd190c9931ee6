#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace viewer {

class DCMclass;
class IPaneRenderView;
class ViewerState;
class clsWin;

// Renders one image (or frame) for saving as BMP, JPEG or AVI: through an
// image object of the caller's, at a fixed width, with the window, gamma,
// zoom, inversion and lookup table of the display record, into the window's
// temporary bitmap. Nothing on the screen changes. Grey-scale pixels are
// taken from the pane that shows the image, so the export matches it.
class ExportRendering {
 public:
  ExportRendering(ViewerState& state, IPaneRenderView& view);

  // Returns a LoadCode: Ok when pathout + ".bmp" holds this picture; on any
  // failure the bitmap file is gone, so no earlier picture can be taken for
  // this one. oDCM is made when null and replaced by a new object when
  // bReload asks for it (first frame only); afterwards it holds the
  // rendered image. scWin receives the record used, its window completed.
  // The deferred-command timer is stopped while rendering and put back as
  // it was found. pathout "" stands for the panes' temporary base name.
  int16_t RenderImageForExport(std::shared_ptr<DCMclass>& oDCM, int iPane, std::string& FileIn, clsWin& scWin,
                               int32_t lFrame, int32_t lPicSize, bool bFrameMode, bool bSubstract, bool bUseFile,
                               std::string& pathout, bool bReload);

 private:
  int16_t Render(std::shared_ptr<DCMclass>& oDCM, int iPane, std::string& FileIn, clsWin& scWin, int32_t lFrame,
                 int32_t lPicSize, bool bFrameMode, bool bSubstract, bool bUseFile, const std::string& bitmapFile,
                 const std::string& pathout, bool bReload);

  ViewerState& state_;
  IPaneRenderView& view_;
};

}  // namespace viewer
