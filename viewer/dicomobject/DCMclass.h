#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "BitmapHeader.h"
#include "DCMElement.h"
#include "DicomDictionary.h"
#include "ElementCodec.h"

namespace viewer {

class clsWin;

// A value read by type word: nothing, a text, a 16-bit or 32-bit number or a float.
using TagValue = std::variant<std::monostate, std::string, int16_t, int32_t, double>;

// The viewer's DICOM image object: one DICOM file parsed by its own parser
// into TagTable, its header attributes, element access and the writers of
// single elements, lookup-table and palette files. Tags are passed as signed
// 16-bit numbers, so (FFFE,E000) is (-2, -8192). Element positions are 1-based.
//
// Property pairs keep one name: GetRows() reads, GetRows(value) writes.
// Writes change only the element table, never the file, and never add an
// element that the file did not have.
class DCMclass {
 public:
  // Reads the dictionary "DICOMTags.txt" from the program's folder.
  DCMclass();
  explicit DCMclass(const std::filesystem::path& dictionaryFile);

  // --- parsing and element table ------------------------------------------
  int16_t AnalyzeDICOM(const std::string& FileName, bool bExitOnFailure, bool bLoadPixels);
  // The same parse over bytes already in memory.
  int16_t AnalyzeDICOMBuffer(const uint8_t* data, size_t size, bool bExitOnFailure, bool bLoadPixels);
  int32_t GetTagCount() const { return tagCount_; }
  // The record at a 1-based position; throws std::out_of_range outside 1..count.
  const DCMElement& TagRecord(int32_t lpos) const;
  bool DictionaryLoaded() const { return dictionaryLoaded_; }

  // --- header attributes (texts decoded by the file's character set) ------
  std::string GetPatID() const;
  std::string GetPatName() const;
  std::string GetSeriesUID() const;
  std::string GetStudyUID() const;
  std::string Encoding() const;
  std::string GetAccessionNumber() const;
  std::string GetModality() const;
  std::string GetManufacturer() const;
  std::string GetPatDOB() const;
  std::string GetPatSex() const;
  std::string GetStudyDate() const;
  std::string GetStudyTime() const;
  std::string GetSeriesDate() const;
  std::string GetSeriesTime() const;
  std::string GetAquisitionDate() const;
  std::string GetAquisitionTime() const;
  std::string GetImageDate() const;
  std::string GetImageTime() const;
  std::string GetSeriesDescr() const;
  std::string GetStudyID() const;
  std::string GetReferPhysi() const;
  std::string GetStudyDescr() const;
  std::string GetImageNumber() const;
  std::string GetScannerModel() const;
  std::string GetInstitutionName() const;
  std::string GetSeriesNumber() const;

  int16_t GetFramesNo() const;
  void GetFramesNo(int16_t frames);
  // Pixel Spacing (and Imager Pixel Spacing) store the row spacing
  // (vertical) first and the column spacing (horizontal) second: X reads and
  // writes the second value, Y the first. A single value serves both.
  float GetPixelSizeX() const;
  void GetPixelSizeX(float x);
  float GetPixelSizeY() const;
  void GetPixelSizeY(float y);
  float GetPixelSpaceX() const;
  float GetPixelSpaceY() const;
  // Pixel Spacing per stored pixel, not per drawn one; 0 when absent.
  float GetStoredPixelSizeX() const;
  float GetStoredPixelSizeY() const;
  int32_t GetOffset() const;
  void GetOffset(int32_t offset);
  int32_t GetRows() const;
  void GetRows(int32_t rows);
  int32_t GetCols() const;
  void GetCols(int32_t cols);
  float GetAutoZoom() const { return autoZoom_; }
  void GetAutoZoom(float zoom) { autoZoom_ = zoom; }
  int32_t GetWidth() const { return width_; }
  void GetWidth(int32_t width) { width_ = width; }
  int32_t GetCenter() const { return center_; }
  void GetCenter(int32_t center) { center_ = center; }
  int32_t GetWidthA() const;
  void GetWidthA(int32_t width);
  int32_t GetCenterA() const;
  void GetCenterA(int32_t center);
  void SetWidth(int32_t width) { GetWidthA(width); }
  void SetCenter(int32_t center) { GetCenterA(center); }
  bool IsFixedWindow() const { return fixedWindow_; }
  void IsFixedWindow(bool fixed) { fixedWindow_ = fixed; }
  std::string GetBedPosition() const;
  std::string GetFOV() const;
  std::string GetSliceThickness() const;
  std::string GetkVp() const;
  std::string GetmAs() const;
  std::string GetmA() const;
  int16_t PixelRepresentation() const;
  int16_t GetHighBit() const;
  void GetHighBit(int16_t bit);
  int16_t GetBitsAllocated() const;
  void GetBitsAllocated(int16_t bits);
  int16_t GetBitsStored() const;
  int16_t GetPlannarConfig() const;
  std::string GetPhotometric() const;
  std::string GetTransferSyntax() const;
  float GetRescaleSlope() const;
  void ChooseSecondWindow(bool flag) { secondWindow_ = flag; }
  bool GetChooseSecondWindow() const { return secondWindow_; }

