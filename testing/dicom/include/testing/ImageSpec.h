#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <testing/Element.h>

class DcmDataset;

namespace testing_fixtures {

enum class TransferSyntax {
  ExplicitLittle,  // 1.2.840.10008.1.2.1
  ImplicitLittle,  // 1.2.840.10008.1.2
  ExplicitBig,     // 1.2.840.10008.1.2.2 (retired, still found on old media)
  JpegLossless,    // 1.2.840.10008.1.2.4.70, first-order prediction
  JpegBaseline,    // 1.2.840.10008.1.2.4.50, 8 bits only
};

std::string TransferSyntaxUid(TransferSyntax syntax);

// The stored value of one sample: signed images return two's complement
// values, which are written masked to Bits Stored (sign-extended to Bits
// Allocated). Frames, rows, columns and samples count from 0.
using PixelFunction = std::function<int32_t(uint32_t frame, uint32_t row, uint32_t column, uint32_t sample)>;

// A simple description of one image file. Every identity field left empty is
// filled deterministically (UIDs from MakeUid over the patient, study, series
// and instance number), so a default ImageSpec already gives a valid file.
struct ImageSpec {
  // Identity
  std::string sopClassUid;  // "" = from modality (CT, MR, CR, DX, US, XA, NM, MG, else Secondary Capture)
  std::string modality = "OT";
  std::string specificCharacterSet;  // "" = none (ASCII); e.g. "ISO_IR 101"
  std::string patientName = "Test^Patient";  // bytes as stored, already in the character set
  std::string patientId = "TEST0001";
  std::string patientBirthDate = "19700101";
  std::string patientSex = "O";
  std::string studyInstanceUid;
  std::string studyId = "1";
  std::string studyDate = "20240315";
  std::string studyTime = "101500";
  std::string studyDescription;
  std::string accessionNumber;
  std::string seriesInstanceUid;
  int seriesNumber = 1;
  std::string seriesDescription;
  std::string sopInstanceUid;
  int instanceNumber = 1;

  // Image pixel module
  uint16_t rows = 8;
  uint16_t columns = 8;
  uint16_t bitsAllocated = 16;  // 8 or 16
  uint16_t bitsStored = 12;     // High Bit is Bits Stored - 1
  bool pixelSigned = false;
  std::string photometric = "MONOCHROME2";
  uint16_t samplesPerPixel = 1;
  uint16_t planarConfiguration = 0;  // written when samplesPerPixel > 1
  uint32_t frames = 1;               // Number Of Frames written when > 1
  PixelFunction pixel;               // null = a diagonal ramp over the stored range
  std::vector<uint8_t> rawPixelData;  // when not empty, written as Pixel Data as it stands

  // Added last: overrides what the builder wrote, or removes it (Removed(tag)).
  std::vector<Element> attributes;
  // Last resort for fixtures the description cannot express; runs after attributes.
  std::function<void(DcmDataset&)> customize;

  TransferSyntax transferSyntax = TransferSyntax::ExplicitLittle;
  int jpegQuality = 90;  // JpegBaseline only
};

}  // namespace testing_fixtures
