#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace viewer {

class DicomTextCoding;

// The viewer's handle on one DICOM data set held inside dicomcore: loading,
// element access, saving and listing, the typed attributes and the pixel and
// LUT operations, each one or a few calls of dicomcore's exports (bound by
// name). Texts are UTF-8 here and, at dicomcore's boundary, in the data set's
// Specific Character Set (code page 1250 when it declares none); file names
// are passed as they are.
// Tags are group and element numbers; Boolean results are true/false.
//
// dicomcore addresses data sets by list position, so removing one renumbers
// the later ones. Each object follows its own data set's position instead of
// a fixed number; when another object removed its data set, every operation
// gets dicomcore's bad-index code and nothing acts on another data set.
//
// Property pairs keep one name: Name() reads, Name(value) writes.
class Bramble_DICOM {
 public:
  Bramble_DICOM();
  ~Bramble_DICOM();
  Bramble_DICOM(const Bramble_DICOM&) = delete;
  Bramble_DICOM& operator=(const Bramble_DICOM&) = delete;

  // dicomcore's index of the data set: 0 before a load, -1 (or the failed
  // call's negative code) when none is held.
  int32_t ItemIndex() const;

  // --- loading, elements, saving -----------------------------------------
  // Trims FileName (written back); -9 for an empty name or a missing file.
  int32_t AddItem1(std::string& FileName);
  int32_t RemoveItem();
  std::string GetElementValue(int32_t grupa, int32_t element) const;
  int32_t count() const;
  // Entries 1..Counts of the arrays are used (index 0 is not); 0, or -i for
  // the first entry that was refused.
  int32_t ModifyElements(int32_t Counts, const std::vector<int32_t>& grupa, const std::vector<int32_t>& element,
                         const std::vector<std::string>& sValue);
  bool ModifyDCMelement(int32_t grupa, int32_t element, const std::string& sValue);
  bool ModifyDCMelementInt(int32_t grupa, int32_t element, int32_t sValue);
  int32_t AddElementItem(int32_t grupa, int32_t element, const std::string& value);
  int32_t RemoveElement(int32_t grupa, int32_t element);
  int32_t SaveFile1(const std::string& FileName, int32_t options);
  bool isDLLexists(int16_t DebugLevel, const std::string& FileName) const;
  int32_t DumpData(const std::string& FileName) const;
  int32_t ESize(int32_t grupa, int32_t element) const;
  std::string EType(int32_t grupa, int32_t element) const;
  int32_t GetCountFromMulti(int32_t grupa, int32_t element) const;
  std::string GetValueFromMulti(int32_t grupa, int32_t element, int32_t ktory) const;
  bool dcmElementExists(int32_t grupa, int32_t element) const;
  int32_t dcmAddElementBinary(int32_t grupa, int32_t element, int32_t size, const uint8_t* b);
  int32_t dcmAddElementIntArray(int32_t grupa, int32_t element, int32_t size, const int16_t* b);
  int32_t dcmAddElementIntArray1(int32_t grupa, int32_t element, int32_t size, const int16_t* b);
  int32_t createNewObject1(const std::string& ImageType, const std::string& SOPClassUID, const std::string& Modality,
                           int32_t DCMOptions);
  static int32_t FORM_COND(int32_t facility, int32_t severity, int32_t value);
  static int32_t AnalError(int32_t eCode, std::string& facility, std::string& servity, std::string& value);

