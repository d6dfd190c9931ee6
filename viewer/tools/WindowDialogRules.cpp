#include "WindowDialogRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "DCMclass.h"

namespace viewer {
namespace {

constexpr int kCentreFloor = -3000;
constexpr int32_t kWidthLimit = 32600;

int16_t Round16(double value) {
  const double r = std::nearbyint(value);
  if (r < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  if (r > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(r);
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A whole field that is a number (blanks around it allowed), rounded half
// to even; nothing for anything else or outside 32 bits.
std::optional<int32_t> WholeNumber(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const size_t last = text.find_last_not_of(' ');
  const std::string t = text.substr(first, last - first + 1);
  size_t i = 0;
  if (t[i] == '-' || t[i] == '+') ++i;
  bool digits = false;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(t[i]))) {
      digits = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits || t.size() > 40) return std::nullopt;
  const double r = std::nearbyint(std::strtod(t.c_str(), nullptr));
  if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(r);
}

}  // namespace

WindowImageFacts WindowImageFacts::Of(const DCMclass& image) {
  WindowImageFacts facts;
  facts.modality = image.GetModality();
  facts.maxValue = image.FindMax();
  facts.minValue = image.FindMin();
  facts.bitsStored = image.GetBitsStored();
  facts.rows = image.GetRows();
  facts.cols = image.GetCols();
  facts.autoCenter = image.GetAutoCenter();
  facts.autoWidth = image.GetAutoWidth();
  return facts;
}

WindowDialogRules::Range WindowDialogRules::CentreRange(const WindowImageFacts& image) {
  Range range{Round16(image.maxValue / 2.5), Round16(image.minValue / 2.5)};
  if (range.bottom > kCentreFloor) range.bottom = kCentreFloor;
  return range;
}

WindowDialogRules::Range WindowDialogRules::WidthRange(const WindowImageFacts& image) {
  // Bits stored beyond 30 would overflow; no image stores more than 16.
  const int bits = std::clamp<int>(image.bitsStored, 0, 30);
  int32_t top = int32_t{1} << bits;
  if (top > kWidthLimit) top = static_cast<int32_t>(std::nearbyint(top / 2.1));
  return {static_cast<int>(std::min<int32_t>(top, std::numeric_limits<int16_t>::max())), 1};
}

int WindowDialogRules::CentreFromBar(int position) { return static_cast<int>(std::nearbyint(position * 2.5)); }

int WindowDialogRules::CentreBarPosition(int32_t centre) { return Round16(centre / 2.5); }

int WindowDialogRules::WidthBarPosition(int32_t width, const Range& range) {
  return width >= 1 && width <= range.top ? static_cast<int>(width) : 100;
}

double WindowDialogRules::TwoDecimals(double value) { return std::nearbyint(value * 100.0) / 100.0; }

double WindowDialogRules::GammaFromBar(int position) { return TwoDecimals(std::pow(10.0, position / 50.0 - 1.0)); }

std::string WindowDialogRules::GammaLabel(double gamma) {
  char text[64];
  std::snprintf(text, sizeof text, "Gamma: %.2f", gamma);
  return text;
}

std::string WindowDialogRules::FieldText(int32_t value) { return value == 0 ? std::string() : std::to_string(value); }

std::optional<int32_t> WindowDialogRules::FieldNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t end = i;
  if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
  bool point = false;
  while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || (text[end] == '.' && !point))) {
    if (text[end] == '.') point = true;
    ++end;
  }
  const std::string number = text.substr(i, end - i);
  if (auto value = WholeNumber(number)) return value;
  // Nothing numeric at the start reads as 0; a number too large is refused.
  for (char c : number)
    if (std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return 0;
}

std::string WindowDialogRules::Group(const std::string& modality) {
  const std::string upper = Upper(modality);
  for (const char* group : {"MR", "CT", "NM", "CR", "DX"})
    if (upper == group) return modality;
  return "Other";
}

std::optional<WindowDialogPresets> WindowDialogRules::Parse(const std::string& value) {
  if (value.empty()) return std::nullopt;
  WindowDialogPresets presets;
  size_t at = 0;
  auto field = [&](std::string& out) {
    const size_t tab = value.find('\t', at);
    if (tab == std::string::npos) return false;
    out = value.substr(at, tab - at);
    at = tab + 1;
    return true;
  };
  for (int n = 0; n < WindowDialogPresets::kCount; ++n) {
    std::string centre;
    std::string width;
    if (!field(presets.names[n]) || !field(centre) || !field(width)) return std::nullopt;
    const auto c = WholeNumber(centre);
    const auto w = WholeNumber(width);
    if (!c || !w) return std::nullopt;
    presets.centres[n] = *c;
    presets.widths[n] = *w;
  }
  return presets;
}

WindowDialogPresets WindowDialogRules::Defaults(const std::string& modality) {
  WindowDialogPresets presets;
  for (int n = 0; n < WindowDialogPresets::kCount; ++n) {
    presets.names[n] = "W_" + modality + std::to_string(n);
    presets.centres[n] = 2000;
    presets.widths[n] = 4000;
  }
  return presets;
}

}  // namespace viewer
