#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <platform/Picture.h>

#include "DCMclass.h"
#include "DeferredCommands.h"
#include "clsGraphManage.h"
#include "clsFullRes.h"
#include "clsWindowing.h"
#include "clstDICOMStudy.h"

namespace viewer {

// The image window's one shared record: every theme class of the window
// reads and writes it directly. Panes are numbered 0 to 23; images, frames,
// series and studies from 1. Sizes are in twips unless a name says pixels.
//
// CWindowing, isLoadedInfo and isNotDispInfo are also used by other windows;
// the rest belongs to the image window.
class ViewerState {
 public:
  static constexpr int kMaxPanes = 24;

  ViewerState();

  // --- reached from other windows -----------------------------------------
  // The display-state tree of the studies shown; made empty on first use.
  clsWindowing& CWindowing();
  void CWindowing(std::shared_ptr<clsWindowing> tree) { windowing_ = std::move(tree); }
  bool isLoadedInfo = false;
  bool isNotDispInfo = false;

  // --- options and colours read at start-up ------------------------------
  bool bDecimalPoint = true;
  int32_t lFontColor = 65535;    // yellow
  int32_t lGraphicColor = 255;   // red
  int32_t lActiveGColor = 255;   // red
  bool bSortReverse = false;
  bool bRefInCorner = true;      // check mark of the reference-in-corner menu
  bool bShowReference = true;    // check mark of the reference-image menu

  // --- panes and layout ----------------------------------------------------
  int16_t iActivePane = 0;
  // The image object of pane i, made empty on first use. Panes may share one
  // object (the frames of a multi-frame image). Throws std::out_of_range
  // outside 0..23: a pane number from outside is refused, never used.
  DCMclass& PaneDCM(int pane);
  std::shared_ptr<DCMclass> SharedPaneDCM(int pane);
  void SetPaneDCM(int pane, std::shared_ptr<DCMclass> object);
  // A new empty object for the pane (releases what it held).
  void ReleasePaneDCM(int pane);
  // Whether the pane has been given an object yet (does not create one).
  bool HasPaneDCM(int pane) const;
  platform::Picture& PanePicture(int pane);

  int16_t iPanes = 1;
  // The pane count of the display format, whatever the sign it was stored with.
  int32_t GetPanesCount() const { return iPanes < 0 ? -iPanes : iPanes; }
  void SetPanesCount(int32_t panes) { iPanes = static_cast<int16_t>(panes); }

  int32_t lLayoutWidth = 0;
  int32_t lLayoutHeight = 0;
  int32_t lPaneHeight = 0;
  int32_t lPaneWidth = 0;
  int32_t lSavedTop = 0;
  int32_t lSavedLeft = 0;
  int32_t lSavedWidth = 0;
  int32_t lSavedHeight = 0;
  int16_t iSuppressEvents = 0;

  // --- studies and position -------------------------------------------------
  std::vector<std::shared_ptr<clstDICOMStudy>> Studies;  // Studies[0] is study 1
  int32_t lStudyCount = 0;
  std::string sSeriesInst;
  std::string MainPath;
  int32_t lSeriesCount = 0;
  int32_t lImagesCount = 0;
  int32_t lCurrImage = 1;
  int32_t lCurrFrame = 1;
  std::string sCurrFile;
  std::string sCaption;
  std::string sPatientID;
  std::string sPatientName;
  std::string sStudyID;
  bool bStudyJustOpened = false;
  bool bRemovePending = false;
  std::string sLastFile;
  int32_t lLastSeries = -1;
  int32_t lLastImage = -1;

  // --- rendering --------------------------------------------------------------
  bool bSubstract = false;
  bool bUseLUT = false;
  bool bLUTActive = false;  // the image shown renders with its lookup table
  bool bRotating = false;

  // --- lookup tables and palettes (1-based positions; objects in list order)
  std::vector<std::shared_ptr<DCMclass>> LUTTables;
  int32_t LUTCount = 0;
  int32_t CurrentLUT = 0;       // last chosen entry, 0 after a cancel
  std::vector<uint16_t> LUTData;  // entries of the LUT last read
  int32_t LUTFirstValue = 0;
  int32_t LUTEntries = 0;
  int16_t LUTBits = 0;
  std::vector<std::shared_ptr<DCMclass>> PALTables;
  int32_t PALCount = 0;
  int32_t CurrentPAL = 0;
  std::vector<uint16_t> PALRed, PALGreen, PALBlue;
  int32_t PALEntries = 0;
  int16_t PALBits = 0;

