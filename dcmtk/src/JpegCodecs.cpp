#include "JpegCodecs.h"

#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpeg/djencode.h>

namespace dcmtklib {
namespace {

std::optional<DecoderParameters>& Decoders() {
  static std::optional<DecoderParameters> parameters;
  return parameters;
}

std::optional<EncoderParameters>& Encoders() {
  static std::optional<EncoderParameters> parameters;
  return parameters;
}

// DCMTK keeps its own "registered" flags, which its cleanup resets; what
// counts is whether a codec for the conversion is in the codec list.
bool DecodersPresent() { return DcmCodecList::canChangeCoding(EXS_JPEGProcess1, EXS_LittleEndianExplicit); }
bool EncodersPresent() { return DcmCodecList::canChangeCoding(EXS_LittleEndianExplicit, EXS_JPEGProcess1); }

void RegisterDecodersNow(const DecoderParameters& p) {
  DJDecoderRegistration::cleanup();
  DJDecoderRegistration::registerCodecs(p.colorSpace, p.uidCreation, p.planar);
}

void RegisterEncodersNow(const EncoderParameters& p) {
  DJEncoderRegistration::cleanup();
  // The last three: no wrong palette tags accepted, no ACR-NEMA form, and
  // true lossless, so that a lossless process never changes a pixel.
  DJEncoderRegistration::registerCodecs(
      p.colorSpace, p.uidCreation, p.optimizeHuffman, p.smoothing, p.forcedBitDepth, p.fragmentSize,
      p.createOffsetTable, p.subsampling, p.writeYbr422, p.convertToSecondaryCapture, p.windowType,
      p.windowParameter, p.windowCenter, p.windowWidth, p.roiLeft, p.roiTop, p.roiWidth, p.roiHeight,
      p.usePixelValues, p.useModalityRescale, OFFalse, OFFalse, OFTrue);
}

}  // namespace

void JpegCodecs::RegisterDecoders(const DecoderParameters& parameters) {
  Decoders() = parameters;
  RegisterDecodersNow(parameters);
}

void JpegCodecs::RegisterEncoders(const EncoderParameters& parameters) {
  Encoders() = parameters;
  RegisterEncodersNow(parameters);
}

void JpegCodecs::EnsureDecoders() {
  if (!DecodersPresent()) RegisterDecodersNow(Decoders().value_or(DecoderParameters{}));
}

void JpegCodecs::EnsureEncoders() {
  if (!EncodersPresent()) RegisterEncodersNow(Encoders().value_or(EncoderParameters{}));
}

}  // namespace dcmtklib
