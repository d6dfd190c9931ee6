#pragma once

#include <functional>
#include <string>
#include <vector>

#include <platform/Control.h>
#include <platform/Menu.h>

namespace viewer {

// The image window's captions and tool tips from the language texts of its
// module. Each part of the window names its controls once, with their text
// numbers; SetCaptions gives them the texts of the language loaded now, so
// a language chosen in the main window shows at the next opening.
class WindowCaptions {
 public:
  using TextSource = std::function<std::string(int number)>;

  explicit WindowCaptions(TextSource text);

  // The caption or tool tip the control has when it is named stands while
  // the language file has no text of that number. `owner` names the part
  // that made the control, so that it can take its controls back (Forget).
  // `suffix` follows the text (a menu item's shortcut, a note the language
  // file leaves out); the control's own words already hold it.
  template <class C>
  void Caption(C& control, int number, std::string suffix = {}, const void* owner = nullptr) {
    Add({number, control.Caption(), std::move(suffix), [&control](const std::string& t) { control.SetCaption(t); },
         owner});
  }
  void ToolTip(platform::Control& control, int number, std::string suffix = {}, const void* owner = nullptr);
  // A text that no caption holds (an item of an icon menu): `set` gets the
  // language text, or `own` while the language file has none.
  void Text(int number, std::string own, std::function<void(const std::string&)> set, const void* owner = nullptr);
  // Hidden each time the texts are applied.
  void Hide(platform::Menu& menu, const void* owner = nullptr);
  // The part's controls are gone; they are named no more.
  void Forget(const void* owner);

  // Gives every named control the text of the language loaded now.
  void SetCaptions() const;

  // The text numbers named, in the order they were named.
  std::vector<int> Numbers() const;

 private:
  struct Entry {
    int number = 0;  // 0: no text, the control is only hidden
    std::string own;
    std::string suffix;
    std::function<void(const std::string&)> set;
    const void* owner = nullptr;
  };
  void Add(Entry entry);
  void Apply(const Entry& entry) const;

  TextSource text_;
  std::vector<Entry> entries_;
};

}  // namespace viewer
