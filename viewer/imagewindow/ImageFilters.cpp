#include "ImageFilters.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <string_view>
#include <utility>

#include <platform/Services.h>

#include "DCMclass.h"
#include "IDisplayMenuView.h"
#include "ImagePath.h"
#include "IImageOptions.h"
#include "IPaneRenderView.h"
#include "PaneRenderer.h"
#include "SettingText.h"
#include "Utils.h"
#include "ViewerState.h"
#include "clsWin.h"
#include "clstDICOMSeries.h"

namespace viewer {
namespace {

// A step that fails is skipped; these handlers report nothing.
template <typename Step>
void Try(Step&& step) {
  SettingText::SkipOnFailure(std::forward<Step>(step));
}

}  // namespace

ImageFilters::ImageFilters(ViewerState& state, PaneRenderer& renderer, IPaneRenderView& view,
                           IDisplayMenuView& menus, IImageOptions* options)
    : state_(state), renderer_(renderer), view_(view), menus_(menus), options_(options) {}

std::optional<float> ImageFilters::ParseFactor(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  std::string number = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  // Both separators are read alike: the answer must not depend on the
  // regional settings of the machine it is typed on.
  Utils::ReplaceChar(number, ",", ".");
  std::string_view digits = number;
  const bool negative = digits[0] == '-';
  if (digits[0] == '+' || digits[0] == '-') digits.remove_prefix(1);
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '.')) return std::nullopt;
  double value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, std::chars_format::fixed);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  if (negative) value = -value;
  if (value < kLowestFactor || value > kHighestFactor) return std::nullopt;
  return static_cast<float>(value);
}

std::string ImageFilters::FactorText(float factor, bool decimalPoint) {
  // to_chars, unlike printf, ignores the process locale.
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(factor), std::chars_format::fixed, 1);
  std::string out(text, result.ptr);
  if (!decimalPoint) Utils::ReplaceChar(out, ".", ",");
  return out;
}

void ImageFilters::RedrawActivePane() {
  const int pane = state_.iActivePane;
  Try([&] {
    clsWin& record = renderer_.PaneWin(pane);
    // Copies: the record keeps its window whatever the render settles on.
    int32_t centre = record.Center;
    int32_t width = record.Width;
    view_.ShowPicture(pane,
                      renderer_.RenderWindowed(pane, centre, width, record, 0, false, true, true, state_.bSubstract));
  });
}

void ImageFilters::AskEnhancement() {
  clsWin* record = nullptr;
  Try([&] { record = &renderer_.PaneWin(state_.iActivePane); });
  if (record == nullptr) return;
  const std::string answer = platform::InputBox(kPrompt, kTitle, FactorText(record->GaussLevel, state_.bDecimalPoint));
  if (const auto factor = ParseFactor(answer)) {
    record->GaussLevel = *factor;
    record->Filter = kSharpening;
    // The filter works on the pixels as they are read, so the pane is
    // loaded again from its file, with nothing else reset.
    int16_t button = 1;
    int16_t shift = 128;
    renderer_.ResetWindowAndReload(button, shift);
    return;
  }
  RedrawActivePane();
}

// While the window is prepared for new entries the pane still holds an
// image of the last ones; its window belongs to none of the new records.
bool ImageFilters::HoldsRecordsImage(int pane, const DCMclass& object) {
  auto series = state_.LookupCurrentSeries();
  if (!series || object.FileName().empty()) return false;
  const int32_t image = object.GetFramesNo() > 1 ? state_.lCurrImage : state_.lCurrImage + pane;
  if (image < 1 || image > series->ImagesCount()) return false;
  return ImageFilePath(*series->ImageRecord(image), state_.MainPath) == object.FileName();
}

void ImageFilters::ResetFilter() {
  const int pane = state_.iActivePane;
  Try([&] { state_.PaneDCM(pane).FilterNumber(0); });
  Try([&] {
    clsWin& record = renderer_.PaneWin(pane);
    DCMclass& object = state_.PaneDCM(pane);
    if (record.Width == 0 && HoldsRecordsImage(pane, object)) {
      record.Center = object.GetCenter();
      record.Width = object.GetWidth();
    }
  });
  RedrawActivePane();
}

void ImageFilters::mnuExpandOn_Click() {
  const bool on = !checkExpansion();
  Try([&] { menus_.SetExpansionChecked(on); });
  const int pane = state_.iActivePane;
  Try([&] { state_.PaneDCM(pane).isExpansion(on); });
  Try([&] {
    DCMclass& object = state_.PaneDCM(pane);
    renderer_.ValueCenter(pane, object.GetCenter());
    renderer_.ValueWidth(pane, object.GetWidth());
  });
  renderer_.ApplyWindow(pane, false);
}

bool ImageFilters::checkExpansion() const {
  try {
    return menus_.ExpansionChecked();
  } catch (const std::exception&) {
    return false;
  }
}

void ImageFilters::LoadFilterList() {
  Try([&] {
    DCMclass& first = state_.PaneDCM(0);
    const int32_t count = std::min(first.DCM_FilterCount(), 15);
    for (int32_t number = 1; number <= count; ++number) {
      std::string name;
      first.DCM_FilterName(name, number);
    }
  });
}

void ImageFilters::mnuParams_Click() {
  if (options_ == nullptr) return;
  Try([&] {
    options_->Load();
    Utils::Wait(30);
    options_->LoadData(state_.PaneDCM(state_.iActivePane));
    options_->Reload();
    options_->ShowModal();
  });
}

}  // namespace viewer