  // --- element access -------------------------------------------------------
  std::string GetTagValue1(int16_t grupa, int16_t element, const std::string& typzm, bool isMainSeq,
                           int32_t lpos) const;
  // Copies the value bytes; the count copied, -1 when absent (out left as it was).
  int32_t GetTagValueB(int16_t grupa, int16_t element, std::vector<uint8_t>& out, bool isMainSeq) const;
  // length32 of the first top-level element; -100 when absent.
  int32_t ReadTagSize(int16_t grupa, int16_t element) const;
  bool isRLE() const;
  bool isBigEndian() const;
  bool IsJPEGcompression() const;
  // Header dump: one line per record; returns the element count.
  int32_t GetTagsInfo(std::vector<std::string>& str1) const;
  // Study Date of the first file in a folder whose name ends in extension.
  std::string GetStudyDate1(const std::string& FullDirName, const std::string& extension);

  int32_t FindTag(int16_t grupa, int16_t element, bool isReverse, bool isMainTag, int32_t lFrom) const;
  // Position of the last top-level Pixel Data, 0 when none.
  int32_t FindPixelData() const;
  TagValue GetDCMelementValueInt(int16_t grupa, int16_t element, const std::string& typzm, bool isMainSeq,
                                 int32_t lOffset) const;
  TagValue GetDCMelementValue(int16_t grupa, int16_t element, const std::string& typzm, bool isMainSeq) const;
  int32_t GetDCMelementArrayInt(int16_t grupa, int16_t element, int32_t lCount, std::vector<int16_t>& itArray,
                                const std::string& typzm, bool isMainSeq) const;
  int32_t SetDCMelement(int16_t grupa, int16_t element, const std::string& typs, std::string& sValue);
  std::string PositionVector() const;
  void PositionVector(const std::string& orientation);

  // --- pixel tables and extremes ------------------------------------------
  void GetDCMArray(std::vector<int16_t>& x, int32_t FrameNo) const;
  void GetArrayAddress(std::vector<int16_t>& x, int32_t FrameNo) const { GetDCMArray(x, FrameNo); }
  void SetDCMArray(const std::vector<int16_t>& x, int32_t FrameNo);
  int32_t FindMax() const;
  int32_t FindMin() const;
  static int32_t FindMax1(const std::vector<int16_t>& ar);
  static int32_t FindMin1(const std::vector<int16_t>& ar);
  // The lowest and highest value of frame 1 in the units the window is
  // held in: stored values (signed where Pixel Representation is 1) moved
  // by the rescale offset. {0, 0} without pixels.
  std::pair<int32_t, int32_t> WindowRange() const;
  // The window that shows that whole range: {centre, width}.
  std::pair<int32_t, int32_t> FullRangeWindow() const;
  int32_t GetAutoCenter() const { return fileCenter_; }
  int32_t GetAutoWidth() const { return fileWidth_; }
  int32_t GetMPicSize(int32_t& MaxWidth, int32_t& maxHeight, int32_t ImgCount) const;

