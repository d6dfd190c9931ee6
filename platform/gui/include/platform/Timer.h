#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Form;

// A timer of a form: while Enabled and Interval > 0 it runs OnTimer every
// Interval milliseconds on the user-interface thread. Setting Interval or
// enabling it starts a new countdown. A tick that comes while OnTimer still
// runs (inside a message box, say) is dropped, never nested. Unloading the
// form disables its timers.
class Timer {
 public:
  struct Impl;

  explicit Timer(Form& owner);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  int Interval() const;
  void SetInterval(int milliseconds);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  const std::string& Tag() const;
  void SetTag(const std::string& tag);
  int Index() const;
  void SetIndex(int index);

  std::function<void()> OnTimer;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
