#pragma once

#include "JpegSettings.h"

#include <optional>

namespace dcmtklib {

// DCMTK's JPEG decoders and encoders, registered with the parameters of the
// settings file. DCMTK's registrations are process-wide, and the DICOMDIR
// functions remove the decoders when they end; so every JPEG call first
// makes sure the codecs it needs are there again, with the same parameters.
class JpegCodecs {
 public:
  // Registers anew (an earlier registration with other parameters is removed).
  static void RegisterDecoders(const DecoderParameters& parameters);
  static void RegisterEncoders(const EncoderParameters& parameters);
  // Registers again what another part of the process has removed.
  static void EnsureDecoders();
  static void EnsureEncoders();
};

}  // namespace dcmtklib