  // --- stored size and display values --------------------------------------
  int32_t GetOrgRows() const { return orgRows_; }
  void GetOrgRows(int32_t rows) { orgRows_ = rows; }
  int32_t GetOrgCols() const { return orgCols_; }
  void GetOrgCols(int32_t cols) { orgCols_ = cols; }
  int32_t GetOrgBitsAllocated() const { return orgBitsAllocated_; }
  float PixelZoom() const { return pixelZoom_; }
  void PixelZoom(float zoom) { pixelZoom_ = zoom; }
  // The part of the stored image that the last zoom and pan left in the
  // picture: the shown rectangle as fractions of the shifted image, and the
  // shift as fractions of the image (right and down positive). The whole
  // image, unshifted, when the picture was neither zoomed nor panned.
  struct ShownPart {
    double left = 0, top = 0, width = 1, height = 1;
    double shiftX = 0, shiftY = 0;
  };
  const ShownPart& Shown() const { return shown_; }
  // The held pixels were turned or mirrored since they were read: they no
  // longer lie as the file stores them.
  bool IsTurned() const { return turned_; }
  double GammaValue() const { return gamma_; }
  void GammaValue(double gamma) { gamma_ = gamma; }

  // --- display settings ------------------------------------------------------
  bool isForce16Colors() const { return force16Colors_; }
  void isForce16Colors(bool on) { force16Colors_ = on; }
  bool isLUTTable() const { return lutTable_; }
  void isLUTTable(bool on) { lutTable_ = on; }
  bool isExpansion() const { return expansion_; }
  void isExpansion(bool on) { expansion_ = on; }
  bool Inverse() const { return inverse_; }
  void Inverse(bool on) { inverse_ = on; }
  // Resampling filter type from the user setting "Image" of Orvane\ExFilter.
  int32_t GetFilterType() const;
  void GetFilterType(int32_t type);
  std::string GetContrast() const;
  // Tables hold positions 1..lCount at indices 0..lCount-1. A count of 0 changes nothing.
  void ClearAddLUTtable();
  void SetAddLUTtable(const std::vector<int16_t>& iLUT, int16_t imap, int32_t lCount, const std::string& sDescr);
  void ClearAddPALtable();
  void SetAddPALtable(const std::vector<int16_t>& iPALR, const std::vector<int16_t>& iPALG,
                      const std::vector<int16_t>& iPALB, int32_t lCount, const std::string& sDescr);
  bool HasAddedLUT() const { return addLutSet_; }
  bool HasAddedPalette() const { return addPalSet_; }
  bool isLUTexists() const;
  // Copies of the other object's added lookup table and palette (none where
  // it has none): a new object that replaces a pane's takes them over.
  void CopyAddedTables(const DCMclass& from);
  int32_t FindMaskSubFrame(int32_t& sShift, int32_t lFrameNo) const;
  void SetTable(int32_t FrameNo);
  // 0 for other than 16-bit images, 1 done, -1/-2 when the rectangle does not fit (nothing changes).
  int32_t MakeImageBlind(int32_t iTop, int32_t iLeft, int32_t iCol, int32_t iRow, int32_t FrameNo);
  int32_t MakeRotate1(int32_t Dir, bool bVertical, bool bHorizontal);
  int32_t DCM_FilterCount() const;
  int32_t DCM_FilterName(std::string& FilterName, int32_t FilterNo) const;
  int32_t DCM_FilterRun(const std::vector<int16_t>& tin, std::vector<int16_t>& tOut, int32_t Rows, int32_t Columns,
                        int32_t iFilterNo) const;

  // --- pixel data -------------------------------------------------------------
  // 0, or LoadCode::BitsUnsupported for Bits Allocated other than 8, 12, 16.
  // Short pixel data is zero-filled, never over-read.
  int32_t UnpackPixelData(const DCMElement& pixelData);
  void ResetDisplayState(const std::string& path);
  // The working-table value at x + cols*(y - fromzero) - fromzero; 0 below
  // the table, -99999 beyond it.
  int32_t GetValueDCM(int32_t x, int32_t y, int32_t fromzero, int32_t FrameNo) const;
  int32_t SetValueDCM(int32_t x, int32_t y, int32_t value, int32_t fromzero);
  // The value the frame last drawn stores at a column and row of its own
  // size (GetOrgCols x GetOrgRows), whatever size the picture was drawn at:
  // a resampled picture holds interpolated values. Nothing when no grey
  // frame of that size is held (colour pictures) or the point lies outside.
  std::optional<int32_t> LookupStoredValue(int32_t column, int32_t row) const;
  bool HasStoredFrame() const;
  const std::vector<int16_t>& WorkingTable() const { return WorkingTable_; }
  int32_t FrameCount() const { return frameCount_; }

