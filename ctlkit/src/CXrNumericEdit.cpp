/*
 * Implements a numeric edit control that keeps the value as a list of input cells (digits, '#'
 * prompt placeholders and at most one decimal cell) and renders it into a separate list of display
 * cells that adds prefix, postfix, group separators and negative markers. Most edits read the
 * cells back as a string, change the string and rebuild the cells through SetNumericInputData,
 * which applies the digit limits and padding before FormatNumericData and the attached window are
 * refreshed. Keyboard, mouse and clipboard handlers convert window caret positions to cell indexes
 * with RPtoLP and back with LPtoRP. Setters that only change appearance reformat; setters that
 * change the cell layout reparse the current value.
 */
#include <ctlkit/CXrNumericEdit.h>

#include <platform/Clipboard.h>

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace ctlkit {

// A prompt cell accepts only '#', a numeric cell only a digit, and every other cell type rejects
// every character.
bool CXrNumericData::IsValidInput(char c) const {
  if (type_ == ndtPrompt) return c == '#';
  if (type_ == ndtNumeric) return c >= '0' && c <= '9';
  return false;
}

NumericLocale NumericLocale::User() {
  NumericLocale locale;
  // The empty locale name takes the numeric category from the environment; on failure the fields
  // stay unset, including the leading-zero and negative settings assigned below.
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return locale;
  if (const char* s = nl_langinfo_l(RADIXCHAR, loc); s && *s) locale.decimal = s;
  if (const char* s = nl_langinfo_l(THOUSEP, loc); s) locale.thousand = s;
  if (const char* g = nl_langinfo_l(GROUPING, loc); g) {
    // The system gives the group sizes as bytes; the control reads "3;0".
    std::string text;
    // Reading stops at the terminating NUL or at CHAR_MAX, so bytes {3,3} become "3;3"; no sizes
    // at all gives "0".
    for (const char* p = g; *p && *p != CHAR_MAX; ++p) {
      if (!text.empty()) text += ';';
      text += std::to_string(static_cast<int>(*p));
    }
    locale.grouping = text.empty() ? "0" : text;
  }
  freelocale(loc);
  // These three values are fixed here and do not come from the system locale.
  locale.leadingZero = "1";
  locale.negativeNumber = "1";
  locale.negativeSign = "-";
  return locale;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

CXrNumericEdit::CXrNumericEdit() : CXrNumericEdit(NumericLocale::User()) {}

CXrNumericEdit::CXrNumericEdit(const NumericLocale& locale) {
  // Only the first character of the decimal and negative-sign strings is kept, and only the first
  // group size is used, so "3;2" sets grouping_ to 3; atoi turns text that is not a number into 0.
  if (locale.decimal && !locale.decimal->empty()) decimal_ = (*locale.decimal)[0];
  if (locale.thousand) separator_ = *locale.thousand;
  if (locale.grouping) {
    // With no ';' in the text, find returns npos and substr keeps the whole string.
    const std::string g = locale.grouping->substr(0, locale.grouping->find(';'));
    grouping_ = std::atoi(g.c_str());
  }
  if (locale.digits) fractionDigits_ = std::atoi(locale.digits->c_str());
  // Only "0" (or text atoi reads as 0) hides the leading zero; any other value shows it.
  if (locale.leadingZero) leadingZero_ = std::atoi(locale.leadingZero->c_str()) == 0 ? dlzHide : dlzShow;
  if (locale.negativeNumber) {
    // Codes 0, 1-2 and 3-4 select three of the negative layouts; any other code keeps the default
    // numberFormat_.
    switch (std::atoi(locale.negativeNumber->c_str())) {
      case 0: numberFormat_ = nnfRSNSO; break;
      case 1:
      case 2: numberFormat_ = nnfRSNO; break;
      case 3:
      case 4: numberFormat_ = nnfRNSO; break;
      default: break;
    }
  }
  if (locale.negativeSign && !locale.negativeSign->empty()) negativeSign_ = (*locale.negativeSign)[0];
  // Builds the empty cell layout, with a decimal cell only when fraction digits are configured.
  InitializeListNumericData(fractionDigits_ > 0);
  textColor_ = platform::colors::WindowText;
}

CXrNumericEdit::~CXrNumericEdit() = default;

void CXrNumericEdit::Attach(std::unique_ptr<EditWindow> window) {
  window_ = std::move(window);
  if (window_) {
    window_->SetTextColor(textColor_);
    // Reformatting is skipped while there is no display text yet.
    if (!GetStringContents().empty()) Reformat();
  }
}

// ---- settings ----

void CXrNumericEdit::Reformat() {
  // Only the display cells are rebuilt; input_ is untouched, and the caret goes to display
  // position 0, which may trigger auto-tab.
  FormatNumericData();
  Update(0);
}

void CXrNumericEdit::Reparse() {
  // The value is read with prompts as '#' so placeholders survive the rebuild; this is needed
  // whenever a setting changes how many cells the layout has.
  const std::string value = GetNumericInputData(true);
  InitializeListNumericData(fractionDigits_ > 0);
  SetNumericInputData(value.c_str(), true, true);
}

void CXrNumericEdit::SetPrefix(const char* prefix) {
  prefix_ = prefix ? prefix : "";
  Reformat();
}
void CXrNumericEdit::SetPostfix(const char* postfix) {
  postfix_ = postfix ? postfix : "";
  Reformat();
}
void CXrNumericEdit::SetSeparatorGrouping(const std::string& separator) {
  separator_ = separator;
  Reformat();
}
void CXrNumericEdit::SetCountSpaceSeparator(int count) {
  spaceCount_ = count;
  Reformat();
}
void CXrNumericEdit::SetCountDigitGrouping(int count) {
  grouping_ = count;
  Reformat();
}
void CXrNumericEdit::SetNegativeSignSymbol(char symbol) {
  negativeSign_ = symbol;
  Reformat();
}
void CXrNumericEdit::SetDecimalSymbol(char symbol) {
  // The decimal cell keeps the symbol it was made with; only a value written
  // with the new symbol parses again after the next edit.
  std::string value;
  // The string is built with the new symbol before decimal_ changes, while the last line falls
  // back to a plain reformat when parsing rejects it.
  for (const auto& cell : input_) {
    if (cell.Type() == ndtDecimalSymbol) value += symbol;
    else if (cell.Type() == ndtPrompt) value += '#';
    else value += cell.Character();
  }
  decimal_ = symbol;
  InitializeListNumericData(fractionDigits_ > 0);
  if (!SetNumericInputData(value.c_str(), true, true)) Reformat();
}
void CXrNumericEdit::SetNegativeSymbolFormat(enumNSFDataType format) {
  symbolFormat_ = format;
  Reformat();
}
void CXrNumericEdit::SetNegativeNumberFormat(enumNNFDataType format) {
  numberFormat_ = format;
  Reformat();
}
void CXrNumericEdit::SetNegativeValue(bool negative) {
  negative_ = negative;
  // The colour follows negative_ alone, so a negative zero is still coloured even though it is
  // formatted as positive.
  ApplySignColor();
  Reformat();
}
void CXrNumericEdit::SetCountDigitsDecimals(int count) {
  integerDigits_ = count;
  Reparse();
}
void CXrNumericEdit::SetCountDigitsAfterDecimals(int count) {
  fractionDigits_ = count;
  Reparse();
}
void CXrNumericEdit::SetDisplayLeadingZero(enumDLZDataType mode) {
  leadingZero_ = mode;
  Reparse();
}
void CXrNumericEdit::SetDisplayDigitsDecimalsFormat(enumDDDFDataType format) {
  digitsFormat_ = format;
  Reparse();
}

platform::Color CXrNumericEdit::SetTextColor(platform::Color color) {
  // Returns the previous colour; the window is updated only when one is attached.
  const platform::Color previous = textColor_;
  textColor_ = color;
  if (window_) window_->SetTextColor(textColor_);
  return previous;
}

void CXrNumericEdit::GetTextColorRGB(unsigned char& red, unsigned char& green, unsigned char& blue) const {
  red = static_cast<unsigned char>(platform::RedOf(textColor_));
  green = static_cast<unsigned char>(platform::GreenOf(textColor_));
  blue = static_cast<unsigned char>(platform::BlueOf(textColor_));
}

void CXrNumericEdit::ApplySignColor() {
  SetTextColor(negative_ ? negativeColor_ : platform::colors::WindowText);
}

// ---- value model ----

bool CXrNumericEdit::IsNegativeValue() const {
  // A value counts as negative only when the flag is set and at least one numeric cell holds a
  // non-zero digit, so "-000" and an all-prompt value format as positive.
  if (!negative_) return false;
  return std::any_of(input_.begin(), input_.end(),
                     [](const CXrNumericData& c) { return c.Type() == ndtNumeric && c.Character() != '0'; });
}

std::string CXrNumericEdit::GetStringContents() const {
  std::string text;
  text.reserve(display_.size());
  for (const auto& cell : display_) text += cell.Character();
  return text;
}

int CXrNumericEdit::GetCountDigitsDecimalsReal() const {
  // Counts the cells before the decimal cell, or every cell when there is none; prompt cells are
  // included.
  int n = 0;
  for (const auto& cell : input_) {
    if (cell.Type() == ndtDecimalSymbol) break;
    ++n;
  }
  return n;
}

// Accepts digits, the current decimal symbol and '#'; the position mappers also use it on display
// characters, where prompts are shown as '0'.
bool CXrNumericEdit::IsValidInput(char c) const { return IsDigit(c) || c == decimal_ || c == '#'; }

bool CXrNumericEdit::IsValidInput(const char* text) const {
  // An empty string is valid; a second decimal symbol rejects the whole text.
  int decimals = 0;
  for (const char* p = text; *p; ++p) {
    if (!IsValidInput(*p)) return false;
    if (*p == decimal_ && ++decimals > 1) return false;
  }
  return true;
}

bool CXrNumericEdit::IsPromptPosition(int inputPos) const {
  return inputPos >= 0 && inputPos < Count() && input_[inputPos].Type() == ndtPrompt;
}

bool CXrNumericEdit::IsValidInputPosition(int inputPos) const {
  return inputPos >= 0 && inputPos < Count() &&
         (input_[inputPos].Type() == ndtPrompt || input_[inputPos].Type() == ndtNumeric);
}

void CXrNumericEdit::DeleteContents() {
  // The window text is cleared here only when the display was already empty; otherwise it keeps
  // its text until the next SetText.
  const bool displayWasEmpty = display_.empty();
  display_.clear();
  input_.clear();
  if (displayWasEmpty && window_) window_->SetText("");
}

void CXrNumericEdit::CompleteListNumericData(int count, bool integerPart, bool fillInFront) {
  // Pads with prompt cells given count existing digits: fraction padding is always appended up to
  // fractionDigits_; in fixed format the integer part is padded to integerDigits_ (e.g. 5 digits
  // wanted, count 2, so 3 prompts), in front when fillInFront; otherwise one prompt is added only
  // when leading zeros show and no integer digit exists.
  const CXrNumericData prompt(ndtPrompt, '#');
  auto add = [&] {
    if (fillInFront) input_.insert(input_.begin(), prompt);
    else input_.push_back(prompt);
  };
  if (!integerPart) {
    for (; count < fractionDigits_; ++count) input_.push_back(prompt);
  } else if (digitsFormat_ == dddfFixed && integerDigits_ > 0) {
    for (; count < integerDigits_; ++count) add();
  } else if (leadingZero_ == dlzShow && count == 0) {
    add();
  }
}

void CXrNumericEdit::InitializeListNumericData(bool withFraction) {
  DeleteContents();
  CompleteListNumericData(0, true, true);
  if (withFraction) {
    input_.emplace_back(ndtDecimalSymbol, decimal_);
    CompleteListNumericData(0, false, true);
  }
  // Guarantees at least one cell, which later code relies on when it reads input_[0].
  if (input_.empty()) input_.emplace_back(ndtPrompt, '#');
  FormatNumericData();
}

bool CXrNumericEdit::SetNumericInputData(const char* text, bool keepSign, bool fillInFront) {
  if (!text) return false;
  // With keepSign the current sign is kept; otherwise a leading '-' sets it and is skipped before
  // validation.
  bool negative = negative_;
  const char* p = text;
  if (!keepSign) {
    negative = *p == '-';
    if (negative) ++p;
  }
  // Validation happens before any cells are cleared, so rejected text returns false and leaves the
  // old value intact.
  if (!IsValidInput(p)) return false;

  DeleteContents();
  negative_ = negative;
  while (*p == '0') ++p;

  bool inFraction = false;
  int integerSeen = 0;
  int fractionSeen = 0;
  for (; *p; ++p) {
    const char c = *p;
    if (!inFraction) {
      if (c == decimal_) {
        CompleteListNumericData(integerSeen, true, fillInFront);
        if (fractionDigits_ > 0) input_.emplace_back(ndtDecimalSymbol, decimal_);
        inFraction = true;
        continue;
      }
      // With a positive integerDigits_ only the first integerDigits_ integer characters are kept
      // and later ones are dropped; '#' characters count as digits here.
      const bool taken = integerSeen < integerDigits_ || integerDigits_ <= 0;
      ++integerSeen;
      if (!taken) continue;
    } else {
      ++fractionSeen;
      // Fraction characters beyond fractionDigits_ are dropped, so a limit of 0 drops them all and
      // a negative limit keeps every one; the decimal cell itself is added only when
      // fractionDigits_ is positive.
      if (fractionDigits_ >= 0 && fractionSeen > fractionDigits_) continue;
    }
    input_.emplace_back(c == '#' ? ndtPrompt : ndtNumeric, c);
  }
  // Example with 3 integer and 2 fraction digits in fixed format: "0012.5" loses its leading
  // zeros, gives cells [1,2], gets one prompt in front, the decimal cell, then 5, and fraction
  // padding yields [#,1,2,.,5,#], displayed as "012.50".
  if (!inFraction) {
    CompleteListNumericData(integerSeen, true, fillInFront);
    if (fractionDigits_ > 0) input_.emplace_back(ndtDecimalSymbol, decimal_);
    CompleteListNumericData(0, false, fillInFront);
  } else {
    CompleteListNumericData(fractionSeen, false, fillInFront);
  }

  if (digitsFormat_ == dddfVariable) {
    // Variable format drops leading prompts; the prompt just before the decimal cell stays unless
    // leading zeros are hidden, so [#,#,.,5] becomes [#,.,5], or [.,5] with dlzHide.
    while (input_.size() > 1 && input_[0].Type() == ndtPrompt) {
      if (input_[1].Type() == ndtDecimalSymbol && leadingZero_ != dlzHide) break;
      input_.erase(input_.begin());
    }
  }
  if (input_.empty()) InitializeListNumericData(fractionDigits_ > 0);
  // A literal leading '0' digit is turned into a prompt cell, which displays the same but is read
  // back as '#' when prompts are requested.
  if (input_[0].Type() == ndtNumeric && input_[0].Character() == '0') input_[0] = CXrNumericData(ndtPrompt, '#');

  FormatNumericData();
  ApplySignColor();
  if (window_) {
    window_->SetText(GetStringContents());
    // Every successful parse moves the caret to display position 0 with auto-tab handling.
    UpdateInsertionPoint(0, dmcpAutoTab);
  }
  return true;
}

std::string CXrNumericEdit::GetNumericInputData(bool promptsAsHash) const {
  // With no cells the window's own text is returned; prompts become '#' or '0', and the decimal
  // cell yields its stored character.
  if (input_.empty()) return window_ ? window_->Text() : std::string();
  std::string text;
  for (const auto& cell : input_) {
    if (cell.Type() == ndtPrompt) text += promptsAsHash ? '#' : '0';
    else text += cell.Character();
  }
  return text;
}

// ---- display ----

void CXrNumericEdit::FormatNumericData() {
  display_.clear();
  // Non-negative values, negative zero included, use the plain layout; the negative layouts differ
  // only in where the sign or the opening and closing markers go relative to prefix and postfix,
  // and an unknown numberFormat_ leaves the display empty.
  if (!IsNegativeValue()) {
    FormatNumericDataPositive();
    return;
  }
  switch (numberFormat_) {
    case nnfRSNSO: FormatNumericDataRSNSO(); break;
    case nnfSRNSO: FormatNumericDataSRNSO(); break;
    case nnfSRNOS: FormatNumericDataSRNOS(); break;
    case nnfRSNOS: FormatNumericDataRSNOS(); break;
    case nnfRSNO: FormatNumericDataRSNO(); break;
    case nnfSRNO: FormatNumericDataSRNO(); break;
    case nnfRNSO: FormatNumericDataRNSO(); break;
    case nnfRNOS: FormatNumericDataRNOS(); break;
    default: break;
  }
}

void CXrNumericEdit::FormatNumericDataPositive() {
  InsertFormatPrefix();
  InsertFormatNumericData();
  InsertFormatPostfix();
}

void CXrNumericEdit::FormatNumericDataRSNSO() {
  InsertFormatPrefix();
  InsertFormatSymbolNegative(true);
  InsertFormatNumericData();
  InsertFormatSymbolNegative(false);
  InsertFormatPostfix();
}
void CXrNumericEdit::FormatNumericDataSRNSO() {
  InsertFormatSymbolNegative(true);
  InsertFormatPrefix();
  InsertFormatNumericData();
  InsertFormatSymbolNegative(false);
  InsertFormatPostfix();
}
void CXrNumericEdit::FormatNumericDataSRNOS() {
  InsertFormatSymbolNegative(true);
  InsertFormatPrefix();
  InsertFormatNumericData();
  InsertFormatPostfix();
  InsertFormatSymbolNegative(false);
}
void CXrNumericEdit::FormatNumericDataRSNOS() {
  InsertFormatPrefix();
  InsertFormatSymbolNegative(true);
  InsertFormatNumericData();
  InsertFormatPostfix();
  InsertFormatSymbolNegative(false);
}
void CXrNumericEdit::FormatNumericDataRSNO() {
  InsertFormatPrefix();
  InsertFormatSign();
  InsertFormatNumericData();
  InsertFormatPostfix();
}
void CXrNumericEdit::FormatNumericDataSRNO() {
  InsertFormatSign();
  InsertFormatPrefix();
  InsertFormatNumericData();
  InsertFormatPostfix();
}
void CXrNumericEdit::FormatNumericDataRNSO() {
  InsertFormatPrefix();
  InsertFormatNumericData();
  InsertFormatSign();
  InsertFormatPostfix();
}
void CXrNumericEdit::FormatNumericDataRNOS() {
  InsertFormatPrefix();
  InsertFormatNumericData();
  InsertFormatPostfix();
  InsertFormatSign();
}

void CXrNumericEdit::InsertFormatPrefix() {
  // The prefix is followed by spaceCount_ spaces and the postfix preceded by them; an empty text
  // adds no spaces.
  if (prefix_.empty()) return;
  for (char c : prefix_) display_.emplace_back(ndtPrefix, c);
  InsertFormatSpaceSeparatorGroup();
}

void CXrNumericEdit::InsertFormatPostfix() {
  if (postfix_.empty()) return;
  InsertFormatSpaceSeparatorGroup();
  for (char c : postfix_) display_.emplace_back(ndtPostfix, c);
}

void CXrNumericEdit::InsertFormatSeparatorGroup() {
  for (char c : separator_) display_.emplace_back(ndtSeparatorGroup, c);
}

void CXrNumericEdit::InsertFormatSpaceSeparatorGroup() {
  for (int i = 0; i < spaceCount_; ++i) display_.emplace_back(ndtSpaceSeparator, ' ');
}

void CXrNumericEdit::InsertFormatSign() { display_.emplace_back(ndtSymbolNegative, negativeSign_); }

void CXrNumericEdit::InsertFormatSymbolNegative(bool opening) {
  // Without a bracket style both markers are '-', so such a layout shows for example "-12-"; these
  // markers ignore negativeSign_, which only InsertFormatSign uses.
  char open = '-', close = '-';
  switch (symbolFormat_) {
    case nsfParentheses: open = '(', close = ')'; break;
    case nsfBraces: open = '{', close = '}'; break;
    case nsfBrackets: open = '[', close = ']'; break;
    default: break;
  }
  display_.emplace_back(ndtSymbolNegative, opening ? open : close);
}

void CXrNumericEdit::InsertFormatNumericData() {
  const int n = GetCountDigitsDecimalsReal();
  const int g = grouping_;
  // Groups are counted leftwards from the end of the integer part.
  int counter = (g != 0 && n % g != 0) ? g - n % g : 0;
  int copied = 0;
  for (const auto& cell : input_) {
    // Prompts are shown as '0', and the decimal cell is redrawn with the current decimal_.
    if (cell.Type() == ndtPrompt) display_.emplace_back(ndtPrompt, '0');
    else if (cell.Type() == ndtDecimalSymbol) display_.emplace_back(ndtDecimalSymbol, decimal_);
    else display_.push_back(cell);
    ++counter;
    ++copied;
    if (g != 0 && counter == g && copied < n) {
      InsertFormatSeparatorGroup();
      counter = 0;
    }
  }
}

// ---- positions ----

int CXrNumericEdit::RPtoLP(int displayPos) const {
  // Counts the accepted characters before displayPos; the end of the display is a valid argument
  // and anything outside gives -1. In "$ 1,234", position 4 (before '2') maps to 1.
  if (displayPos < 0 || displayPos > static_cast<int>(display_.size())) return -1;
  int count = 0;
  for (int i = 0; i < displayPos; ++i)
    if (IsValidInput(display_[i].Character())) ++count;
  return count;
}

int CXrNumericEdit::LPtoRP(int inputPos) const {
  // Returns the display index of the inputPos-th accepted character, or the index after the last
  // one when inputPos runs past them, so in "$ 1,234" input 1 maps to 4 and input 4 maps to 7.
  int index = -1;
  int afterLast = 0;
  for (int pos = 0; pos < static_cast<int>(display_.size()); ++pos) {
    if (IsValidInput(display_[pos].Character())) {
      ++index;
      afterLast = pos + 1;
    }
    if (index == inputPos) return pos;
  }
  return inputPos < index ? -1 : afterLast;
}

// ---- texts reported ----

std::string CXrNumericEdit::PlainValue() const {
  std::string digits = GetNumericInputData(false);
  // A value starting with the decimal cell gets a '0' before it, so ".50" becomes "0.50"; this
  // check only looks for '.'.
  if (!digits.empty() && digits[0] == '.') digits.insert(digits.begin(), '0');
  return (IsNegativeValue() ? "-" : "") + digits;
}

int CXrNumericEdit::OnGetText(int bufferSize, char* buffer) const {
  // Without a buffer it returns the length of the formatted window text; with one it copies the
  // plain value, truncated to bufferSize - 1 and always NUL-terminated, and returns the count
  // copied.
  if (!buffer) return window_ ? static_cast<int>(window_->Text().size()) : 0;
  if (bufferSize <= 0) return 0;
  const std::string text = PlainValue();
  const int n = std::min(static_cast<int>(text.size()), bufferSize - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

int CXrNumericEdit::OnGetTextLength() const { return static_cast<int>(PlainValue().size()); }

bool CXrNumericEdit::OnSetText(const char* text) {
  if (!text) return true;
  // Text equal to the current display is only pushed to the window; other text is parsed with its
  // own leading '-' as the sign, and true is returned even when parsing fails.
  if (GetStringContents() == text) {
    if (window_) window_->SetText(text);
    return true;
  }
  SetNumericInputData(text, false, true);
  return true;
}

// ---- editing ----

void CXrNumericEdit::Update(int displayPos) {
  if (!window_) return;
  window_->SetText(GetStringContents());
  // A negative displayPos refreshes the text without moving the caret.
  if (displayPos >= 0) UpdateInsertionPoint(displayPos, dmcpAutoTab);
}

void CXrNumericEdit::UpdateInsertionPoint(int displayPos, enumDMCPDataType mode) {
  if (!window_) return;
  if (mode == dmcpAutoTab) {
    // With auto-tab enabled, a caret at the end of the cells moves focus to the next tab stop
    // instead of being placed.
    if (autoTab_ && RPtoLP(displayPos) == Count()) {
      window_->FocusNextTabStop();
      return;
    }
    window_->SetSel(displayPos, displayPos);
  } else if (mode == dmcpSetOnly) {
    window_->SetSel(displayPos, displayPos);
  }
}

int CXrNumericEdit::DeleteRange(int from, int to) {
  std::string text;
  int deleted = 0;
  // Cells in [from, to) are removed except the decimal cell, which is kept so the integer and
  // fraction split survives; prompts removed count as deleted. Example: [1,2,.,5] with range 0..3
  // gives ".5" and returns 2.
  for (int i = 0; i < Count(); ++i) {
    const auto& cell = input_[i];
    const char c = cell.Type() == ndtPrompt ? '#' : cell.Character();
    if (!IsValidInput(c)) continue;
    if (from <= i && i < to && cell.Type() != ndtDecimalSymbol) ++deleted;
    else text += c;
  }
  SetNumericInputData(text.c_str(), true, true);
  return deleted;
}

int CXrNumericEdit::InsertAt(int inputPos, char c) {
  const std::string old = GetNumericInputData(true);
  // The position is clamped to the string; digit limits in the reparse may drop other digits, and
  // rejected text restores the old value and returns -1.
  const size_t k = static_cast<size_t>(std::max(inputPos, 0));
  std::string text = old.substr(0, std::min(k, old.size()));
  text += c;
  if (k < old.size()) text += old.substr(k);
  if (SetNumericInputData(text.c_str(), true, true)) return inputPos;
  SetNumericInputData(old.c_str(), true, true);
  return -1;
}

int CXrNumericEdit::SetAt(int inputPos, char c) {
  const std::string old = GetNumericInputData(true);
  // The position must lie inside the current value string, or -1 is returned with nothing changed.
  if (inputPos < 0 || inputPos >= static_cast<int>(old.size())) return -1;
  std::string text = old;
  text[inputPos] = c;
  if (SetNumericInputData(text.c_str(), true, true)) return inputPos;
  SetNumericInputData(old.c_str(), true, true);
  return -1;
}

void CXrNumericEdit::OnChar(unsigned character, unsigned, unsigned) {
  if (!window_ || window_->ReadOnly()) return;
  switch (character) {
    // Character code 8 goes to CharBack; only '.' jumps to the decimal cell whatever decimal_ is,
    // and characters not listed are ignored.
    case 8: CharBack(); break;
    case '+': CharPlus(); break;
    case '-': CharMinus(); break;
    case '.': CharPointDecimal(); break;
    default:
      if (character >= '0' && character <= '9') CharNumeric(static_cast<char>(character));
      break;
  }
}

void CXrNumericEdit::CharNumeric(char c) {
  int s = 0, e = 0;
  window_->GetSel(s, e);
  // With no selection, insert mode inserts unless the caret is on a prompt, which is overwritten;
  // overwrite mode replaces a digit or prompt; on the decimal cell or at the end nothing changes
  // and the caret just moves one cell on.
  if (s == e) {
    const int k = std::max(RPtoLP(s), 0);
    const bool cell = k < Count();
    int r;
    if (insertMode_ && !(cell && input_[k].Type() == ndtPrompt)) r = InsertAt(k, c);
    else if (cell && (input_[k].Type() == ndtNumeric || input_[k].Type() == ndtPrompt)) r = SetAt(k, c);
    else r = k;
    Update(r >= 0 ? LPtoRP(r + 1) : s);
    return;
  }
  const int k = RPtoLP(s);
  if (k < 0 || k >= Count()) return;
  const int ke = RPtoLP(e);
  // With a selection the digit is inserted into the cells first, so the selected range shifts by
  // one; if DeleteRange removes nothing, Update is skipped.
  input_.insert(input_.begin() + k, CXrNumericData(ndtNumeric, c));
  if (DeleteRange(k + 1, ke + 1) == 0) return;
  Update(LPtoRP(k + 1));
}

void CXrNumericEdit::CharBack() {
  int s = 0, e = 0;
  window_->GetSel(s, e);
  const int ks = RPtoLP(s), ke = RPtoLP(e);
  // With no selection the cell before the caret is removed and the caret moves to its position; at
  // the start the range is empty.
  if (s == e) {
    DeleteRange(ks - 1, ks);
    Update(LPtoRP(ks - 1));
  } else if (DeleteRange(ks, ke) > 0) {
    Update(LPtoRP(ks));
  }
}

void CXrNumericEdit::CharPlus() {
  int s = 0, e = 0;
  window_->GetSel(s, e);
  // Only the sign changes; the caret keeps its logical position because sign markers shift display
  // positions.
  negative_ = false;
  const int k = RPtoLP(s);
  FormatNumericData();
  ApplySignColor();
  Update(LPtoRP(k));
}

void CXrNumericEdit::CharMinus() {
  int s = 0, e = 0;
  window_->GetSel(s, e);
  negative_ = !negative_;
  const int k = RPtoLP(s);
  FormatNumericData();
  ApplySignColor();
  Update(LPtoRP(k));
}

void CXrNumericEdit::CharPointDecimal() {
  // Moves the caret just past the decimal cell; without one nothing happens.
  for (int p = 0; p < Count(); ++p) {
    if (input_[p].Type() == ndtDecimalSymbol) {
      UpdateInsertionPoint(LPtoRP(p + 1), dmcpAutoTab);
      return;
    }
  }
}

bool CXrNumericEdit::OnKeyDown(unsigned key, bool shift) {
  // Returns true for every key once a writable window is attached; Up and Down act as Left and
  // Right.
  if (!window_ || window_->ReadOnly()) return false;
  switch (key) {
    case VK_END: KeyDownEnd(shift); break;
    case VK_HOME: KeyDownHome(shift); break;
    case VK_LEFT:
    case VK_UP: KeyDownLeft(shift); break;
    case VK_RIGHT:
    case VK_DOWN: KeyDownRight(shift); break;
    case VK_INSERT: insertMode_ = !insertMode_; break;
    case VK_DELETE: {
      int s = 0, e = 0;
      window_->GetSel(s, e);
      if (s == e) {
        const int k = RPtoLP(s);
        DeleteRange(k, k + 1);
        // Delete keeps the caret at its display position, since later cells move into place.
        Update(s);
      } else if (DeleteRange(RPtoLP(s), RPtoLP(e)) > 0) {
        Update(s);
      }
      break;
    }
    default: break;
  }
  return true;
}

void CXrNumericEdit::ShiftSelect(unsigned key) {
  int s = 0, e = 0;
  window_->GetSel(s, e);
  const int ks = std::max(RPtoLP(s), 0);
  const int ke = RPtoLP(e);
  // Selections are adjusted in logical positions; caretAtStart is true only for a non-empty
  // selection whose caret sits at its start, and that end is the one that moves.
  const bool caretAtStart = RPtoLP(window_->CaretPos()) == ks && s != e;
  int start = ks, end = ke;
  bool placeAtStart = false;
  switch (key) {
    case VK_LEFT:
      if (caretAtStart) start = std::max(ks - 1, 0), placeAtStart = true;
      else end = ke - 1;
      break;
    case VK_RIGHT:
      if (caretAtStart) start = ks + 1, placeAtStart = true;
      else end = ke + 1;
      break;
    case VK_HOME:
      start = 0;
      end = caretAtStart ? ke : ks;
      placeAtStart = true;
      break;
    case VK_END:
      start = caretAtStart ? ke : ks;
      end = Count();
      break;
    default: return;
  }
  int ds = LPtoRP(start), de = LPtoRP(end);
  if (ds < 0) ds = 0;
  if (de < 0) de = 0;
  // When the ends cross they are swapped and placeAtStart flips, keeping the caret on the moving
  // end.
  if (de < ds) std::swap(ds, de), placeAtStart = !placeAtStart;
  window_->SetSel(ds, de, placeAtStart);
}

void CXrNumericEdit::KeyDownLeft(bool shift) {
  if (shift) return ShiftSelect(VK_LEFT);
  int s = 0, e = 0;
  window_->GetSel(s, e);
  const int ks = std::max(RPtoLP(s), 0);
  const int d = LPtoRP(ks - 1);
  // Nothing moves when LPtoRP gives -1 for the position before the first cell.
  if (d >= 0) window_->SetSel(d, d);
}

void CXrNumericEdit::KeyDownRight(bool shift) {
  if (shift) return ShiftSelect(VK_RIGHT);
  int s = 0, e = 0;
  window_->GetSel(s, e);
  const int ks = std::max(RPtoLP(s), 0);
  // Uses auto-tab, so stepping past the last cell may move focus on.
  UpdateInsertionPoint(LPtoRP(ks + 1), dmcpAutoTab);
}

void CXrNumericEdit::KeyDownHome(bool shift) {
  if (shift) return ShiftSelect(VK_HOME);
  UpdateInsertionPoint(LPtoRP(0), dmcpAutoTab);
}

void CXrNumericEdit::KeyDownEnd(bool shift) {
  if (shift) return ShiftSelect(VK_END);
  UpdateInsertionPoint(LPtoRP(Count()), dmcpAutoTab);
}

// ---- clipboard ----

void CXrNumericEdit::SetClipboardData(const std::string& text) { platform::Clipboard::SetText(text); }

std::string CXrNumericEdit::GetClipboardData() { return platform::Clipboard::GetText(); }

int CXrNumericEdit::OnCopy() {
  if (!window_) return 0;
  int s = 0, e = 0;
  window_->GetSel(s, e);
  const int ks = std::max(RPtoLP(s), 0), ke = RPtoLP(e);
  const std::string value = GetNumericInputData(false);
  // Copies logical digits only, prompts as '0', without prefix, separators or sign; substr
  // shortens a range that runs past the end.
  if (ke > ks && ks < static_cast<int>(value.size())) SetClipboardData(value.substr(ks, ke - ks));
  return 0;
}

int CXrNumericEdit::OnCut() {
  if (!window_) return 0;
  OnCopy();
  int s = 0, e = 0;
  // The selection is read again after OnCopy before the range is deleted.
  window_->GetSel(s, e);
  const int ks = std::max(RPtoLP(s), 0), ke = RPtoLP(e);
  DeleteRange(ks, ke);
  Update(LPtoRP(ks));
  return 0;
}

int CXrNumericEdit::OnPaste() {
  if (!window_) return 0;
  const std::string clip = GetClipboardData();
  if (clip.empty()) return 0;
  int s = 0, e = 0;
  window_->GetSel(s, e);
  const int ks = std::max(RPtoLP(s), 0);
  const int ke = std::max(RPtoLP(e), ks);
  const std::string old = GetNumericInputData(false);
  const size_t a = std::min(static_cast<size_t>(ks), old.size());
  const size_t b = std::min(static_cast<size_t>(ke), old.size());
  std::string text = old.substr(0, a) + clip + old.substr(b);
  // When the paste keeps part of the old value the sign is re-added so it survives; when the whole
  // value is replaced, the clipboard's own leading '-' decides it, and rejected text restores the
  // old value with the current sign.
  if (negative_ && (a > 0 || b < old.size())) text.insert(text.begin(), '-');
  if (!SetNumericInputData(text.c_str(), false, true)) SetNumericInputData(old.c_str(), true, true);
  Update(LPtoRP(ks));
  return 0;
}

int CXrNumericEdit::OnClear() {
  if (!window_) return 0;
  int s = 0, e = 0;
  window_->GetSel(s, e);
  const int ks = std::max(RPtoLP(s), 0), ke = RPtoLP(e);
  DeleteRange(ks, ke);
  Update(LPtoRP(ks));
  return 0;
}

bool CXrNumericEdit::OnSetSel(int start, int end) {
  if (!window_) return false;
  const int last = LPtoRP(Count());
  if (start == -1) start = 0;
  // -1 stands for the start or end, and an end past the last cell is clamped to the position after
  // it.
  if (end == -1 || end >= last) end = last;
  const int ks = std::max(RPtoLP(start), 0), ke = RPtoLP(end);
  // Both ends are snapped to cell boundaries; false means they were already aligned, true that the
  // selection was adjusted.
  if (start == LPtoRP(ks) && end == LPtoRP(ke)) {
    window_->SetSel(start, end);
    return false;
  }
  window_->SetSel(LPtoRP(ks), LPtoRP(ke));
  return true;
}

// ---- mouse and focus ----

void CXrNumericEdit::OnLButtonDown(int charAtPoint) {
  if (!window_) return;
  const int d = LPtoRP(std::max(RPtoLP(charAtPoint), 0));
  window_->SetSel(d, d);
  // The snapped click position is the anchor OnMouseMove extends from while the button is held;
  // OnLButtonUp sets it to -1 to stop dragging.
  selectionAnchor_ = d;
}

void CXrNumericEdit::OnMouseMove(bool leftButtonDown, int charAtPoint, bool inClient) {
  if (!window_ || !leftButtonDown || selectionAnchor_ < 0 || !inClient) return;
  const int d = LPtoRP(std::max(RPtoLP(charAtPoint), 0));
  if (d < selectionAnchor_) window_->SetSel(d, selectionAnchor_, true);
  else window_->SetSel(selectionAnchor_, d);
}

void CXrNumericEdit::OnLButtonUp() { selectionAnchor_ = -1; }

void CXrNumericEdit::OnLButtonDblClk() {
  // Selects from the first cell to after the last one, leaving prefix and postfix out.
  if (window_) window_->SetSel(LPtoRP(0), LPtoRP(Count()));
}

void CXrNumericEdit::OnSetFocus() {
  if (!window_) return;
  int s = 0, e = 0;
  window_->GetSel(s, e);
  // When the selection runs from logical 0 to a logical end equal to the window text length, the
  // caret collapses to the start.
  if (RPtoLP(s) == 0 && RPtoLP(e) == static_cast<int>(window_->Text().size())) UpdateInsertionPoint(0, dmcpAutoTab);
}

}  // namespace ctlkit
