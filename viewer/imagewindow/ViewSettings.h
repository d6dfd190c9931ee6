#pragma once

#include <functional>
#include <string>

namespace viewer {

class IPaneChromeView;
class ViewerState;

// The view settings remembered per user: window state, pane count, the
// texts switches, the reference picture, the filter and the lookup-table
// switch, each a setting of its own under the program's name.
class ViewSettings {
 public:
  // What loading the settings asks of the rest of the window.
  struct Actions {
    std::function<void(int panes)> setPanesCount;
    std::function<void(int formatIndex)> applyDisplayFormat;
    std::function<void(bool shown)> showReference;  // reference picture box shown or hidden
    std::function<void()> resetFilter;              // the active pane's filter back to none
    std::function<void()> loadWindowSize;
  };

  ViewSettings(ViewerState& state, IPaneChromeView& view, std::string application, Actions actions = {});

  // A text taken as a Boolean: "True"/"False" in any case, or a number (0
  // false). Nothing for any other text.
  static bool TakeBoolean(const std::string& text, bool& value);

  // Reads every setting (a missing one is created empty) and applies it;
  // a statement that fails is skipped.
  void LoadViewSettings();
  // Writes the settings at close; saveWindowSize stores the geometry first.
  void SaveViewSettings(const std::function<void()>& saveWindowSize);

 private:
  std::string Read(const std::string& setting, const std::string& fallback) const;
  void Write(const std::string& setting, const std::string& text) const;

  ViewerState& state_;
  IPaneChromeView& view_;
  std::string application_;
  Actions actions_;
};

}  // namespace viewer
