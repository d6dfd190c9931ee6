#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace viewer {

class DCMclass;

// What the manual window dialog reads of the pane's image object.
struct WindowImageFacts {
  std::string modality;
  int32_t maxValue = 0;
  int32_t minValue = 0;
  int16_t bitsStored = 0;
  int32_t rows = 0;
  int32_t cols = 0;
  int32_t autoCenter = 0;
  int32_t autoWidth = 0;

  static WindowImageFacts Of(const DCMclass& image);
  // Large images also refresh the pane's texts and the following panes.
  bool Large() const { return rows > 512 || cols > 512; }
};

// The arithmetic of the manual window dialog: the bars' ranges and how a
// bar position becomes a field value, the gamma scale and the fields.
class WindowDialogRules {
 public:
  // Ends of the centre bar: larger value at the top; the bottom never above
  // -3000 so that negative centres stay reachable.
  struct Range {
    int top;
    int bottom;
  };
  static Range CentreRange(const WindowImageFacts& image);
  static Range WidthRange(const WindowImageFacts& image);
  static int CentreFromBar(int position);
  static int CentreBarPosition(int32_t centre);
  static int WidthBarPosition(int32_t width, const Range& range);
  // 10 to the power (position / 50 - 1), to two decimals.
  static double GammaFromBar(int position);
  // The bar position nearest a gamma, 0 to 100; 50 (1.00) for a gamma not
  // above 0.
  static int GammaBarPosition(double gamma);
  static double TwoDecimals(double value);
  static std::string GammaLabel(double gamma);
  // An integer as a field shows it: a zero gives an empty field.
  static std::string FieldText(int32_t value);
  // The number at the start of a field, 0 when it starts with none; nothing
  // when it does not fit 32 bits.
  static std::optional<int32_t> FieldNumber(const std::string& text);
};

}  // namespace viewer