  // --- reference picture --------------------------------------------------------
  bool bRefLoaded = false;
  // The reference picture's image object, made empty on first use.
  DCMclass& RefDCM();
  // A new empty reference object and no reference shown (a new opening).
  void ResetReference();
  std::string sRefFile;
  // Base names, without ".bmp", of the reference picture's and the large
  // reference view's bitmaps; empty until first made.
  std::string sRefTempName;
  std::string sRefLargeTempName;
  bool bShowAsRef = false;
  // The candidate references of the current image (SOP Instance UIDs; an
  // entry once looked up holds the file path). RefCandidates[0] is candidate 1.
  std::vector<std::string> RefCandidates;
  // The line on the reference in its pixel grid, from (x1, y1) to (x2, y2);
  // all four kNoRefLine when there is none.
  static constexpr float kNoRefLine = -999999.0f;
  struct ReferenceLine {
    float x1 = kNoRefLine;
    float x2 = kNoRefLine;
    float y1 = kNoRefLine;
    float y2 = kNoRefLine;
  };
  ReferenceLine RefLine;
  float RefRows = 0;
  float RefColumns = 0;
  // Windowing by dragging on the reference picture, in its pixels.
  std::array<float, 2> RefDragStart{};
  std::array<float, 2> RefDragCurrent{};
  float RefDragFactor = 0;
  // The large reference view's own object, alive while that view is open.
  std::shared_ptr<DCMclass> RefLargeDCM;

  // --- study description --------------------------------------------------------
  // Raw value of the last image's description element; a single zero byte
  // when the image had none.
  std::vector<uint8_t> DescrValue;
  // Image whose description is shown; both -63 when it is a page file.
  int32_t lDescrSeries = -1;
  int32_t lDescrImage = -1;
  std::string sDescrFile;

  // --- overlay texts -------------------------------------------------------------
  // Top-left, top-middle, top-right, bottom-left, bottom-middle, bottom-right
  // and left-middle texts of the pane being shown.
  std::array<std::vector<std::string>, 7> InfoTables;
  // The tables serve one pane at a time: these record whose image they were
  // last written for, so that no pane shows the texts of another.
  void InfoTablesWrittenFor(int pane);
  // Whether the tables hold the texts of the image the pane holds now.
  bool InfoTablesHold(int pane) const;
  // Orientation letters of the left and bottom edge of the pane last given
  // letters; emptied at the start of every pane's letters.
  std::string sOrientLeft;
  std::string sOrientBottom;
  // The image options' line-scale and grey-scale check boxes.
  bool bLineScale = false;
  bool bGrayScale = false;
  bool bMouseOnPane = false;

  // --- mouse tools --------------------------------------------------------------
  bool bBlindMode = false;
  int16_t iBlindStep = 0;
  // The files the cropping tool saved in this opening; deleted at close.
  std::vector<std::string> MaskedFiles;
  std::vector<std::string>& BlindFiles() { return MaskedFiles; }
  // The pane point of the last press (twips), moved on by the pan, zoom and
  // full-resolution drags.
  float sngDownX = 0;
  float sngDownY = 0;
  bool bMeasureBusy = false;
  // From a press with the windowing button until the next release on a
  // pane: the overlay texts are not rewritten meanwhile.
  bool bWindowDragging = false;
  bool bSaveSeriesRight = false;
  // Windowing drag: where the current step starts (the press point, moved
  // on by every step; after the release the last displacement), the last
  // point, and the window units per twip fixed at the press.
  float sngWinDownX = 0;
  float sngWinDownY = 0;
  float sngWinLastX = 0;
  float sngWinLastY = 0;
  float sngWinFactor = 0;
  // Browsing drag: last point (twips) and the series and image steps.
  int32_t lBrowseLastX = 0;
  int32_t lBrowseLastY = 0;
  float sngBrowseFactorX = 0;
  float sngBrowseFactorY = 0;
  // The first finished line of the opening shows the X-ray warning.
  bool bLineWarningDone = false;
  // Left, top, height and width of the window while the graphic tools menu
  // is open.
  std::array<int32_t, 4> lMenuGeometry{};
  // The finished measurements and the tool flags, made on first use.
  clsGraphManage& GraphManage();

  // --- cine -------------------------------------------------------------------------
  std::vector<platform::Picture> CinePictures;
  bool bCineRunning = false;
  bool bCineBackForth = false;

  // --- full-resolution view ---------------------------------------------------------
  std::unique_ptr<clsFullRes> FullRes;

  // --- files of the run -------------------------------------------------------------
  std::string sTempPrefix;
  std::vector<std::string> CreatedFolders;

  // The deferred-command list run one word per timer tick.
  DeferredCommands Deferred;

  // The current series of the current study (CWindowing's position), or
  // none when no such study is shown.
  std::shared_ptr<clstDICOMSeries> LookupCurrentSeries();

  // Resets what belongs to one opening (counts, cine flag, overlay switch).
  void ResetForOpening();

 private:
  void CheckPane(int pane) const;
  std::shared_ptr<DCMclass> refDCM_;

  std::shared_ptr<clsWindowing> windowing_;
  std::unique_ptr<clsGraphManage> graphManage_;
  std::array<std::shared_ptr<DCMclass>, kMaxPanes> paneDCM_;
  std::array<platform::Picture, kMaxPanes> panePicture_;
  int infoTablesPane_ = -1;
  std::weak_ptr<const DCMclass> infoTablesObject_;
};

}  // namespace viewer