  // --- typed attributes ----------------------------------------------------
  int32_t Rows() const;
  int32_t Columns() const;
  int32_t BitsAllocated() const;
  int32_t BitsStored() const;
  int16_t HighBit() const;
  int16_t PixelRepresentation() const;
  int16_t SamplesPerPixel() const;
  std::string SeriesNumber() const;
  std::string AccessionN() const;
  std::string GetPhotometric() const;
  std::string Name() const;
  void Name(const std::string& value);
  std::string ID() const;
  void ID(const std::string& value);
  std::string DOB() const;
  void DOB(const std::string& value);
  std::string Sex() const;
  void Sex(const std::string& value);
  std::string StudyID() const;
  void StudyID(const std::string& value);
  std::string ReferingPhysician() const;
  void ReferingPhysician(const std::string& value);
  std::string Encoding() const;
  std::string StudyUID() const;
  void StudyUID(const std::string& value);
  std::string OtherPatientID() const;
  std::string SeriesUID() const;
  void SeriesUID(const std::string& value);
  std::string SOPUID() const;
  void SOPUID(const std::string& value);
  std::string StudyDate() const;
  void StudyDate(const std::string& value);
  std::string StudyTime() const;
  void StudyTime(const std::string& value);
  std::string SeriesDate() const;
  void SeriesDate(const std::string& value);
  std::string SeriesTime() const;
  void SeriesTime(const std::string& value);
  std::string Modality() const;
  void Modality(const std::string& value);
  std::string InstitutionName() const;
  void InstitutionName(const std::string& value);
  std::string StudyDescription() const;
  void StudyDescription(const std::string& value);
  // The same element as InstitutionName.
  std::string InstitutionalDepartmentName() const;
  void InstitutionalDepartmentName(const std::string& value);
  std::string EchoNumber() const;
  void EchoNumber(const std::string& value);
  std::string ImageDate() const;
  void ImageDate(const std::string& value);
  std::string ImageTime() const;
  void ImageTime(const std::string& value);
  std::string ImageNumber() const;
  void ImageNumber(const std::string& value);
  // 1 when absent; throws platform::RuntimeFailure (type mismatch) for a
  // value that is not a number.
  int32_t NumberOfFrames() const;
  std::string SOPClassUID() const;
  std::string Contrast() const;
  std::string SeriesDescription() const;
  std::string PatientPosition() const;
  std::string Age() const;
  std::string Weight() const;
  std::string StationName() const;
  std::string ImageType() const;
  std::string Manufacturer() const;
  std::string TransferSyntaxUID() const;
  std::string TransferSyntax() const;
  bool IsJPEGcompression() const;

  // --- pixel, LUT and class operations -------------------------------------
  // The arrays must hold Rows x Columns values (else -1, nothing copied).
  int32_t GetDCMArray1(std::vector<int16_t>& TDCM, int32_t BitsAllocated) const;
  int32_t GetDCMArrayB1(std::vector<uint8_t>& TDCMb, int32_t BitsAllocated) const;
  int32_t Blind(int32_t Left, int32_t Top, int32_t Columns, int32_t Rows, int32_t BitsAllocated, int32_t FillPattern);
  int32_t PartImage(int32_t iLeft, int32_t iTop, int32_t iWidth, int32_t iHeight, int32_t inewCols, int32_t iNewRows,
                    int32_t BitsAllocated, int32_t FillPattern, int32_t offsetX, int32_t offsetY);
  int32_t dcmExpandImageS1(int32_t Width, int32_t Height, const std::string& NewFileName, int32_t newCenter,
                           int32_t NewWidth, int32_t FrameNo, int32_t iSubstract, int32_t BitsAllocated,
                           int32_t PixelRepresentation);
  int32_t ConvertRGB2MONOCHROME();
  int32_t Rotate(int32_t iDir);
  int32_t Filter(int32_t iFilter, float GaussLevel);
  int32_t SquareIt();
  // lSize values of tbl (at most its size) become the Pixel Data.
  int32_t insertArray(const std::vector<int16_t>& tbl, int32_t lSize);
  int32_t insertArray1(const int16_t* x, int32_t lSize);
  int32_t insertIntoTable(std::vector<int16_t>& destTbl, const std::vector<int16_t>& inTbl, int32_t ipos,
                          int32_t dstWidth, int32_t dstHeight, int32_t inWidth, int32_t inHeight) const;
  int32_t GetPartArray(const std::vector<int16_t>& srcTbl, std::vector<int16_t>& destTbl, int32_t ipos,
                       int32_t srcWidth, int32_t srcHeight, int32_t destWidth, int32_t destHeight) const;
  int32_t SetLUT(int32_t NoOfEntrys, int32_t EntryPoint, int32_t BitsAllocated, const std::string& sname,
                 const std::vector<int16_t>& itbl);
  // Reads the first VOI LUT, shifts and shortens it and writes it back; when
  // there is none to read, returns the read's code and writes nothing.
  int32_t ModifyLUT(int16_t& iLutCount, int16_t& iBits, int16_t& iLutMap, int32_t DeltaCenter, int32_t DeltaWidth);
  static std::string getSOPClassUID(const std::string& Modality);

 private:
  struct Token;
  // The data sets this process holds, in dicomcore's list order.
  static std::vector<std::shared_ptr<Token>>& Registry();
  std::string ReadTagText(int32_t grupa, int32_t element, bool recode = true) const;
  int32_t ReadTagNumber(int32_t grupa, int32_t element) const;
  // The coding of the data set's texts, by its Specific Character Set.
  DicomTextCoding Coding() const;
  void Adopt(int32_t index);

  int32_t index_ = 0;
  std::shared_ptr<Token> token_;
};

}  // namespace viewer
