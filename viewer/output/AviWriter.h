#pragma once

#include <string>
#include <vector>

namespace viewer {

// Our own video writer: a RIFF AVI file (AVI 1.0 with an index) holding one
// Motion-JPEG stream, one key frame per picture, which common players and
// ffmpeg read.
class AviWriter {
 public:
  // Writes the BMP files, in list order, as the frames of `target` at `fps`
  // frames per second (held to 1..127) and JPEG quality `quality`. Every
  // frame takes the size of the first; a picture of another size is
  // centred on black and cut where it overhangs. Throws std::runtime_error
  // saying what failed; `target` is then left as it was.
  static void Write(const std::string& target, const std::vector<std::string>& bitmaps, int fps, int quality);
};

}  // namespace viewer