  // --- display table, palette and bitmaps -------------------------------------
  // Fills `out` from the working table (8-bit, rows bottom-up with a padded
  // stride unless in memory mode). Throws platform::RuntimeFailure when the
  // working table holds fewer than cols x rows values.
  void BuildDisplayBitmap(int32_t cols, int32_t rows, int32_t centre, int32_t width, int32_t offset,
                          std::vector<uint8_t>& out, bool align, bool colour, int32_t FrameNo, int32_t bitmapWidth,
                          bool lutRequest, double gamma);
  void FillPalette(int32_t bitmapKind, std::string& photometric);
  const std::array<uint32_t, 256>& BitmapPalette() const { return palette_; }
  void FillBitmapHeader(int32_t width, int32_t rows, bool is24);
  const viewer::BitmapHeader& GetBitmapHeader() const { return header_; }
  // 0, or -136 when the file cannot be written. The file appears whole or not at all.
  int16_t WriteBitmapFile(const std::string& path, const std::vector<uint8_t>& bitmap, bool is24);
  int16_t SaveBMP(const std::string& FileName);
  int16_t LoadBMP(std::vector<uint8_t>& PicBits, int32_t bmWidth, int32_t bmHeight) const;
  bool isThruMemory() const { return thruMemory_; }
  void isThruMemory(bool on) { thruMemory_ = on; }
  static std::string ZeroString(int32_t n);
  // The renderer's 8-bit bitmap, the re-render's 8-bit bitmap and the 24-bit bitmap.
  const std::vector<uint8_t>& LoadBitmap() const { return LoadBitmap_; }
  const std::vector<uint8_t>& WindowBitmap() const { return WindowBitmap_; }
  const std::vector<uint8_t>& ColorPixels() const { return ColorPixels_; }
  bool IsColorBitmap() const { return colourBitmap_; }
  const std::string& BitmapPath() const { return bmpPath_; }

  // --- loading and rendering ---------------------------------------------------
  // Reads FileIn (a JPEG-coded file through a decompressed copy at pathout +
  // ".dcm"), renders frame FrameNo with the pane's display record and, with
  // Save2BMP, writes pathout + ".bmp". Results are LoadCode values with
  // ReadStatus() texts; a failure leaves an empty 64 x 64 picture (and, when
  // a file was asked for, a blank bitmap file). Convert2BMP without Save2BMP
  // renders into LoadBitmap()/ColorPixels() only and returns 0 when done.
  // lPicSize -1 fits the picture to mWidth x mHeight twips for ImgCount panes.
  int16_t dLoadPicture1(const std::string& FileIn, const std::string& pathout, clsWin& scWin, bool Convert2BMP,
                        bool Save2BMP, int32_t FrameNo, bool bLoadAgainFile, bool& isUseLUT, bool isMakeZoom,
                        int32_t& lPicSize, int32_t& mWidth, int32_t& mHeight, bool bSubstract, int16_t ImgCount,
                        bool& bLoadPixels);
  // x: the frame's pixel values, replacing frame FrameNo after unpacking.
  int16_t dLoadPictureBMP(const std::vector<int16_t>& x, const std::string& FileIn, const std::string& pathout,
                          clsWin& scWin, bool Convert2BMP, bool Save2BMP, int32_t FrameNo, bool bLoadAgainFile,
                          bool& isUseLUT, bool isMakeZoom, int32_t& lPicSize, int32_t& mWidth, int32_t& mHeight,
                          bool bSubstract, int16_t ImgCount, bool& bLoadPixels);
  // The same for a frame whose pixels are xColumns x xRows, which differ
  // from the file's after a quarter turn of the pane that supplies them.
  int16_t dLoadPictureBMP(const std::vector<int16_t>& x, int32_t xColumns, int32_t xRows, const std::string& FileIn,
                          const std::string& pathout, clsWin& scWin, bool Convert2BMP, bool Save2BMP, int32_t FrameNo,
                          bool bLoadAgainFile, bool& isUseLUT, bool isMakeZoom, int32_t& lPicSize, int32_t& mWidth,
                          int32_t& mHeight, bool bSubstract, int16_t ImgCount, bool& bLoadPixels);
  // The load of an image that names no file (none on its medium, or one the
  // medium may not reach): what a load of a missing FileIn leaves, the empty
  // picture with the status LoadCode::NoFileText; gives LoadCode::NoFile.
  int16_t LoadNoFile();
  // 0 decompressed copy written; 1 FileIn copied instead; -1 no FileIn.
  int16_t DeCompressOne(const std::string& FileIn, const std::string& FileOut);
  const std::string& ReadStatus() const { return status_; }
  const std::string& FileName() const { return fileName_; }
  int16_t NoImageFlag() const { return noImage_; }
  // The frame the last picture was drawn from (1 for a single frame).
  int32_t ShownFrame() const { return shownFrame_; }

