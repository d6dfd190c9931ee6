#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "DCMElement.h"
#include "DicomDictionary.h"
#include "ElementCodec.h"

namespace viewer {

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
  double GammaValue() const { return gamma_; }
  void GammaValue(double gamma) { gamma_ = gamma; }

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
  void WriteUS(uint16_t element, int32_t value);
  std::string TransferSyntaxCut() const;
  // The record's bytes in explicit VR; a blank VR is taken from the
  // dictionary and kept in the record.
  std::vector<uint8_t> EncodeForFile(DCMElement& record) const;
  int32_t WriteFailure(const std::string& description) const;

  int32_t Count() const { return tagCount_; }

  std::vector<DCMElement> TagTable;
  int32_t tagCount_ = 0;
  bool tableCreated_ = false;
  DicomDictionary TagDictionary;
  bool dictionaryLoaded_ = false;

  std::vector<std::vector<int16_t>> FrameTable;  // one table per frame, columns x rows values

  int32_t center_ = 0;
  int32_t width_ = 0;
  int32_t fileCenter_ = 0;
  int32_t fileWidth_ = 0;
  bool fixedWindow_ = false;
  bool secondWindow_ = false;
  int32_t frameCount_ = 1;
  float autoZoom_ = 0.0f;
  float pixelZoom_ = 1.0f;
  double gamma_ = 1.0;
  bool inverse_ = false;
  int32_t orgCols_ = 0;
  int32_t orgRows_ = 0;
  int32_t orgBitsAllocated_ = 16;
  mutable std::string lastWriteError_;
};

}  // namespace viewer
