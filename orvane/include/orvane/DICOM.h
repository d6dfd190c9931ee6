#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

class CLog;
class DicomParser;
struct DicomParseState;

// One element of a parsed or built data set. Records form a list in the
// order they were read or added; `sequence` is the nesting level (0 for the
// top level, 1 for an item of a top-level sequence and its elements, ...).
struct tagTAG {
  std::uint16_t group;
  std::uint16_t element;
  std::uint32_t length;
  std::int16_t vrLength;
  std::uint16_t form;  // 1 explicit, 4-byte length; 2 explicit, 2-byte length; 3 implicit
  std::int32_t sequence;
  unsigned char reserved[7];  // [0..1] the VR as read (0 when implicit), [2] kind
  unsigned char* value;       // value bytes plus a NUL byte; null when empty
  tagTAG* next;
  tagTAG* parent;  // the enclosing sequence or item, null at the top level
};

struct PALETTEENTRY {
  std::uint8_t peRed, peGreen, peBlue, peFlags;
};
struct LOGPALETTE {
  std::uint16_t palVersion;
  std::uint16_t palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

// One colour pixel as the colour filters see it.
struct BMPRGB {
  std::uint8_t b, g, r;
};

// The library's data dictionary, read from "DicomTags.txt" in the suite's
// installation folder; lines "gggg eeee VR description".
class DICOMTAGS {
 public:
  struct Entry {
    std::uint16_t group;
    std::uint16_t element;
    unsigned char type;  // position in the VR list, 255 when unknown
    std::string description;
  };
  DICOMTAGS();  // from the installation folder
  explicit DICOMTAGS(const std::string& text);

  const Entry* FindTag(std::uint16_t group, std::uint16_t element) const;
  const char* GetTagDescription(std::uint16_t group, std::uint16_t element) const;
  // 59 when the element is unknown.
  int GetTagType(std::uint16_t group, std::uint16_t element) const;
  int Count() const { return static_cast<int>(entries_.size()); }

  unsigned char m_Identity[256];
  unsigned char m_Inverse[256];

 private:
  void Parse(const std::string& text);
  std::vector<Entry> entries_;  // sorted by group, then element
};

// The library-wide dictionary.
const DICOMTAGS& LibraryDictionary();

enum VrType : int {
  kAE, kAS, kAT, kCS, kDA, kDS, kDT, kFL, kFD, kIS, kLO, kLT, kOB, kOW, kPN, kSH, kSL, kSQ, kSS, kST, kTM, kUI,
  kUL, kUN, kUS, kUT, kUnknownType = 59
};

class DICOM {
 public:
  DICOM();
  ~DICOM();
  // Records and working frames are owned; a copy would free them twice.
  DICOM(const DICOM&) = delete;
  DICOM& operator=(const DICOM&) = delete;

  void SetLog(CLog* log) { m_pLog = log; }
  // A dictionary other than the library's (tests, tools); null restores it.
  void SetDictionary(const DICOMTAGS* dictionary);

  int DCMLoadFile(const char* path);
  int DCMLoadData(const unsigned char* data, std::size_t size);
  int AnalyzeDCMFile();

  // Throws the integer 24 when memory runs out.
  int AddNewTag(std::uint16_t group, std::uint16_t element, int length, const char* value, bool flag, int sequence,
                std::int16_t vrLength, std::uint16_t form);
  int AppendToTag(std::uint16_t group, std::uint16_t element, int length, const char* value, bool flag,
                  int sequence, std::int16_t vrLength, std::uint16_t form);

  // Sequence -1 (0xFFFFFFFF) matches any nesting level.
  tagTAG* FindTag(std::uint16_t group, std::uint16_t element, std::uint32_t sequence) const;
  char* GetTagValueText(std::uint16_t group, std::uint16_t element, std::uint32_t sequence);
  char* GetTagValue(std::uint16_t group, std::uint16_t element, std::uint32_t sequence) {
    return GetTagValueText(group, element, sequence);
  }
  int GetTagValueInt(std::uint16_t group, std::uint16_t element, std::uint32_t sequence) const;

