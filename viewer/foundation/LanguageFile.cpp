/*
 * Reads a language file in two passes. SplitItems cuts the text into items separated by commas or
 * line ends, keeps quoted items verbatim and records the line where each item starts. LoadModule
 * then walks those items for one module number and stores each text under its text number. It
 * throws LanguageFileError with the file, line, a step code and the count on the first malformed
 * item. Items must be sorted by module, because reading stops at the first higher one.
 */
#include "LanguageFile.h"

#include <optional>

namespace viewer {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A whole decimal number (blanks around it allowed, an optional sign);
// nothing for anything else or a value beyond 32-bit.
std::optional<int64_t> ParseWholeNumber(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Longer than 10 digits is refused, so the loop cannot overflow int64.
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// Columns of the item's prefix: digits only, so a sign or a blank inside the
// prefix is no number.
std::optional<int> ParseColumns(std::string_view item, size_t first, size_t count) {
  // The module takes columns 0 to 2 and the text number columns 3 to 6: in "0010012:Text" the
  // module is 1 and the number is 12.
  if (item.size() <= first) return std::nullopt;
  std::string_view digits = TrimBlanks(item.substr(first, count));
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string Quoted(std::string_view item) {
  constexpr size_t kShown = 60;
  // Shows at most 60 characters in quotes, with "..." added when the item is longer.
  return "\"" + std::string(item.substr(0, kShown)) + (item.size() > kShown ? "...\"" : "\"");
}

}  // namespace

std::vector<LanguageItem> LanguageFile::SplitItems(std::string_view text) {
  std::vector<LanguageItem> items;
  size_t at = 0;
  int line = 1;
  auto atLineEnd = [&] { return at < text.size() && (text[at] == '\n' || text[at] == '\r'); };
  auto takeLineEnd = [&] {
    // CR LF counts as a single line end.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    ++at;
    ++line;
  };
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at >= text.size()) break;
    if (atLineEnd()) {
      takeLineEnd();
      continue;
    }
    const int itemLine = line;
    std::string item;
    // A quoted item may span lines, and the newlines inside it still advance the line count.
    if (text[at] == '"') {
      ++at;
      const size_t start = at;
      while (at < text.size() && text[at] != '"') {
        if (text[at] == '\n') ++line;
        ++at;
      }
      item.assign(text.substr(start, at - start));
      if (at < text.size()) ++at;  // the closing quote
      // What follows the closing quote up to the delimiter is not part of it.
      while (at < text.size() && text[at] != ',' && !atLineEnd()) ++at;
    } else {
      const size_t start = at;
      while (at < text.size() && text[at] != ',' && !atLineEnd()) ++at;
      item.assign(TrimBlanks(text.substr(start, at - start)));
    }
    if (at < text.size() && text[at] == ',') ++at;
    // Empty items, including an empty pair of quotes, are never stored, so every item has a first
    // character.
    if (!item.empty()) items.push_back({std::move(item), itemLine});
  }
  return items;
}

void LanguageFile::LoadModule(const std::vector<LanguageItem>& items, int module, std::vector<std::string>& texts,
                              const std::string& fileName) {
  // Texts start at the default count, so a module without a count item keeps kDefaultTextCount
  // slots.
  texts.assign(kDefaultTextCount, std::string());
  int32_t counter = 0;
  int32_t count = 0;
  for (const LanguageItem& item : items) {
    // Items starting with '#' are comments and do not advance the counter used in the step codes.
    if (item.Text.front() == '#') continue;
    ++counter;
    // The step is the item's counter times 10000 plus the stage, so a bad text number in the third
    // item reports 30003.
    int32_t step = counter * 10000 + 1;
    auto fail = [&](const std::string& what) {
      throw LanguageFileError(fileName + ", wiersz " + std::to_string(item.Line) + ": " + what + " " +
                                  Quoted(item.Text),
                              step, count, item.Line);
    };
    const auto itemModule = ParseColumns(item.Text, 0, 3);
    if (!itemModule) fail("numer modułu nie jest liczbą");
    step = counter * 10000 + 2;
    if (*itemModule < module) continue;
    if (*itemModule > module) break;
    step = counter * 10000 + 3;
    const auto number = ParseColumns(item.Text, 3, 4);
    if (!number) fail("numer tekstu nie jest liczbą");
    step = counter * 10000 + 4;
    const size_t colon = item.Text.find(':');
    // The text is everything after the first colon; without a colon it is the whole item, prefix
    // included.
    std::string text = colon == std::string::npos ? item.Text : item.Text.substr(colon + 1);
    // Text number 0 sets the count. A positive count replaces the texts with that many empty slots
    // and discards texts already read for this module, while 0 or a negative count leaves them
    // unchanged.
    if (*number == 0) {
      step = counter * 10000 + 10;
      const auto newCount = ParseWholeNumber(text);
      if (!newCount) fail("liczba tekstów nie jest liczbą");
      step = counter * 10000 + 11;
      if (*newCount > kMaxTextCount) fail("liczba tekstów ponad " + std::to_string(kMaxTextCount));
      if (*newCount > 0) {
        step = counter * 10000 + 12;
        count = static_cast<int32_t>(*newCount);
        texts.assign(static_cast<size_t>(count), std::string());
      }
      continue;
    }
    step = counter * 10000 + 13;
    // Number 0 was handled above, so valid numbers are 1 to the size; with a count of 5, number 6
    // fails.
    if (*number > static_cast<int>(texts.size()))
      fail("numer tekstu poza zakresem 1.." + std::to_string(texts.size()));
    texts[static_cast<size_t>(*number) - 1] = std::move(text);
  }
}

}  // namespace viewer
