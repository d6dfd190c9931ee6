#pragma once

#include <platform/CString.h>

namespace orvane {

// A result code with its formatted text, shown to the user when it is set.
class CError {
 public:
  // Shows the text of an error; the default writes "ERROR: <text>" to
  // standard error, since a library cannot assume a desktop. A program with
  // windows installs its own box. Returns the previous handler; null restores
  // the default.
  using BoxHandler = void (*)(const char* caption, const char* text);
  static BoxHandler SetBoxHandler(BoxHandler handler);

  CError() = default;

  // Code 0 changes nothing and returns 0. Otherwise keeps the code and the
  // formatted text (a null format is the empty text), shows the text under
  // the caption "ERROR" and returns the code once the box is closed.
  [[gnu::format(printf, 3, 4)]] int SetError(int code, const char* format, ...);

  int GetCode() const { return code_; }
  const platform::CString& GetText() const { return text_; }

 private:
  int code_ = 0;
  platform::CString text_;
};

}  // namespace orvane