  // Writes a Part 10 file: preamble, "DICM", a file meta group and the data
  // set in implicit VR little endian, sequences with their items. 0, 19 when
  // the file cannot be written, 9 for encapsulated pixel data.
  int Save(const char* path);
  // Bytes that Save writes for the group's top-level elements other than 0000.
  std::uint32_t FindGroupSize(std::uint16_t group) const;

  int GetDCMFrames() const { return m_nFrames; }
  int GetDCMRows() const { return m_nRows; }
  int GetDCMColumns() const { return m_nColumns; }
  int GetDCMBitsPerPixel() const { return m_nBitsAllocated; }
  int GetDCMCenter() const { return m_nCenter; }
  int GetDCMWidth() const { return m_nWidth; }
  int GetDCMHighBit() const { return m_nHighBit; }
  int GetDCMBitsStored() const { return m_nBitsStored; }
  int GetDCMPhotoInterp() const { return m_nPhotoInterp; }
  int GetDCMSampsPerPixel() const { return m_nSamplesPerPixel; }
  int GetDCMPixelRepresentation() const { return m_nPixelRepresentation; }
  int GetDCMModality() const { return m_nModality; }
  double GetDCMIntercept() const { return m_dIntercept; }
  double GetDCMSlope() const { return m_dSlope; }
  std::int16_t GetDCMImagePixelValueMin() const { return m_nMinValue; }
  std::int16_t GetDCMImagePixelValueMax() const { return m_nMaxValue; }
  int GetColumns() const { return m_nBmpColumns; }
  int GetRows() const { return m_nBmpRows; }
  const char* GetFileName() const { return m_FileName.c_str(); }
  void SetLoaded(bool loaded) { m_bLoaded = loaded; }
  void SetColourMode(bool colour) { m_bColourMode = colour; }
  bool HasPreamble() const { return m_bPreamble; }
  std::uint32_t TagCount() const { return nTags; }
  const tagTAG* FirstTag() const { return m_pFirstTag; }

  // Working data: frame f, row k from the bottom, m_nBmpColumns samples a row.
  const std::vector<std::int16_t>& Frame(int f) const { return m_pFrames.at(f); }
  const std::vector<unsigned char>& Plane(int f, int colour) const {
    return colour == 0 ? m_pRed.at(f) : colour == 1 ? m_pGreen.at(f) : m_pBlue.at(f);
  }

  void DCMUnloadData();

  // A grey palette of n entries (malloc; the caller frees it), null without memory.
  static LOGPALETTE* PreparePaletteMono(int n);
  // Windows frame `frame` into destination rows of destWidth bytes (grey) or
  // destWidth x 3 bytes (colour, blue-green-red), rows bottom-up like the
  // working frame, from the region x0..x1-1, y0..y1-1 of the working frame.
  // Flags bit 0 flips, bit 1 mirrors a resampled grey image. 0, 11 for a
  // frame not loaded, 6 for a region outside the image or no size, 24 for
  // no memory.
  int CreateDCMBitmap(char* destination, int frame, int flags, int centre, int width, int destWidth,
                      int destHeight, int x0, int y0, int x1, int y1);
  // A whole BMP image in the buffer (BitmapDataSize bytes): headers, the
  // palette of a grey image and the windowed pixels. x1 and y1 of 0 stand
  // for the image's columns and rows.
  int CreateBitmapData(unsigned char* buffer, int frame, int flags, int reserved, int centre, int width,
                       int destWidth, int destHeight, int x0, int y0, int x1, int y1);
  std::size_t BitmapDataSize(int destWidth, int destHeight) const;
  // 24 for an RGB image, 8 for a grey one, whatever SetColourMode said.
  int BitmapBits() const;
  const LOGPALETTE* GetPalette() const { return m_pPalette; }

