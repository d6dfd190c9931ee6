#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <ctlkit/CXrNumericData.h>
#include <ctlkit/EditWindow.h>
#include <platform/Color.h>

namespace ctlkit {

// The number settings of the user's locale, as the system reports them as
// texts; an item the system does not report is empty (nullopt).
struct NumericLocale {
  std::optional<std::string> decimal;         // "."
  std::optional<std::string> thousand;        // ","
  std::optional<std::string> grouping;        // "3;0"
  std::optional<std::string> digits;          // fraction digits, "2"
  std::optional<std::string> leadingZero;     // "0" or "1"
  std::optional<std::string> negativeNumber;  // layout 0 to 4
  std::optional<std::string> negativeSign;    // "-"

  // The locale of the environment (LC_NUMERIC).
  static NumericLocale User();
};

// Virtual keys the editing handlers act on.
enum NumericEditKey : int {
  VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
  VK_INSERT = 45, VK_DELETE = 46,
};

// An edit control for a formatted number: a value of digit cells with an
// optional decimal symbol and fraction, shown with group separators, a
// prefix, a postfix and one of eight negative layouts. The value is kept as
// cells and the shown text is rebuilt from them after every change; every
// edit goes through a parse of the value as text, so a refused edit leaves
// the value as it was.
//
// The handlers work on an EditWindow (the tests use a MemoryEditWindow; a
// dialog attaches a platform text box). Positions are characters of the
// shown text ("display positions") or counts of input characters, that is
// digits, the decimal symbol and '#' ("input positions").
class CXrNumericEdit {
 public:
  CXrNumericEdit();
  explicit CXrNumericEdit(const NumericLocale& locale);
  virtual ~CXrNumericEdit();
  CXrNumericEdit(const CXrNumericEdit&) = delete;
  CXrNumericEdit& operator=(const CXrNumericEdit&) = delete;

  // Takes the window over; a shown text is re-formatted into it.
  void Attach(std::unique_ptr<EditWindow> window);
  EditWindow* Window() const { return window_.get(); }
  bool HasWindow() const { return window_ != nullptr; }

  std::string GetPrefix() const { return prefix_; }
  void SetPrefix(const char* prefix);
  std::string GetPostfix() const { return postfix_; }
  void SetPostfix(const char* postfix);
  std::string GetSeparatorGrouping() const { return separator_; }
  void SetSeparatorGrouping(const std::string& separator);
  int GetCountSpaceSeparator() const { return spaceCount_; }
  void SetCountSpaceSeparator(int count);
  int GetCountDigitGrouping() const { return grouping_; }
  void SetCountDigitGrouping(int count);
  char GetNegativeSignSymbol() const { return negativeSign_; }
  void SetNegativeSignSymbol(char symbol);
  char GetDecimalSymbol() const { return decimal_; }
  // The value keeps its digits: it is parsed again with the new symbol.
  void SetDecimalSymbol(char symbol);
  enumNSFDataType GetNegativeSymbolFormat() const { return symbolFormat_; }
  void SetNegativeSymbolFormat(enumNSFDataType format);
  enumNNFDataType GetNegativeNumberFormat() const { return numberFormat_; }
  void SetNegativeNumberFormat(enumNNFDataType format);
  void SetNegativeValue(bool negative);
  int GetCountDigitsDecimals() const { return integerDigits_; }
  void SetCountDigitsDecimals(int count);
  int GetCountDigitsAfterDecimals() const { return fractionDigits_; }
  void SetCountDigitsAfterDecimals(int count);
  enumDLZDataType GetDisplayLeadingZero() const { return leadingZero_; }
  void SetDisplayLeadingZero(enumDLZDataType mode);
  enumDDDFDataType GetDisplayDigitsDecimalsFormat() const { return digitsFormat_; }
  void SetDisplayDigitsDecimalsFormat(enumDDDFDataType format);
  platform::Color GetNegativeColor() const { return negativeColor_; }
  void SetNegativeColor(platform::Color color) { negativeColor_ = color; }
  platform::Color GetTextColor() const { return textColor_; }
  platform::Color SetTextColor(platform::Color color);
  void GetTextColorRGB(unsigned char& red, unsigned char& green, unsigned char& blue) const;
  bool IsAutoTab() const { return autoTab_; }
  void SetAutoTab(bool on) { autoTab_ = on; }
  bool IsInsertMode() const { return insertMode_; }
  void SetInsertMode(bool on) { insertMode_ = on; }

  // Negative only while some digit is not '0'.
  bool IsNegativeValue() const;
  bool IsEmpty() const { return display_.empty(); }
  std::string GetStringContents() const;
  int GetCountDigitsDecimalsReal() const;
  int RPtoLP(int displayPos) const;
  int LPtoRP(int inputPos) const;