  // --- re-rendering, zoom, pan and overlays -------------------------------------
  int16_t dLoadPictureN(const std::string& pathout, clsWin& scWin1, bool Convert2BMP, bool Save2BMP, int32_t FrameNo,
                        bool isUseLUT, bool isMakeZoom, int32_t lPicSize, bool isBlind);
  // Re-renders the working table into WindowBitmap(); writes a file only with SaveToBMP.
  int16_t DCM_Cwindow(const std::string& FileName, int32_t Center, int32_t Width, int32_t BMPwidth, int16_t is8bits,
                      bool SaveToBMP, bool AlignTo32bit, int32_t FrameNo, bool isUseLUT, double sGamma,
                      int32_t offsetX, int32_t offsetY, float sZoom, bool isZoom, bool isMakeModification,
                      bool bSubstract);
  // Copies BMPsize bytes of WindowBitmap() into dst (at most what it holds);
  // the count copied. 0 when the last re-render did not lay it out top row
  // first for memory: a file's rows would land upside down and sheared.
  int32_t SetBitmapBitsA(uint8_t* dst, int32_t BMPsize, int16_t BitsAllocated) const;
  int16_t FilterNumber() const { return filterNumber_; }
  void FilterNumber(int16_t number) { filterNumber_ = number; }
  void RunFiltration();
  int16_t DecodeOverlay(int32_t overlayNo);
  void OverlayZoom(float sZoom);
  int16_t OverlayPut(std::vector<uint8_t>& PixelTab, int32_t Width, int32_t bmpHeight, int32_t BMPwidth,
                     bool isInvert);
  int32_t OverlayColumns() const { return overlayColumns_; }
  int32_t OverlayRows() const { return overlayRows_; }

  // --- writing ---------------------------------------------------------------
  // Each returns 0, or -1 with LastWriteError() describing the failure; a
  // failed write leaves no partial file behind.
  int32_t SaveDCMElement(int32_t lpos, const std::string& typezm, const std::string& FileName, bool isAppend,
                         bool isSaveMetaHeader);
  int32_t SaveTagInFile(int16_t grupa, int16_t element, const std::string& sFName);
  int32_t SaveLUTtable(const std::string& FileName);
  int32_t SavePALtable(const std::string& FileName);
  const std::string& LastWriteError() const { return lastWriteError_; }

 private:
  int16_t ParseDICOMFile(const std::string& path, std::vector<DCMElement>& table, bool bExitOnFailure,
                         bool bLoadPixels);
  // Typed read of the first matching record from lFrom on.
  TagValue GetTagValueTyped(int16_t grupa, int16_t element, const std::vector<DCMElement>& table,
                            const std::string& typzm, bool isMainTag, int32_t lFrom) const;
  int32_t ReadTagSizeIn(int16_t grupa, int16_t element, const std::vector<DCMElement>& table) const;
  int32_t FindElement(const std::vector<DCMElement>& table, int16_t grupa, int16_t element, bool isReverse,
                      bool isMainTag, int32_t lFrom) const;
  int32_t SetValueByVR(std::vector<DCMElement>& table, int16_t grupa, int16_t element, const ElementValue& value,
                       const std::string& vr, int form);
  std::string ValueAsText(const DCMElement& record, std::string& name, std::string& vr) const;
  std::string LookupDictionary(std::string& name, int16_t group, int16_t element) const;
  void ReadValueArray(int16_t grupa, int16_t element, std::vector<int32_t>& target, int32_t count,
                      int32_t entrySize) const;
  static bool IsTagMatch(const DCMElement& record, int16_t grupa, int16_t element, bool isMainTag);

