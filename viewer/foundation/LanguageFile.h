#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

// One item of a language file as the comma-separated reader gives it, with
// the line it began on (for the user's error message).
struct LanguageItem {
  std::string Text;
  int Line = 0;
};

// A module could not be read: the error box shows where and at which step.
class LanguageFileError : public std::runtime_error {
 public:
  LanguageFileError(const std::string& description, int32_t step, int32_t count, int line)
      : std::runtime_error(description), step_(step), count_(count), line_(line) {}
  int32_t Step() const { return step_; }
  int32_t Count() const { return count_; }  // the module's count line, 0 when none yet
  int Line() const { return line_; }        // 0 when no item was being read

 private:
  int32_t step_;
  int32_t count_;
  int line_;
};

// The language file format: items of "MMMTTTT:text" (module, text number,
// text), "#" comments, and a count line (text number 0) per module.
class LanguageFile {
 public:
  // Splits decoded text into items: leading blanks skipped, an item ends at
  // a comma or the line's end, a quoted item runs to the next quote. Empty
  // items (blank lines) are dropped; trailing blanks of unquoted items too.
  static std::vector<LanguageItem> SplitItems(std::string_view text);

  // Fills `texts` (index 0 is text 1) with one module's texts. Reading stops
  // at the first item of a higher module. Throws LanguageFileError, whose
  // description names `fileName` and the line.
  static void LoadModule(const std::vector<LanguageItem>& items, int module, std::vector<std::string>& texts,
                         const std::string& fileName);

  // Texts a module holds before (or without) its count line.
  static constexpr int kDefaultTextCount = 1000;
  // Text numbers are 16-bit: a larger count names texts nobody can ask for.
  static constexpr int kMaxTextCount = 32767;
};

}  // namespace viewer
