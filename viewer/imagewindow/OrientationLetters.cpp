#include "OrientationLetters.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "DCMclass.h"
#include "IPaneChromeView.h"
#include "SettingText.h"
#include "ViewerState.h"
#include "clsWin.h"

namespace viewer {

namespace {
// Negative and positive direction of each patient axis.
constexpr const char* kLetters[3][2] = {{"R", "L"}, {"A", "P"}, {"F", "H"}};
constexpr int kFirstText = 100;

using SettingText::Lower;

// The axis the vector points along most (the earlier one of equals); -1
// when no component reaches a half (a vector of no usable direction). The
// largest, not the first that reaches a half: an oblique slice must not be
// labelled with a direction it is only tilted towards.
int DominantAxis(const float* v) {
  int dominant = -1;
  float largest = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    const float size = std::fabs(v[axis]);
    if (size > largest || (dominant < 0 && size >= largest)) {
      dominant = axis;
      largest = size;
    }
  }
  return dominant;
}
}  // namespace

OrientationLetters::OrientationLetters(ViewerState& state, IPaneChromeView& view, UserIniFile ini,
                                       TextSource text)
    : state_(state), view_(view), ini_(std::move(ini)), text_(std::move(text)) {}

void OrientationLetters::ParseOrientation(const std::string& text, std::array<float, 6>& numbers) {
  const char separator = *std::localeconv()->decimal_point;
  size_t start = 0;
  for (int i = 0; i < 6; ++i) {
    if (start > text.size()) throw std::invalid_argument("orientation has fewer than six values: " + text);
    size_t slash = text.find('\\', start);
    std::string field = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    start = slash == std::string::npos ? text.size() + 1 : slash + 1;
    // Either separator reads: DICOM writes points, rotations write the system's.
    for (char& c : field)
      if (c == '.' || c == ',') c = separator;
    const char* begin = field.c_str();
    while (*begin == ' ') ++begin;
    char* end = nullptr;
    const float value = std::strtof(begin, &end);
    while (end != nullptr && *end == ' ') ++end;
    if (*begin == '\0' || end == nullptr || *end != '\0' || !std::isfinite(value))
      throw std::invalid_argument("orientation value is no number: " + field);
    numbers[i] = value;
  }
}

std::string OrientationLetters::Letter(int axis, bool positive) const {
  if (text_) {
    std::string text = text_(kFirstText + 2 * axis + (positive ? 1 : 0));
    if (!text.empty()) return text;
  }
  return kLetters[axis][positive ? 1 : 0];
}

std::string OrientationLetters::OppositeLetters(const std::string& letters) {
  std::string opposite = letters;
  for (char& c : opposite) {
    for (const auto& pair : kLetters) {
      if (c == pair[0][0]) {
        c = pair[1][0];
        break;
      }
      if (c == pair[1][0]) {
        c = pair[0][0];
        break;
      }
    }
  }
  return opposite;
}

bool OrientationLetters::ShownForModality(const std::string& modality) const {
  static const char* const kOwnKeys[] = {"CT", "MR", "SR", "CR", "DR", "DX", "NM"};
  std::string key = "ShowPositionOther";
  for (const char* own : kOwnKeys)
    if (modality == own) key = std::string("ShowPosition") + own;
  try {
    return Lower(ini_.Get("Display", key, "yes")) != "no";
  } catch (const std::exception&) {
    return true;
  }
}

OrientationLetters::Letters OrientationLetters::Compute(const DCMclass& image) {
  state_.sOrientLeft.clear();
  state_.sOrientBottom.clear();
  Letters letters;
  // An image that failed to load has no picture to place letters beside.
  if (!image.ReadStatus().empty()) return letters;
  if (!ShownForModality(image.GetModality())) return letters;

  const std::string orientation = image.PositionVector();
  if (!orientation.empty()) {
    std::array<float, 6> a{};
    try {
      ParseOrientation(orientation, a);
    } catch (const std::invalid_argument&) {
      return letters;
    }
    const int row = DominantAxis(&a[0]);
    const int column = DominantAxis(&a[3]);
    if (row < 0 || column < 0) return letters;
    // The left edge is where the rows come from: the row direction reversed.
    letters.left = Letter(row, a[row] < 0);
    letters.bottom = Letter(column, a[3 + column] > 0);
  } else {
    const std::string patient = image.GetTagValue1(0x0020, 0x0020, "string", true, 0);
    if (patient.empty()) return letters;
    const size_t slash = patient.find('\\');
    // The first value is the direction the rows go to, so the left edge
    // shows its opposite; the second is where the columns go, the bottom.
    letters.left = OppositeLetters(patient.substr(0, slash));
    if (slash != std::string::npos) {
      const size_t next = patient.find('\\', slash + 1);
      letters.bottom = patient.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
    }
  }
  letters.shown = true;
  state_.sOrientLeft = letters.left;
  state_.sOrientBottom = letters.bottom;
  return letters;
}

bool OrientationLetters::PaneInverted(int pane, const DCMclass& image) const {
  try {
    auto& tree = state_.CWindowing();
    auto record = image.GetFramesNo() > 1 ? tree.CurrentWin(state_.lCurrImage, state_.lCurrFrame + pane)
                                          : tree.CurrentWin(state_.lCurrImage + pane, state_.lCurrFrame);
    return record && record->Inverse;
  } catch (const std::exception&) {
    return false;
  }
}

void OrientationLetters::PutPositionInfo(int pane, double leftL, double topL, double leftB, double topB,
                                         float fontSize) {
  DCMclass& image = state_.PaneDCM(pane);
  for (PaneLabel label : {PaneLabel::PosLeft, PaneLabel::PosBottom}) {
    view_.SetLabelVisible(pane, label, false);
    view_.SetLabelCaption(pane, label, "");
  }
  const Letters letters = Compute(image);
  if (!letters.shown) return;

  const bool dataOff = view_.MenuChecked(ChromeMenu::OffData);
  // Black only over an inverted (light) image: the option of printing the
  // texts inverted is for prints, and black letters over a dark image on
  // screen would vanish.
  const bool black = PaneInverted(pane, image);
  const int32_t colour = black ? 0 : state_.lFontColor;
  const std::pair<PaneLabel, const std::string*> placed[] = {{PaneLabel::PosBottom, &letters.bottom},
                                                             {PaneLabel::PosLeft, &letters.left}};
  for (const auto& [label, caption] : placed) {
    const bool bottom = label == PaneLabel::PosBottom;
    view_.SetLabelFontSize(pane, label, fontSize);
    view_.SetLabelCaption(pane, label, *caption);
    view_.MoveLabel(pane, label, bottom ? leftB : leftL, bottom ? topB : topL);
    view_.SetLabelColor(pane, label, colour);
    view_.SetLabelVisible(pane, label, !dataOff);
  }
}

}  // namespace viewer