  std::string RawText(uint16_t group, uint16_t element) const;   // first top-level value, pad kept
  std::string Text(uint16_t group, uint16_t element) const;      // RawText decoded by character set
  std::string DecodeText(const std::string& raw) const;
  int16_t Value16(uint16_t group, uint16_t element) const;
  float SpacingValue(uint16_t group, bool second) const;
  void WriteSpacing(float value, bool second);
  int32_t StoredWindow(uint16_t element) const;
  double FileWindowValue(uint16_t element) const;  // the file's centre or width, unrounded
  double RescaleIntercept() const;                 // unrounded, 0 when absent
  float ExposureSeconds() const;  // Exposure Time in seconds, 1 when absent
  void WriteUS(uint16_t element, int32_t value);
  std::string TransferSyntaxCut() const;
  // The record's bytes in explicit VR; a blank VR is taken from the
  // dictionary and kept in the record.
  std::vector<uint8_t> EncodeForFile(DCMElement& record) const;
  int32_t WriteFailure(const std::string& description) const;
  // Replaces the file as a whole: a failure leaves the old file or none.
  int32_t WriteWholeFile(const std::string& FileName, const std::vector<uint8_t>& content) const;
  // Copies of the first (0028,xxxx) elements at any depth; throws when one is missing.
  void AppendCopies(std::vector<uint8_t>& content, std::initializer_list<uint16_t> elements);

  // Rendering of the frame into LoadBitmap or ColorPixels; see the loaders.
  int16_t RenderPicture(std::vector<uint8_t>& bitmap, const std::string& pathout, clsWin& scWin, bool Convert2BMP,
                        bool Save2BMP, int32_t FrameNo, bool isMakeZoom, bool isUseLUT, int32_t lPicSize, bool keep,
                        bool bSubstract);
  int16_t RenderGrey(std::vector<uint8_t>& bitmap, const std::string& pathout, clsWin& scWin, bool Convert2BMP,
                     bool Save2BMP, int32_t FrameNo, bool isMakeZoom, bool isUseLUT, int32_t lPicSize, bool keep,
                     int32_t mask, bool otherEightBit);
  int16_t RenderRgb(const std::string& pathout, bool Convert2BMP, bool Save2BMP, int32_t FrameNo, int32_t lPicSize);
  int16_t RenderPalette(const std::string& pathout, bool Convert2BMP, bool Save2BMP, int32_t lPicSize);
  // Width of a colour picture fitted to lPicSize pixels, and the resampling
  // of ColorPixels_ (decoded at cols x rows) to it.
  static int32_t FittedColourColumns(int32_t lPicSize);
  void FitColourPicture(int32_t& cols, int32_t& rows, int32_t fitted);
  int16_t DecodeOverlayPlane(int32_t overlayNo);
  int16_t ClearOverlay();  // -1: no overlay to draw
  std::vector<uint8_t> FileRows(const std::vector<uint8_t>& bitmap, size_t rowBytes) const;
  int16_t FinishColourPicture(const std::string& pathout, int32_t cols, int32_t rows, int32_t stride, bool Save2BMP);
  void LoadFileLUT();
  int16_t LoadPicture(const std::vector<int16_t>* x, const std::string& FileIn, const std::string& pathout,
                      clsWin& scWin, bool Convert2BMP, bool Save2BMP, int32_t FrameNo, bool bLoadAgainFile,
                      bool& isUseLUT, bool isMakeZoom, int32_t& lPicSize, int32_t& mWidth, int32_t& mHeight,
                      bool bSubstract, int16_t ImgCount, bool& bLoadPixels);
  // UnpackPixelData without the working table; `working` is the frame
  // index the working table takes from them, -1 for none.
  int32_t UnpackFrames(const DCMElement& pixelData, int32_t& working);
  void ResetToEmpty();
  bool IsDeflated() const;
  // Fails the load with a text naming a bit depth or colour model that
  // cannot be drawn; 0 when the pixels can be.
  int16_t RefuseUnsupportedPixels();
  int16_t Fail(int16_t code, const std::string& status);
  int32_t ZoomPan(const std::vector<int16_t>& source, std::vector<int16_t>& destination, int32_t offsetX,
                  int32_t offsetY, float sZoom, float pictureZoom, bool zoomFlag);
  // Resamples a 16-bit table by factor; cols and rows become the new size.
  void ResizeMono(const std::vector<int16_t>& source, std::vector<int16_t>& destination, int32_t& cols, int32_t& rows,
                  float factor, int32_t filter);
  void ResizeRgb(const std::vector<uint8_t>& source, std::vector<uint8_t>& destination, int32_t rows, int32_t cols,
                 int32_t newCols, int32_t newRows, int32_t filter);
  bool IsMaskFrame(int32_t n) const;
  const std::vector<int16_t>& Frame(int32_t FrameNo) const;  // throws RenderFailure
  // The frame a subtracted picture of FrameNo takes away, 0 for none.
  int32_t SubtractionMask(int32_t FrameNo) const;
  // 1024 + frame - mask, value by value.
  std::vector<int16_t> Difference(int32_t FrameNo, int32_t mask) const;
  int32_t PictureMin(const std::vector<int16_t>& table) const;
  void FillColorPalette();

