#pragma once

#include <functional>
#include <string>

namespace viewer {

// Where a module's failure boxes go: the handler the program (or a test)
// installs, else standard error, so that a failure is never silent.
class FailureNotice {
 public:
  using Handler = std::function<void(const std::string& title, const std::string& text)>;

  void SetHandler(Handler handler) { handler_ = std::move(handler); }
  void Notify(const std::string& title, const std::string& text) const;

 private:
  Handler handler_;
};

}  // namespace viewer