  // Parses a text into the value; false (and nothing changes) for a text
  // with another character than digits, the decimal symbol and '#', with two
  // decimal symbols, or with a '-' that keepSign does not accept.
  bool SetNumericInputData(const char* text, bool keepSign, bool fillInFront);
  // The value's characters; prompts as '#' or as '0'.
  std::string GetNumericInputData(bool promptsAsHash) const;

  // Message handlers, named after the messages they serve. OnGetText copies
  // the plain value ('-' and digits) into the buffer and gives its length.
  int OnGetText(int bufferSize, char* buffer) const;
  int OnGetTextLength() const;
  // The plain value as OnGetText gives it.
  std::string PlainValue() const;
  bool OnSetText(const char* text);
  void OnChar(unsigned character, unsigned repeat = 1, unsigned flags = 0);
  // False when the key was left to default processing (a read-only window).
  bool OnKeyDown(unsigned key, bool shift = false);
  int OnCut();
  int OnCopy();
  int OnPaste();
  int OnClear();
  // True when the request was handled here (re-sent on input positions).
  bool OnSetSel(int start, int end);
  // Mouse handlers take the character under the pointer.
  void OnLButtonDown(int charAtPoint);
  void OnMouseMove(bool leftButtonDown, int charAtPoint, bool inClient = true);
  void OnLButtonUp();
  void OnLButtonDblClk();
  void OnSetFocus();

  const std::vector<CXrNumericData>& DisplayList() const { return display_; }
  const std::vector<CXrNumericData>& InputList() const { return input_; }

 protected:
  void InitializeListNumericData(bool withFraction);
  void CompleteListNumericData(int count, bool integerPart, bool fillInFront);
  void FormatNumericData();
  void FormatNumericDataPositive();
  void FormatNumericDataRSNSO();
  void FormatNumericDataSRNSO();
  void FormatNumericDataSRNOS();
  void FormatNumericDataRSNOS();
  void FormatNumericDataRSNO();
  void FormatNumericDataSRNO();
  void FormatNumericDataRNSO();
  void FormatNumericDataRNOS();
  void InsertFormatPrefix();
  void InsertFormatPostfix();
  void InsertFormatSeparatorGroup();
  void InsertFormatSpaceSeparatorGroup();
  void InsertFormatNumericData();
  void InsertFormatSymbolNegative(bool opening);
  void InsertFormatSign();
  void DeleteContents();
  bool IsValidInput(char c) const;
  bool IsValidInput(const char* text) const;
  bool IsPromptPosition(int inputPos) const;
  bool IsValidInputPosition(int inputPos) const;
  bool IsNumericDataTypeFloat() const { return fractionDigits_ > 0; }

  void Update(int displayPos);
  void UpdateInsertionPoint(int displayPos, enumDMCPDataType mode);
  int DeleteRange(int from, int to);
  int InsertAt(int inputPos, char c);
  int SetAt(int inputPos, char c);
  void CharBack();
  void CharPlus();
  void CharMinus();
  void CharPointDecimal();
  void CharNumeric(char c);
  void KeyDownLeft(bool shift);
  void KeyDownRight(bool shift);
  void KeyDownHome(bool shift);
  void KeyDownEnd(bool shift);
  virtual void SetClipboardData(const std::string& text);
  virtual std::string GetClipboardData();

 private:
  void Reformat();
  void Reparse();
  void ApplySignColor();
  void ShiftSelect(unsigned key);
  int Count() const { return static_cast<int>(input_.size()); }

  std::unique_ptr<EditWindow> window_;
  int selectionAnchor_ = -1;
  std::vector<CXrNumericData> display_;
  std::vector<CXrNumericData> input_;
  std::string prefix_;
  std::string postfix_;
  std::string separator_ = "'";
  bool autoTab_ = false;
  bool insertMode_ = true;
  bool negative_ = false;
  int spaceCount_ = 1;
  int integerDigits_ = -1;
  int grouping_ = 3;
  int fractionDigits_ = 0;
  platform::Color negativeColor_ = platform::Rgb(255, 0, 0);
  platform::Color textColor_ = platform::colors::WindowText;
  char negativeSign_ = '-';
  char decimal_ = '.';
  enumDLZDataType leadingZero_ = dlzShow;
  enumNSFDataType symbolFormat_ = nsfParentheses;
  enumNNFDataType numberFormat_ = nnfSRNO;
  enumDDDFDataType digitsFormat_ = dddfVariable;
};

// Shows the edit in a platform text box: typed characters, editing keys and
// the clipboard keys go to the edit's handlers instead of the box.
void AttachTextBox(CXrNumericEdit& edit, platform::TextBox& box);

}  // namespace ctlkit