  int32_t Count() const { return tagCount_; }

  std::vector<DCMElement> TagTable;
  int32_t tagCount_ = 0;
  bool tableCreated_ = false;
  std::shared_ptr<const DicomDictionary> TagDictionary;  // shared by all objects, read once
  bool dictionaryLoaded_ = false;

  std::vector<std::vector<int16_t>> FrameTable;  // one table per frame, columns x rows values

  std::vector<int16_t> WorkingTable_;
  std::vector<uint8_t> ColorBytes_;
  std::vector<std::vector<uint8_t>> ColorFrames_;
  int16_t colourPlanar_ = 0;  // planar configuration of the unpacked colour samples
  std::vector<uint8_t> LoadBitmap_;
  std::vector<uint8_t> WindowBitmap_;
  // How the last re-render laid WindowBitmap_ out: bytes a row, and top row
  // first for a pane's bitmap in memory or bottom row first for a file.
  // Rows 0: not laid out by a re-render (nothing to hand over).
  struct BitmapLayout {
    size_t rowBytes = 0;
    bool topDown = false;
  };
  BitmapLayout windowLayout_;
  std::vector<uint8_t> ColorPixels_;
  std::array<uint32_t, 256> palette_{};
  std::array<uint32_t, 16> colours16_{};
  viewer::BitmapHeader header_;
  std::vector<uint8_t> DisplayLUT_ = std::vector<uint8_t>(98304, 0);
  std::vector<int16_t> fileLut_;
  int32_t fileLutFirst_ = 0;
  bool fileLutLoaded_ = false;
  std::vector<int16_t> addLut_;
  int16_t addLutFirst_ = 0;
  std::string addLutDescr_;
  bool addLutSet_ = false;
  std::vector<int16_t> addPalR_, addPalG_, addPalB_;
  std::string addPalDescr_;
  bool addPalSet_ = false;
  bool force16Colors_ = false;
  bool lutTable_ = false;
  bool expansion_ = false;
  mutable int32_t filterType_ = 0;
  bool thruMemory_ = false;
  bool colourBitmap_ = false;
  int32_t bitmapKind_ = 0;
  std::string bmpPath_;
  std::string fileName_;
  std::string status_;
  int16_t noImage_ = 0;
  int16_t filterNumber_ = 0;
  std::vector<int16_t> OverlayTable_;
  std::vector<uint8_t> OverlayBits_;
  int32_t overlayColumns_ = 0;
  int32_t overlayRows_ = 0;
  int32_t overlayBitsWide_ = 0;  // columns of OverlayBits_ after the last zoom
  int32_t overlayBitsRows_ = 0;
  double displayScale_ = 1.0;  // bitmap pixels per stored pixel of the last rendering
  int32_t center_ = 0;
  int32_t width_ = 0;
  int32_t fileCenter_ = 0;
  int32_t fileWidth_ = 0;
  bool fixedWindow_ = false;
  bool secondWindow_ = false;
  int32_t frameCount_ = 1;
  float autoZoom_ = 0.0f;
  float pixelZoom_ = 1.0f;
  ShownPart shown_;
  int32_t shownFrame_ = 1;  // the frame the last picture was drawn from
  bool shownSubtracted_ = false;
  bool turned_ = false;
  double gamma_ = 1.0;
  bool inverse_ = false;
  int32_t orgCols_ = 0;
  int32_t givenColumns_ = 0;  // geometry of the frame handed to the current load; 0: the file's
  int32_t givenRows_ = 0;
  int32_t orgRows_ = 0;
  // A picture load has recorded the stored size above; until then the
  // header dump shows the file's own Rows and Columns.
  bool sizeRecorded_ = false;
  int32_t orgBitsAllocated_ = 16;
  mutable std::string lastWriteError_;
};

}  // namespace viewer
