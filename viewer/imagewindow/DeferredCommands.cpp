#include "DeferredCommands.h"

namespace viewer {

std::vector<std::string> DeferredCommands::Words() const {
  std::vector<std::string> words;
  if (text_.empty()) return words;
  size_t start = 0;
  for (;;) {
    size_t bar = text_.find('|', start);
    words.push_back(text_.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return words;
}

void DeferredCommands::AppendUnlessLast(const std::string& word) {
  if (text_.empty()) {
    text_ = word;
    return;
  }
  auto words = Words();
  if (words.back() == word) return;
  text_ += "|" + word;
}

bool DeferredCommands::Contains(const std::string& word) const {
  for (const auto& w : Words())
    if (w == word) return true;
  return false;
}

void DeferredCommands::AppendUnlessPresent(const std::string& word) {
  if (text_.empty()) {
    text_ = word;
    return;
  }
  if (!Contains(word)) text_ += "|" + word;
}

std::optional<std::string> DeferredCommands::TakeFirst() {
  if (text_.empty()) return std::nullopt;
  size_t bar = text_.find('|');
  std::string first = text_.substr(0, bar);
  text_ = bar == std::string::npos ? std::string() : text_.substr(bar + 1);
  return first;
}

void DeferredCommands::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  Notify();
}

void DeferredCommands::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Notify();
}

void DeferredCommands::Arm(int milliseconds) {
  interval_ = milliseconds;
  enabled_ = true;
  Notify();
}

void DeferredCommands::Tick(const std::function<void(const std::string& word)>& run) {
  // One shot: a word that queues more words re-arms the timer below.
  enabled_ = false;
  Notify();
  // A tick that finds the list empty (started by a rendering) runs the
  // empty word, which refreshes the reference picture and pane frame.
  auto word = TakeFirst();
  if (run) run(word.value_or(std::string()));
  if (!text_.empty()) Arm(kNextDelayMs);
}

void DeferredCommands::Notify() {
  if (OnTimerChange) OnTimerChange(enabled_, interval_);
}

}  // namespace viewer
