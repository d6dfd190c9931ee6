/*
 * Loads DICOM images into pane pictures and draws them again with a new window, for each pane and
 * for the reference image. Window values live in clsWin records of the windowing tree in
 * ViewerState, one per image and frame. PaneWin picks a pane's record: for a multi-frame image it
 * is the current image at frame current+pane, otherwise image current+pane at the current frame. A
 * full load goes through DispImage. A re-render goes through RenderWindowed, either by memory into
 * the shown bitmap or by a temporary .bmp file read back as a picture. Drags and resets change
 * records and then call these, wrapping each step in Try so that one failing step leaves the rest
 * to run.
 */
#include "PaneRenderer.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "DCMclass.h"
#include "DescriptionPageName.h"
#include "ImagePath.h"
#include "LoadedPan.h"
#include "LoadCode.h"
#include "ViewerState.h"
#include "clsStudyRecord.h"
#include "clsWSeries.h"
#include "clsWStudy.h"
#include "clsWin.h"
#include "clsWindowing.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {

namespace {

namespace fs = std::filesystem;

// Nearest integer, a half to the even neighbour; a value outside 32 bits is
// an overflow that skips the step computing it.
int32_t RoundEven(double value) {
  // The negated test also rejects NaN, because every comparison with NaN is false.
  const double r = std::nearbyint(value);
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())) {
    throw std::overflow_error("window value out of range");
  }
  return static_cast<int32_t>(r);
}

// Callers widen one operand to int64_t before adding, so the sum itself cannot wrap; only the
// narrowing back to 32 bits is checked, e.g. INT32_MAX + 1 throws instead of becoming negative.
int32_t Checked(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    throw std::overflow_error("window value out of range");
  }
  return static_cast<int32_t>(value);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // The error_code overload turns a missing or unreachable path into false instead of an
  // exception; an empty path is false before any file system call.
  return !path.empty() && fs::is_regular_file(path, ec);
}

void RemoveFile(const std::string& path) {
  std::error_code ec;
  // A failed removal, such as of a file that is not there, is ignored.
  fs::remove(path, ec);
}

// A bitmap file the render wrote, or an empty picture when there is none or
// it cannot be read: a pane never keeps another pane's picture.
platform::Picture LoadBitmapFile(const std::string& path) {
  if (!FileExists(path)) return {};
  try {
    // Any load error becomes an empty picture through the catch below.
    return platform::Picture::Load(path);
  } catch (const std::exception&) {
    return {};
  }
}

// Runs one step of a procedure that goes on after a failing step.
template <typename Step>
void Try(Step&& step) {
  try {
    // Only exceptions derived from std::exception are swallowed; anything else still leaves the
    // procedure.
    step();
  } catch (const std::exception&) {
  }
}

}  // namespace

// Only references are kept, so the state and the view must outlive the renderer.
PaneRenderer::PaneRenderer(ViewerState& state, IPaneRenderView& view) : state_(state), view_(view) {}

// --- window values -----------------------------------------------------------

clsWin& PaneRenderer::RecordOf(int32_t image, int32_t frame) {
  // The exception lets a Try-wrapped caller skip just the step that needed the record.
  auto record = state_.CWindowing().CurrentWin(image, frame);
  if (!record) throw std::runtime_error("no display record for the image");
  return *record;
}

clsWin& PaneRenderer::PaneWin(int Index) {
  DCMclass& object = state_.PaneDCM(Index);
  // Example: with lCurrImage 5, lCurrFrame 3 and pane 2, a multi-frame image gives image 5 frame
  // 5, and single-frame images give image 7 frame 3.
  if (object.GetFramesNo() > 1) {
    return RecordOf(state_.lCurrImage, Checked(int64_t{state_.lCurrFrame} + Index));
  }
  return RecordOf(Checked(int64_t{state_.lCurrImage} + Index), state_.lCurrFrame);
}

// The setters write through PaneWin, so they throw, as RecordOf does, when the pane has no record.
void PaneRenderer::ValueCenter(int Index, int32_t vNewValue) { PaneWin(Index).Center = vNewValue; }
void PaneRenderer::ValueWidth(int Index, int32_t vNewValue) { PaneWin(Index).Width = vNewValue; }
void PaneRenderer::ValueGamma(int Index, double vNewValue) { PaneWin(Index).Gamma = vNewValue; }
platform::Picture PaneRenderer::Lpicture() { return state_.PanePicture(state_.iActivePane); }
bool PaneRenderer::isUseLUT() const { return state_.bUseLUT; }
void PaneRenderer::isUseLUT(bool on) { state_.bUseLUT = on; }
bool PaneRenderer::isSubstract() const { return state_.bSubstract; }
void PaneRenderer::isSubstract(bool on) { state_.bSubstract = on; }

