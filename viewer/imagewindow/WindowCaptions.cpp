#include "WindowCaptions.h"

#include <algorithm>
#include <utility>

namespace viewer {

WindowCaptions::WindowCaptions(TextSource text) : text_(std::move(text)) {}

void WindowCaptions::ToolTip(platform::Control& control, int number, std::string suffix, const void* owner) {
  Add({number, control.ToolTipText(), std::move(suffix),
       [&control](const std::string& t) { control.SetToolTipText(t); }, owner});
}

void WindowCaptions::Text(int number, std::string own, std::function<void(const std::string&)> set,
                          const void* owner) {
  Add({number, std::move(own), {}, std::move(set), owner});
}

void WindowCaptions::Hide(platform::Menu& menu, const void* owner) {
  Add({0, {}, {}, [&menu](const std::string&) { menu.SetVisible(false); }, owner});
}

void WindowCaptions::Forget(const void* owner) {
  if (owner == nullptr) return;
  std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
}

void WindowCaptions::Add(Entry entry) {
  // Named at any time, a control shows the language loaded now at once.
  Apply(entry);
  entries_.push_back(std::move(entry));
}

void WindowCaptions::Apply(const Entry& entry) const {
  if (entry.number == 0) {
    entry.set({});
    return;
  }
  const std::string text = text_ ? text_(entry.number) : std::string();
  // A language file without the text leaves the control its own words, not
  // the words of the language it replaced.
  entry.set(text.empty() ? entry.own : text + entry.suffix);
}

void WindowCaptions::SetCaptions() const {
  for (const Entry& entry : entries_) Apply(entry);
}

std::vector<int> WindowCaptions::Numbers() const {
  std::vector<int> numbers;
  for (const Entry& entry : entries_)
    if (entry.number != 0) numbers.push_back(entry.number);
  return numbers;
}

}  // namespace viewer
