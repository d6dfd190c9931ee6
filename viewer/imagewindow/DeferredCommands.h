#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace viewer {

// The image window's deferred-command list: words joined by "|", run one per
// tick of a one-shot timer that re-arms itself after 15 ms while words remain.
// Work that must not run inside a fast event (resizes, scroll-bar changes)
// is queued here. The timer itself belongs to the window, which follows the
// armed state through OnTimerChange.
class DeferredCommands {
 public:
  static constexpr int kFirstDelayMs = 50;
  static constexpr int kNextDelayMs = 15;

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text) { text_ = text; }
  std::vector<std::string> Words() const;
  bool Empty() const { return text_.empty(); }

  // Appends a word; a list already ending with it is left as it is.
  void AppendUnlessLast(const std::string& word);
  // Appends a word unless it occurs anywhere in the list.
  void AppendUnlessPresent(const std::string& word);
  // Removes and returns the first word; nothing for an empty list.
  std::optional<std::string> TakeFirst();
  bool Contains(const std::string& word) const;
  void Clear() { text_.clear(); }

  // Timer state: enabled with an interval in milliseconds.
  bool Enabled() const { return enabled_; }
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  void SetEnabled(bool enabled);
  void Arm(int milliseconds);

  // Runs the first word through run and re-arms while words remain; the
  // window's timer calls it on every tick.
  void Tick(const std::function<void(const std::string& word)>& run);

  std::function<void(bool enabled, int interval)> OnTimerChange;

 private:
  void Notify();

  std::string text_;
  bool enabled_ = false;
  int interval_ = 0;
};

}  // namespace viewer