std::string PaneRenderer::SignedNumber(int64_t value) {
  // Non-negative numbers get a leading space to line up with the minus sign of negative ones: 400
  // gives " 400", -20 gives "-20".
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string PaneRenderer::WindowCaption(int32_t width, int32_t centre, bool lut) {
  // Example: width 400, centre 40 gives "W: 400 C: 40", or "LUT (W: 400 C: 40)" with lut set.
  std::string text = "W:" + SignedNumber(width) + " C:" + SignedNumber(centre);
  return lut ? "LUT (" + text + ")" : text;
}

// --- full load ---------------------------------------------------------------

platform::Picture PaneRenderer::DispImage(int pane, const std::string& path, clsWin& win, int frame,
                                          int pictureSize) {
  // The path is copied because the full overload takes it by non-const reference and may clear it;
  // the pane's own slot takes the picture, with reload and labels on.
  std::string file = path;
  std::string pathout;
  return DispImage(pane, file, win, frame, pane, pictureSize, false, state_.bSubstract, true, pathout, true, true);
}

platform::Picture PaneRenderer::DispFrame(int pane, const std::string& path, clsWin& win, int frame) {
  std::string file = path;
  std::string pathout;
  // Size -1 asks for the image area of the view; frame mode is on and labels are off.
  return DispImage(pane, file, win, frame, pane, -1, true, state_.bSubstract, true, pathout, true, false);
}

bool PaneRenderer::ForcedColour(int pane) { return state_.PaneDCM(pane).isForce16Colors(); }

platform::Picture PaneRenderer::DispImage(int iPane, std::string& FileIn, clsWin& scWin, int32_t lFrame, int iPicture,
                                          int32_t lPicSize, bool bFrameMode, bool bSubstract, bool bUseFile,
                                          std::string& pathout, bool bReload, bool bShowLabels) {
  // The run delay is turned off for the load and back on at each return: with -1 on failure and 50
  // on success.
  view_.SetRunDelay(false, -1);
  if (pathout.empty()) pathout = state_.sTempPrefix;
  // -1 means no frame was given; the first frame is rendered, and lFrame itself is tested again
  // further on to tell a fresh display from a frame step.
  const int32_t frame = lFrame == -1 ? 1 : lFrame;
  bool reload = bReload;
  // Reload is only kept for the first frame outside frame mode on a multi-frame object; the held
  // pixels are reused otherwise, unless the test below finds them missing.
  if (frame > 1) {
    reload = false;
  } else if (state_.PaneDCM(iPane).GetFramesNo() > 1 && bFrameMode) {
    reload = false;
  }
  state_.PaneDCM(iPane).isThruMemory(false);

  LoadedPan pan(scWin);
  clsWin work;
  // Everything below changes the copy; scWin receives it only on the way out, on both the failure
  // and the success path.
  work.Copy(scWin);
  state_.PaneDCM(iPane).Inverse(work.Inverse);
  // A gamma of 0 stands for 1, and zoom is clamped to 1..5: 7 becomes 5 and 0.5 becomes 1.
  if (work.Gamma == 0) work.Gamma = 1.0;
  if (work.sZoom < 1) work.sZoom = 1;
  if (work.sZoom > 5) work.sZoom = 5;
  // With bUseFile off the name is cleared but noFile stays false, so the load still runs with an
  // empty name.
  if (!bUseFile) FileIn.clear();
  // An image that names no file (none on the medium, or one it may not
  // reach) says so on a fresh object, never showing what the pane held.
  const bool noFile = bUseFile && FileIn.empty();
  if (noFile) reload = true;
  // A later frame, or any frame in frame mode, is rendered from the pixels
  // the pane already holds; a pane that holds none of this file (empty, or
  // another image: the following panes of a multi-frame image) reads it
  // first, or it would show nothing or another image's frame.
  if (!reload && !FileIn.empty() && (frame > 1 || bFrameMode)) {
    const DCMclass& held = state_.PaneDCM(iPane);
    if (held.GetFramesNo() < frame || held.FileName() != FileIn) reload = true;
  }

  const std::string bitmapFile = pathout + ".bmp";
  // A fresh object replaces the pane's object; its old bitmap file is removed so LoadBitmapFile
  // below cannot pick up the previous picture when this load writes none.
  if (reload) {
    // The pane's display choices pass to the new object; everything else
    // set on the old one goes with it.
    const DCMclass& old = state_.PaneDCM(iPane);
    const bool lutTable = old.isLUTTable();
    const bool colours = old.isForce16Colors();
    auto fresh = std::make_shared<DCMclass>();
    fresh->isLUTTable(lutTable);
    fresh->isForce16Colors(colours);
    fresh->CopyAddedTables(old);
    fresh->Inverse(work.Inverse);
    state_.SetPaneDCM(iPane, fresh);
    RemoveFile(bitmapFile);
  }
  // The reference is taken after SetPaneDCM, so it names the fresh object when one was made.
  DCMclass& object = state_.PaneDCM(iPane);

  int16_t result = LoadCode::NoImage;
  clsWin treeCopy;
  // -1 renders at the size of the image area; any other size is scaled by the view's twips per
  // pixel.
  const bool display = lPicSize == -1;
  if (display) {
    // This is only the value handed to the load; it is decided again from the loaded object once
    // the load is done.
    state_.bUseLUT = !view_.NoLutChecked();
    Try([&] {
      // The tree record of the current image at this frame is marked loaded, and a copy is kept so
      // that a later frame can take its window afterwards.
      clsWin& treeRecord = RecordOf(state_.lCurrImage, frame);
      treeRecord.bLoaded = true;
      treeCopy.Copy(treeRecord);
      treeCopy.bLoaded = true;
    });
    work.bLoaded = true;
  }
  Try([&] {
    int32_t picSize = lPicSize;
    int32_t width = display ? view_.ImageAreaWidth() : lPicSize * view_.TwipsPerPixelX();
    int32_t height = display ? view_.ImageAreaHeight() : lPicSize * view_.TwipsPerPixelY();
    bool useLut = state_.bUseLUT;
    bool loadPixels = true;
    // A failing load leaves result at NoImage, which takes the failure path below.
    result = noFile ? object.LoadNoFile()
                    : object.dLoadPicture1(FileIn, pathout, work, true, true, frame, reload, useLut, true, picSize,
                                           width, height, bSubstract, static_cast<int16_t>(state_.GetPanesCount()),
                                           loadPixels);
  });
  // LUT display needs the checkbox clear and a LUT in the object, either its own or an added one.
  state_.bUseLUT = view_.NoLutChecked() ? false : object.isLUTexists() || object.HasAddedLUT();
  // A later frame takes the window stored in the tree when that window has a width, in place of
  // what the load computed.
  if (display && treeCopy.Width > 0 && frame > 1) work.Copy(treeCopy);
  // Without a window or a LUT, the object's window is taken; if that is empty too, one is derived
  // from the pixel range.
  if (work.Width == 0 && !state_.bUseLUT) {
    work.Center = object.GetCenter();
    work.Width = object.GetWidth();
    if (work.Width == 0) {
      Try([&] {
        const int32_t max = object.FindMax();
        const int32_t min = object.FindMin();
        // Example: min -1000 and max 3000 give width 2000 and centre -1000 + 2000 = 1000; an
        // overflow leaves both at the object's zero values.
        work.Width = RoundEven((static_cast<double>(max) - min) / 2.0);
        work.Center = Checked(int64_t{min} + work.Width);
      });
    }
  }

  if (result != LoadCode::Ok) {
    view_.ResetInfoTables();
    // The pane's picture is emptied so that it never shows a picture left from an earlier load.
    state_.PanePicture(iPicture) = platform::Picture();
    // Line 1 of the top-left table (the tables count their lines from 1).
    auto& topLeft = state_.InfoTables[0];
    // The table is grown so that index 1 exists even when it was reset to fewer lines.
    if (topLeft.size() < 2) topLeft.resize(2);
    // A file without pixel data leaves the object's status as it was (empty
    // on a new object, or an earlier load's); the pane says what failed now.
    topLeft[1] = result == LoadCode::NoPixelData ? LoadCode::NoImageText : object.ReadStatus();
    state_.InfoTablesWrittenFor(iPane);
    if (result == LoadCode::WriteFailure) {
      view_.SetWindowLabel(iPicture, view_.Text(305));
      // The folder of the temp prefix is passed with a trailing slash: "/tmp/v/img" gives
      // "/tmp/v/".
      view_.FatalBitmapFailure(fs::path(state_.sTempPrefix).parent_path().string() + "/");
    } else {
      view_.SetWindowLabel(iPicture, "W: xxxx C: xxxx");
    }
    view_.LayoutPane(iPane, true);
    scWin.Copy(work);
    view_.SetRunDelay(true, -1);
    return state_.PanePicture(iPicture);
  }

  // Only display-size and positive-size renders are counted; a size of 0, or below -1, adds none.
  if (lPicSize == -1 || lPicSize > 0) ++filesWritten_;
  // A failing description check does not stop the picture from being shown.
  Try([&] { DescriptionCheck(object); });
  state_.PanePicture(iPicture) = LoadBitmapFile(bitmapFile);

  const int32_t w = object.GetWidth();
  const int32_t c = object.GetCenter();
  // The LUT caption needs both a LUT table in the object and LUT display on; outside frame mode,
  // the plain branch also copies the object's window into work, and from there to scWin.
  if (object.isLUTTable() && state_.bUseLUT) {
    view_.SetWindowLabel(iPicture, WindowCaption(w, c, true));
  } else {
    view_.SetWindowLabel(iPicture, WindowCaption(w, c, false));
    if (!bFrameMode) {
      work.Width = w;
      work.Center = c;
    }
  }

  const int frames = object.GetFramesNo();
  const int panes = state_.GetPanesCount();
  // Several panes step by the pane count (4 panes give 4); a single pane steps by 8.
  const int largeChange = panes > 1 ? panes : 8;
  if (frames > 1) {
    // Only a fresh display, not a frame step, changes the current file.
    if (lFrame == -1) state_.sCurrFile = FileIn;
    // Each frame keeps its own window (a subtracted frame needs one unlike
    // the mask's), however the image came to be shown.
    if (display && lFrame == -1) Try([&] { state_.CWindowing().HoldFrames(state_.lCurrImage, frames); });
    view_.SetFrameControls(lFrame == -1, frames, largeChange);
  } else {
    view_.HideFrameControls(largeChange);
  }

  scWin.Copy(work);
  platform::Picture picture = state_.PanePicture(iPicture);
  view_.FillInfoTables(iPane);
  view_.LayoutPane(iPane, bShowLabels);
  view_.SetRunDelay(true, 50);
  return picture;
}

// Reads the count stored in tag (0028,0701) of the active pane's object, keeping the raw bytes in
// DescrValue before checking them; 0 when the tag is absent.
int16_t PaneRenderer::GetDescriptionCount() {
  DCMclass& object = state_.PaneDCM(state_.iActivePane);
  if (object.FindTag(0x0028, 0x0701, false, true, 1) < 1) return 0;
  std::vector<uint8_t> value;
  object.GetTagValueB(0x0028, 0x0701, value, true);
  state_.DescrValue = value;
  if (value.size() < 2) throw std::out_of_range("description value shorter than its count");
  if (value[1] >= 128) throw std::overflow_error("description count out of range");
  // The first two bytes are read low byte first: {0x2C, 0x01} gives 300. A second byte of 128 or
  // more is refused, so the count stays a non-negative int16_t.
  return static_cast<int16_t>(value[1] * 256 + value[0]);
}

// Either the object holds the tag and the menu shows its count, or a page for the study's patient
// ID and accession number is looked up on the medium.
void PaneRenderer::DescriptionCheck(DCMclass& object) {
  if (object.FindTag(0x0028, 0x0701, false, true, 1) >= 1) {
    // The menu is shown with an empty caption first, so it stays without a caption if reading the
    // count fails below.
    view_.ShowDescriptionMenu("");
    // The description command's own temporary file goes; a page on the
    // medium is never deleted.
    if (state_.lDescrImage != -63 && FileExists(state_.sDescrFile)) RemoveFile(state_.sDescrFile);
    // The series and image the description belongs to are remembered, and any earlier page name is
    // dropped.
    state_.lDescrSeries = state_.CWindowing().CurrentSeries();
    state_.lDescrImage = state_.lCurrImage;
    state_.sDescrFile.clear();
    Try([&] {
      std::string text = view_.Text(88);
      // Fallback caption used when the view returns an empty text.
      if (text.empty()) text = "Wyświetl opis ";  // without a language file
      view_.ShowDescriptionMenu(text + "(" + std::to_string(GetDescriptionCount()) + ")");
    });
    return;
  }
  // Without the tag, DescrValue is reset to a single zero byte.
  state_.DescrValue.assign(1, 0);
  const int32_t study = state_.CWindowing().CurrentStudy();
  // Studies are numbered from 1; an out-of-range number or a null study leaves the menu untouched.
  if (study < 1 || static_cast<size_t>(study) > state_.Studies.size() || !state_.Studies[study - 1]) return;
  auto record = state_.Studies[study - 1]->DStudy();
  if (!record) return;
  const std::string page = DescriptionPageName::ExactPage(state_.MainPath, record->PatientID, record->AccessionN);
  if (page.empty()) return;
  view_.ShowDescriptionMenu("");
  state_.sDescrFile = page;
  // Series and image get the same value that the tag branch above tests before removing
  // sDescrFile, so a page found here is kept.
  state_.lDescrSeries = -63;
  state_.lDescrImage = -63;
}

// --- re-render ------------------------------------------------------------------

platform::Picture PaneRenderer::RenderWindowed(int pane, int32_t& centre, int32_t& width, clsWin& record, int slot,
                                               bool forceFile, bool frameSource, bool zoomAndPan, bool subtraction) {
  // Only an index inside the pane range passes the inverse flag on; a negative slot goes to the
  // reference image instead.
  if (pane >= 0 && pane < ViewerState::kMaxPanes) state_.PaneDCM(pane).Inverse(record.Inverse);
  if (slot < 0) return ReferenceRender(centre, width, record);

  DCMclass& object = state_.PaneDCM(pane);
  // -1 asks for the object's values, the centre and the automatic width, and these go back to the
  // caller through the references.
  if (centre == -1) centre = object.GetCenter();
  if (width == -1) width = object.GetAutoWidth();
  // The panes of a multi-frame image share its object, whose working pixels
  // are those of the pane drawn last: a pane drawn from another frame is
  // drawn again from its own one (pane n shows the current frame + n).
  int32_t frame = state_.lCurrFrame;
  if (pane >= 0 && object.GetFramesNo() > 1) {
    frame = Checked(int64_t{state_.lCurrFrame} + pane);
    if (object.ShownFrame() != frame) {
      frameSource = true;
      zoomAndPan = true;
    }
  }
  // The object pans by its own fitting factor: the record's pan is counted
  // for it first, should the picture have been fitted anew since the drag
  // (a display format of other pane sizes).
  if ((record.offsetX != 0 || record.offsetY != 0) && record.PixelZoom != object.PixelZoom()) {
    // Example of when this applies: a pan made at one fitting factor, after the pane was fitted
    // anew at another, is converted to the object's current factor before drawing.
    record.PanAtFit(object.PixelZoom());
  }
  platform::Picture shown = view_.ShownPicture(pane);
  const platform::BitmapInfo info = shown.GetObject();
  const bool eightBits = object.GetBitsAllocated() == 8;

  // 8-bit images get no new pixels on the memory road: the file road keeps
  // the picture and the window label in agreement.
  if (!forceFile && info.BitsPixel == 8 && !eightBits) {
    object.isThruMemory(true);
    if (record.sZoom <= 0) record.sZoom = 1.0f;
    if (record.Gamma <= 0) record.Gamma = 1.0;
    object.DCM_Cwindow(state_.sTempPrefix, centre, width, info.WidthBytes, 0, false, false, frame, state_.bUseLUT,
                       record.Gamma, record.offsetX, record.offsetY, record.sZoom, frameSource, zoomAndPan,
                       subtraction);
    // Whole rows of the pane bitmap, never more than the bitmap holds. The
    // buffer is kept from step to step of a drag: every byte handed on is
    // written by the copy.
    const size_t size = static_cast<size_t>(info.WidthBytes) * static_cast<size_t>(info.Height);
    // The member buffer is resized in place, so drag steps of the same size reuse its storage.
    paneBits_.resize(size);
    const int32_t copied =
        size > 0 ? object.SetBitmapBitsA(paneBits_.data(), static_cast<int32_t>(size), object.GetBitsAllocated())
                 : 0;
    object.isThruMemory(false);
    if (copied > 0) {
      shown.SetBitmapBits(paneBits_.data(), static_cast<size_t>(copied));
      return shown;
    }
  }
  return FileRoad(pane, object, centre, width, record, slot, frame, frameSource, subtraction, eightBits);
}

// The file road always zooms and pans, writes the bitmap under the temp prefix, counts it, stores
// the picture in slot and refreshes the pane's info tables.
platform::Picture PaneRenderer::FileRoad(int pane, DCMclass& object, int32_t centre, int32_t width, clsWin& record,
                                         int slot, int32_t frame, bool frameSource, bool subtraction,
                                         bool eightBits) {
  object.isThruMemory(false);
  const platform::BitmapInfo info = view_.ShownPicture(pane).GetObject();
  const std::string bitmapFile = state_.sTempPrefix + ".bmp";
  // Removing the file first makes a failed write give an empty picture rather than the previous
  // render.
  RemoveFile(bitmapFile);
  object.DCM_Cwindow(state_.sTempPrefix, centre, width, info.WidthBytes, eightBits ? 1 : 0, true, true, frame,
                     state_.bUseLUT, record.Gamma, record.offsetX, record.offsetY, record.sZoom, frameSource, true,
                     subtraction);
  ++filesWritten_;
  platform::Picture picture = LoadBitmapFile(bitmapFile);
  state_.PanePicture(slot) = picture;
  view_.FillInfoTables(pane);
  return picture;
}

// Uses the same two roads as the panes, for the reference object, without pan or zoom and with its
// own temporary name; an automatic centre and width are cut to 16 bits.
platform::Picture PaneRenderer::ReferenceRender(int32_t& centre, int32_t& width, clsWin& record) {
  DCMclass& object = state_.RefDCM();
  if (centre == -1) centre = static_cast<int16_t>(object.GetCenter());
  if (width == -1) width = static_cast<int16_t>(object.GetAutoWidth());
  platform::Picture shown = view_.ShownPicture(-1);
  const platform::BitmapInfo info = shown.GetObject();
  const bool eightBits = object.GetBitsAllocated() == 8;
  if (info.BitsPixel == 8 && !eightBits) {
    object.isThruMemory(true);
    object.DCM_Cwindow(state_.sRefTempName, centre, width, info.WidthBytes, 0, false, false, state_.lCurrFrame,
                       state_.bUseLUT, record.Gamma, 0, 0, 1.0f, false, false, false);
    const size_t size = static_cast<size_t>(info.WidthBytes) * static_cast<size_t>(info.Height);
    std::vector<uint8_t> bits(size);
    const int32_t copied =
        size > 0 ? object.SetBitmapBitsA(bits.data(), static_cast<int32_t>(size), object.GetBitsAllocated()) : 0;
    object.isThruMemory(false);
    if (copied > 0) {
      shown.SetBitmapBits(bits.data(), static_cast<size_t>(copied));
      // Only the memory road sets the loaded flag here.
      state_.bRefLoaded = true;
      return shown;
    }
  }
  object.isThruMemory(false);
  const std::string bitmapFile = state_.sRefTempName + ".bmp";
  RemoveFile(bitmapFile);
  object.DCM_Cwindow(state_.sRefTempName, centre, width, info.WidthBytes, eightBits ? 1 : 0, true, true, state_.lCurrFrame,
                     state_.bUseLUT, record.Gamma, 0, 0, 1.0f, false, false, false);
  ++filesWritten_;
  view_.FillInfoTables(state_.iActivePane);
  return LoadBitmapFile(bitmapFile);
}

// Redraws the active pane from its record with zoom and pan, then copies the object's resulting
// window into the record and the label, so all three agree.
void PaneRenderer::ReloadImage() {
  view_.SetBusy(true);
  const int pane = state_.iActivePane;
  int32_t centre = ValueCenter(pane);
  int32_t width = ValueWidth(pane);
  clsWin& record = PaneWin(pane);
  view_.ShowPicture(pane, RenderWindowed(pane, centre, width, record, 0, false, false, true, state_.bSubstract));
  DCMclass& object = state_.PaneDCM(pane);
  view_.SetWindowLabel(pane,
                       WindowCaption(object.GetWidth(), object.GetCenter(), state_.bUseLUT && object.isLUTTable()));
  clsWin& after = PaneWin(pane);
  after.Center = object.GetCenter();
  after.Width = object.GetWidth();
  view_.SetBusy(false);
}

// One try covers the whole procedure: a failing step skips everything after it, the label
// included.
void PaneRenderer::ApplyWindow(int pane, bool forceFile) {
  try {
    int32_t centre = ValueCenter(pane);
    int32_t width = ValueWidth(pane);
    clsWin& record = PaneWin(pane);
    // Single-frame images are drawn from their source pixels; a multi-frame image keeps its
    // current working pixels unless RenderWindowed finds them from another frame.
    const bool frameSource = state_.PaneDCM(pane).GetFramesNo() <= 1;
    view_.ShowPicture(pane,
                      RenderWindowed(pane, centre, width, record, 0, forceFile, frameSource, false, state_.bSubstract));
    state_.isLoadedInfo = false;
    view_.PutInfo(pane);
    const int32_t c = ValueCenter(pane);
    const int32_t w = ValueWidth(pane);
    clsWin& after = PaneWin(pane);
    after.Center = c;
    after.Width = w;
    DCMclass& object = state_.PaneDCM(pane);
    // The one-argument calls hand the record's window to the object.
    object.GetCenter(c);
    object.GetWidth(w);
    view_.SetWindowLabel(pane, WindowCaption(w, c, false));
  } catch (const std::exception&) {
  }
}

// --- windowing by drag ---------------------------------------------------------

void PaneRenderer::DragWindowing(int pane, const MousePoint& current, MousePoint& start, float factor,
                                 bool paneFlag) {
  clsWin copy;
  bool multi = false;
  DCMclass* object = nullptr;
  Try([&] {
    object = paneFlag ? &state_.PaneDCM(pane) : &state_.RefDCM();
    multi = object->GetFramesNo() > 1;
  });
  if (paneFlag) Try([&] { copy.Copy(PaneWin(pane)); });

  int32_t width = 0;
  int32_t centre = 0;
  int32_t dx = 0;
  int32_t dy = 0;
  // The move is scaled by factor: 10 pixels right at factor 2.5 gives dx 25, which widens the
  // window by 25.
  Try([&] { dx = RoundEven((static_cast<double>(current.X) - start.X) * factor); });
  Try([&] {
    if (!object) return;
    const int64_t base = paneFlag ? object->GetWidth() : static_cast<int16_t>(object->GetWidth());
    width = Checked(base + dx);
    // Without a LUT, the width is kept at 1 or more.
    if (width < 1 && !object->isLUTTable() && !state_.bUseLUT) width = 1;
  });
  Try([&] { dy = RoundEven((static_cast<double>(current.Y) - start.Y) * factor); });
  Try([&] {
    if (!object) return;
    // The pane's centre comes from its record copy, while the width comes from the object; the
    // reference image takes both from the object, cut to 16 bits.
    const int64_t base = paneFlag ? copy.Center : static_cast<int16_t>(object->GetCenter());
    // For MONOCHROME2, moving down lowers the centre; for other photometric values it raises it.
    centre = Checked(object->GetPhotometric() == "MONOCHROME2" ? base - dy : base + dy);
  });

  if (paneFlag) {
    Try([&] {
      if (copy.Gamma <= 0) copy.Gamma = 1.0;
      copy.Center = centre;
      copy.Width = width;
      view_.ShowPicture(pane, RenderWindowed(pane, copy.Center, copy.Width, copy, 0, false, false,
                                             view_.FramesRange() >= 1, state_.bSubstract));
    });
    Try([&] {
      // A multi-frame image stores the result under frame pane+current; single-frame images store
      // it under image pane+current at frame 1.
      clsWin& target = multi ? RecordOf(state_.lCurrImage, Checked(int64_t{pane} + state_.lCurrFrame))
                             : RecordOf(Checked(int64_t{pane} + state_.lCurrImage), 1);
      target.Copy(copy);
    });
  } else {
    Try([&] {
      // The reference image has no record of its own; only the gamma is
      // used, and it is drawn at gamma 1.
      clsWin record;
      view_.ShowPicture(-1, RenderWindowed(-1, centre, width, record, -1, false, false, true, state_.bSubstract));
    });
  }
  // The next drag step measures its move from this point.
  start.X = current.X;
  start.Y = current.Y;
}

// --- reset and reload --------------------------------------------------------------

void PaneRenderer::ResetWindowAndReload(int16_t& Button, int16_t& Shift) {
  // Nothing happens in full resolution or for an empty series.
  if (view_.FullResOn()) return;
  state_.bBlindMode = false;
  auto series = state_.LookupCurrentSeries();
  if (!series || series->ImagesCount() == 0) return;

  const int pane = state_.iActivePane;
  bool multi = false;
  Try([&] { multi = state_.PaneDCM(pane).GetFramesNo() >= 2; });
  Try([&] {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(PaneWin(pane).sZoom));
    view_.SetZoomText(text);
  });

  // Zero centre and width make the reload derive the window from the object, and a zero gamma
  // becomes 1 there.
  auto windowReset = [](clsWin& w) {
    w.Center = 0;
    w.Width = 0;
    w.Gamma = 0;
    w.GaussLevel = 1;
    w.Filter = 0;
    w.Inverse = false;
    w.bObrot = false;
    w.hFlip = 0;
    w.vFlip = 0;
  };
  auto eachImage = [&](auto&& change) {
    auto& tree = state_.CWindowing();
    auto study = tree.CurWin(tree.CurrentStudy());
    if (!study) return;
    auto seriesNode = study->CurWin(tree.CurrentSeries());
    if (!seriesNode) return;
    const int32_t count = seriesNode->ImageCount();
    // A missing record skips only that image.
    for (int32_t image = 1; image <= count; ++image) Try([&] { change(RecordOf(image, state_.lCurrFrame)); });
  };

  Try([&] {
    // Button and shift choose the reset: this pane's window, nothing, this pane's record cleared,
    // all images reset (which also sets Shift to 1 so the panes are refilled), all images cleared,
    // or the object's automatic window.
    if (Button == 10 || (Button == 1 && Shift == 0)) {
      windowReset(PaneWin(pane));
    } else if (Button == 1 && Shift == 128) {
    } else if (Button == 1 && Shift == 1) {
      PaneWin(pane).Clear();
    } else if (Button == 2 && Shift == 0) {
      eachImage(windowReset);
      Shift = 1;
    } else if (Button == 2 && Shift == 1) {
      eachImage([](clsWin& w) { w.Clear(); });
    } else {
      DCMclass& object = state_.PaneDCM(pane);
      clsWin& record = PaneWin(pane);
      record.Center = object.GetAutoCenter();
      record.Width = object.GetAutoWidth();
    }
  });

  view_.SetBusy(true);
  if (state_.lCurrFrame < 1) state_.lCurrFrame = 1;
  Try([&] {
    // A multi-frame image stays on the current image, steps the frame by the pane and draws into
    // slot 0; single-frame images step the image and use the pane's own slot.
    const int32_t image = multi ? state_.lCurrImage : state_.lCurrImage + pane;
    std::string file = ImageFilePath(*series->ImageRecord(image), state_.MainPath);
    clsWin& record = PaneWin(pane);
    std::string pathout;
    const int32_t frame = multi ? state_.lCurrFrame + pane : state_.lCurrFrame;
    platform::Picture picture = DispImage(pane, file, record, frame, multi ? 0 : pane, -1, multi, state_.bSubstract,
                                          true, pathout, true, true);
    view_.ShowPicture(pane, picture);
  });
  Try([&] {
    clsWin& record = PaneWin(pane);
    DCMclass& object = state_.PaneDCM(pane);
    // With a LUT in use, record and object windows are zeroed and the LUT table is switched on;
    // otherwise the record takes the window the load chose.
    if (state_.bUseLUT) {
      record.Center = 0;
      record.Width = 0;
      object.GetCenter(0);
      object.GetWidth(0);
      object.isLUTTable(true);
    } else {
      record.Center = object.GetCenter();
      record.Width = object.GetWidth();
      object.isLUTTable(false);
    }
  });
  state_.isLoadedInfo = false;
  view_.PutInfo(pane);
  // Measurements are redrawn only for single-frame images, under the pane's image number.
  if (!multi) view_.RedrawMeasurements(pane, state_.lCurrImage + pane);
  // Shift is read after the reset, so the all-images case refills every pane starting at the
  // current frame.
  if (state_.GetPanesCount() > 1 && Shift == 1) {
    int32_t from = state_.lCurrFrame;
    Try([&] { view_.RefillPanes(multi, from); });
  }
  view_.SetBusy(false);
  view_.FocusSeriesBarIfShown();
}

}  // namespace viewer
