#include "OverlayDisplay.h"

#include <exception>

#include "OverlayNumbers.h"

namespace viewer {

namespace {

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Lines 1 to the upper bound joined with CR LF; element 0 is never shown.
std::string Join(const std::vector<std::string>& table, bool eachTrimmedWithBlank) {
  std::string text;
  for (size_t k = 1; k < table.size(); ++k) {
    if (k > 1) text += "\r\n";
    text += eachTrimmedWithBlank ? TrimBlanks(table[k]) + " " : table[k];
  }
  return text;
}

constexpr size_t kLT = 0, kRT = 2, kLB = 3, kRB = 5;

}  // namespace

std::string OverlayDisplay::TopLeftText() const { return TrimBlanks(Join(state_.InfoTables[kLT], false)); }
std::string OverlayDisplay::TopRightText() const { return Join(state_.InfoTables[kRT], true); }
std::string OverlayDisplay::BottomLeftText() const { return TrimBlanks(Join(state_.InfoTables[kLB], false)); }
std::string OverlayDisplay::BottomRightText() const { return TrimBlanks(Join(state_.InfoTables[kRB], false)); }

int32_t OverlayDisplay::TextColour(int pane) {
  const bool multiFrame = state_.PaneDCM(pane).GetFramesNo() >= 2;
  auto record = multiFrame ? state_.CWindowing().CurrentWin(state_.lCurrImage, state_.lCurrFrame + pane)
                           : state_.CWindowing().CurrentWin(state_.lCurrImage + pane, state_.lCurrFrame);
  const bool inverse = record && record->Inverse;
  return inverse != view_.InvertedTextsChecked() ? kBlack : state_.lFontColor;
}

std::string OverlayDisplay::WindowLabelText(int pane) {
  DCMclass& dcm = state_.PaneDCM(pane);
  // An image that failed to load has no window to tell.
  if (!dcm.ReadStatus().empty()) return "W: xxxx C: xxxx";
  const std::string text = "W:" + OverlayNumbers::Signed(dcm.GetWidth()) + " C:" + OverlayNumbers::Signed(dcm.GetCenter());
  // The same rule as the full load's label: the pane's own object decides
  // whether it renders through a table, so a reload keeps the "LUT (" form.
  return dcm.isLUTTable() && state_.bUseLUT ? "LUT (" + text + ")" : text;
}

void OverlayDisplay::HidePass(int pane) {
  for (OverlayLabel label : {OverlayLabel::TopLeft, OverlayLabel::BottomRight, OverlayLabel::BottomLeft,
                             OverlayLabel::TopRight, OverlayLabel::LetterBottom, OverlayLabel::LetterLeft}) {
    view_.SetLabelText(pane, label, "");
    view_.SetLabelVisible(pane, label, false);
  }
  view_.SetLabelVisible(pane, OverlayLabel::WindowLabel, false);
}

void OverlayDisplay::PutInfo(int pane) {
  if (Latched()) return;
  state_.isLoadedInfo = true;
  if (pane < 0 || pane >= ViewerState::kMaxPanes) return;
  try {
    if (view_.DataDisplayOff() || state_.isNotDispInfo || state_.bCineRunning) return HidePass(pane);

    // Properties are written only when they change, so an unchanged refresh
    // repaints nothing.
    auto setText = [&](OverlayLabel label, const std::string& text) {
      if (view_.LabelText(pane, label) != text) view_.SetLabelText(pane, label, text);
      if (!view_.LabelVisible(pane, label)) view_.SetLabelVisible(pane, label, true);
    };
    const int32_t colour = TextColour(pane);
    setText(OverlayLabel::TopLeft, TopLeftText());
    view_.SetLabelColour(pane, OverlayLabel::TopLeft, colour);
    view_.SetLabelColour(pane, OverlayLabel::WindowLabel, colour);
    setText(OverlayLabel::TopRight, TopRightText());
    view_.SetLabelColour(pane, OverlayLabel::TopRight, colour);
    setText(OverlayLabel::BottomLeft, BottomLeftText());
    view_.SetLabelColour(pane, OverlayLabel::BottomLeft, colour);
    view_.SetLabelText(pane, OverlayLabel::WindowLabel, WindowLabelText(pane));
    setText(OverlayLabel::BottomRight, BottomRightText());
    view_.SetLabelColour(pane, OverlayLabel::BottomRight, colour);
    view_.PlaceLabels(pane);
    if (state_.PaneDCM(pane).GetPixelSizeX() > 0) {
      view_.DrawScale(pane);
    } else {
      view_.HideScale(pane);
    }
  } catch (const std::exception&) {
    // Showing the overlay ends silently at a failure; what was set stays.
  }
}

}  // namespace viewer
