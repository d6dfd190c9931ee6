#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace viewer {

// The key of a node of the main window's patient tree: "p" and the entry
// number (at least four digits), then "_s" and the series number, then "_i"
// and the image number (at least three digits each), e.g. "p0007_s012_i003".
// Keys are read by their parts, so numbers wider than the minimum (entry
// 1000 and beyond, series and images past 999) read back as they were made.
struct PatViewKey {
  int32_t Entry = 0;
  int32_t Series = -1;  // -1: a patient node
  int32_t Image = -1;   // -1: a patient or series node

  bool IsPatientNode() const { return Series < 0; }
  bool IsSeriesNode() const { return Series >= 0 && Image < 0; }
  bool IsImageNode() const { return Image >= 0; }

  static std::string Format(int32_t entry, int32_t series = -1, int32_t image = -1);
  // None for a text that is not a key of this form.
  static std::optional<PatViewKey> Parse(std::string_view key);
};

}  // namespace viewer