  // Resamplers; 8-bit grey, or 3-byte pixels when the object is in colour
  // mode (FilterFast) or the BMPRGB overloads are used. Edge samples repeat.
  void FilterFast(const unsigned char* source, unsigned char* destination, int destWidth, int destHeight,
                  int sourceWidth, int sourceHeight) const;
  void FilterBilinear(const unsigned char* source, unsigned char* destination, int destWidth, int destHeight,
                      int sourceWidth, int sourceHeight) const;
  void FilterBilinear(const BMPRGB* source, BMPRGB* destination, int destWidth, int destHeight, int sourceWidth,
                      int sourceHeight) const;
  void FilterCubic(const unsigned char* source, unsigned char* destination, int destWidth, int destHeight,
                   int sourceWidth, int sourceHeight) const;
  void FilterCubic(const BMPRGB* source, BMPRGB* destination, int destWidth, int destHeight, int sourceWidth,
                   int sourceHeight) const;
  const DICOMTAGS& Dictionary() const;

 private:
  friend class DicomParser;
  tagTAG* AddRecord(std::uint16_t group, std::uint16_t element, const unsigned char* value, std::uint32_t length,
                    int sequence, std::uint16_t form, tagTAG* parent);
  void IndexSort();
  void Trace(int level, const char* format, ...) const;
  void WriteElement(std::vector<unsigned char>& out, const tagTAG* tag) const;
  void WriteLevel(std::vector<unsigned char>& out, const tagTAG* parent, bool skipMeta) const;

  LOGPALETTE* m_pPalette = nullptr;
  tagTAG* m_pFirstTag = nullptr;
  tagTAG* m_pLastTag = nullptr;
  std::uint32_t nTags = 0;
  std::vector<tagTAG*> TagsIdx;
  bool m_bPreamble = false;
  char m_pText[129] = {};
  unsigned char m_Preamble[128] = {};
  bool m_bLittleEndian = true;
  bool m_bColourMode = false;
  std::int16_t m_nMaxValue = 0;
  std::int16_t m_nMinValue = 0;
  std::vector<std::vector<unsigned char>> m_pBlue, m_pGreen, m_pRed;
  std::vector<std::vector<std::int16_t>> m_pFrames;
  std::string m_FileName;
  bool m_bFromFile = false;
  std::uint32_t m_nSequences = 0;
  CLog* m_pLog = nullptr;
  const DICOMTAGS* dictionary_ = nullptr;
  bool m_bLoaded = false;

 public:
  int m_nFrames = 0, m_nRows = 0, m_nColumns = 0, m_nBitsAllocated = 0;
  int m_nCenter = 0, m_nCenter2 = 0, m_nWidth = 0, m_nWidth2 = 0;
  int m_nHighBit = 0, m_nBitsStored = 0, m_nPhotoInterp = 0, m_nSamplesPerPixel = 0;
  double m_dIntercept = 0, m_dSlope = 1;
  int m_nPixelRepresentation = 0, m_nModality = -1, m_nPlanarConfiguration = 0;
  int m_and_flag = 0, m_mask_data = 0, m_shift_num = 0;
  int m_nDisplayMethod = 0;
  int m_nBmpRows = 0, m_nBmpColumns = 0, m_nPaletteSize = 256;
};

extern "C" {
// Converts a DICOM file into a BMP file. Sizes, width and centre below 1
// take the file's own; the width is raised to a multiple of 4.
int DCM2BMP(const char* dicomFile, const char* bmpFile, int frame, int reserved, int width, int centre,
            int destWidth, int destHeight, int logLevel, const char* logFile);
// Resizes the part (shiftX, shiftY, partWidth x partHeight) of three planes
// into destWidth x destHeight planes; type 1..6 selects the sample type
// (u8, u16, s16, s8, u32, s32). 0; 6 for a part outside the image.
int ResizeFilterFast(void** source, void** destination, int sourceWidth, int sourceHeight, int partWidth,
                     int partHeight, int destWidth, int destHeight, int shiftX, int shiftY, unsigned type);
}

}  // namespace orvane
