#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace platform {

// An 8-bit text (UTF-8 inside the program) that takes the place of the class
// framework's string where the suite's exported signatures use one. It keeps
// a std::string, so callers and libraries share one layout.
class CString {
 public:
  CString() = default;
  CString(const char* text) : text_(text ? text : "") {}  // NOLINT: implicit like the framework's
  CString(std::string text) : text_(std::move(text)) {}   // NOLINT
  CString(std::string_view text) : text_(text) {}         // NOLINT

  // printf-style formatting; the text is as long as the arguments need.
  [[gnu::format(printf, 2, 3)]] void Format(const char* format, ...);
  void FormatV(const char* format, va_list args);

  const char* GetString() const { return text_.c_str(); }
  operator const char*() const { return text_.c_str(); }  // NOLINT: as the framework's
  const std::string& Str() const { return text_; }
  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }

  CString& operator+=(std::string_view more) {
    text_ += more;
    return *this;
  }
  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, const char* b) { return a.text_ == (b ? b : ""); }

 private:
  std::string text_;
};

}  // namespace platform
