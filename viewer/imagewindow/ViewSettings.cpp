/*
 * Loads and saves the per-user view settings, each as its own value under "View" and the program's
 * name. Every load step runs separately through Try, so one failing setting does not stop the
 * rest. Loading sets the view's menus and window state, fields of the shared ViewerState, and
 * calls the optional Actions callbacks, each only when it is set. Saving writes the current state
 * back, after the caller's window-size callback.
 */
#include "ViewSettings.h"

#include <cmath>
#include <cstdlib>

#include "IPaneChromeView.h"
#include "SettingText.h"
#include "Utils.h"
#include "ViewerState.h"
#include "clsWin.h"

namespace viewer {

namespace {
constexpr const char* kValueName = "View";

using SettingText::Lower;
using SettingText::ParseNumber;

// Booleans are written capitalised; TakeBoolean reads them back in any case.
const char* BooleanText(bool value) { return value ? "True" : "False"; }

template <class F>
void Try(F&& statement) {
  SettingText::SkipOnFailure(std::forward<F>(statement));
}
}  // namespace

ViewSettings::ViewSettings(ViewerState& state, IPaneChromeView& view, std::string application, Actions actions)
    : state_(state), view_(view), application_(std::move(application)), actions_(std::move(actions)) {}

// For example, "TRUE" gives true and "0.5" gives true, while "yes" returns false and leaves value
// untouched.
bool ViewSettings::TakeBoolean(const std::string& text, bool& value) {
  const std::string lower = Lower(text);
  if (lower == "true" || lower == "false") {
    value = lower == "true";
    return true;
  }
  double number = 0;
  if (!ParseNumber(text, number)) return false;
  value = number != 0;
  return true;
}

std::string ViewSettings::Read(const std::string& setting, const std::string& fallback) const {
  return Utils::GetUserSetting(kValueName, setting, application_, fallback);
}

void ViewSettings::Write(const std::string& setting, const std::string& text) const {
  Utils::SaveUserSetting(kValueName, setting, text, application_);
}

void ViewSettings::LoadViewSettings() {
  Try([&] {
    double number = 0;
    int windowState = 0;
    // A number whose magnitude is 32768 or more is ignored. Otherwise it is rounded: "1.4" becomes
    // 1 and opens normally, while "2" becomes 0.
    if (ParseNumber(Read("Startup", "0"), number) && std::fabs(number) < 32768) windowState = static_cast<int>(std::nearbyint(number));
    // The window never opens maximised by itself.
    if (windowState != 1) windowState = 0;
    view_.SetWindowStateValue(windowState);
  });
  Try([&] {
    double number = 1;
    ParseNumber(Read("IView", "1"), number);
    if (actions_.setPanesCount && std::fabs(number) < 32768) actions_.setPanesCount(static_cast<int>(std::nearbyint(number)));
    // The window opens with one pane whatever format it closed with.
    if (actions_.setPanesCount) actions_.setPanesCount(1);
    if (actions_.applyDisplayFormat) actions_.applyDisplayFormat(0);
  });
  Try([&] {
    // A stored "true" clears the OffPatData check mark; any other text leaves the menu as it is.
    if (Lower(Read("DispPatInfo", "")) == "true") view_.SetMenuChecked(ChromeMenu::OffPatData, false);
  });
  Try([&] {
    if (Lower(Read("DispAllInfo", "")) == "true") view_.SetMenuChecked(ChromeMenu::OffData, true);
  });
  Try([&] {
    const std::string text = Read("LineScale", "");
    // An empty value keeps the current field; any text other than "true" in any case sets the
    // field false.
    if (!text.empty()) state_.bLineScale = Lower(text) == "true";
  });
  Try([&] {
    const std::string text = Read("GrayScale", "");
    if (!text.empty()) state_.bGrayScale = Lower(text) == "true";
  });
  Try([&] {
    const std::string text = Read("RefImage", "");
    bool checked = false;
    if (!text.empty() && TakeBoolean(text, checked)) view_.SetMenuChecked(ChromeMenu::RefImage, checked);
    // The reference is shown only when its menu is checked and a reference picture has actually
    // been loaded.
    const bool shown = view_.MenuChecked(ChromeMenu::RefImage) && state_.bRefLoaded;
    if (actions_.showReference) actions_.showReference(shown);
  });
  Try([&] {
    // Read so that the key exists; the stored filter is not applied.
    Read("Filter", "1");
    if (actions_.resetFilter) actions_.resetFilter();
  });
  Try([&] {
    // A missing value counts as "true", which turns lookup tables off. Text that does not parse
    // also leaves them off. Whatever was read, the NoLUT check mark ends unchecked, and only
    // bUseLUT keeps the stored choice.
    std::string text = Read("LUTtable", "");
    if (text.empty()) text = "true";
    bool noLut = false;
    if (TakeBoolean(text, noLut)) {
      view_.SetMenuChecked(ChromeMenu::NoLUT, noLut);
      state_.bUseLUT = !noLut;
    } else {
      state_.bUseLUT = false;
    }
    view_.SetMenuChecked(ChromeMenu::NoLUT, false);
  });
  Try([&] {
    if (actions_.loadWindowSize) actions_.loadWindowSize();
  });
}

void ViewSettings::SaveViewSettings(const std::function<void()>& saveWindowSize) {
  if (saveWindowSize) saveWindowSize();
  // The pane count is written without its sign.
  Write("IView", std::to_string(state_.GetPanesCount()));
  Write("Startup", std::to_string(view_.WindowStateValue()));
  // The two text switches are always stored as False, so on the next load neither of them is
  // reapplied.
  Write("DispPatInfo", "False");
  Write("DispAllInfo", "False");
  Write("RefImage", BooleanText(view_.MenuChecked(ChromeMenu::RefImage)));
  int filter = 0;
  try {
    // The filter stored is the one of the current image and frame's window record; a missing
    // record or a thrown exception stores 0.
    auto record = state_.CWindowing().CurrentWin(state_.lCurrImage, state_.lCurrFrame);
    if (record) filter = record->Filter;
  } catch (const std::exception&) {
  }
  Write("Filter", std::to_string(filter));
  Write("LUTtable", BooleanText(view_.MenuChecked(ChromeMenu::NoLUT)));
}

}  // namespace viewer
