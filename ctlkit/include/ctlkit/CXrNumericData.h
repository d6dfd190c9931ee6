#pragma once

namespace ctlkit {

// The kind of one character of a numeric edit's value or display.
enum enumNumericDataType : int {
  ndtDecimalSymbol = 0,
  ndtSeparatorGroup = 1,
  ndtPrompt = 2,  // an empty digit position: '#' in the value, shown as '0'
  ndtNumeric = 3,
  ndtPrefix = 4,
  ndtPostfix = 5,
  ndtSpaceSeparator = 6,
  ndtSymbolNegative = 7,
};

// Whether an integer part without digits shows a '0'.
enum enumDLZDataType : int { dlzHide = 20, dlzShow = 21 };
// The pair of symbols of the bracketed negative layouts; any other value
// gives '-' before and after.
enum enumNSFDataType : int { nsfParentheses = 10, nsfBraces = 11, nsfBrackets = 12 };
// How a caret placement treats the end of the value.
enum enumDMCPDataType : int { dmcpAutoTab = 31, dmcpSetOnly = 32 };
// Whether the integer part shows only the digits entered or always the
// full count of positions.
enum enumDDDFDataType : int { dddfVariable = 33, dddfFixed = 34 };
// Where the parts of a negative number stand: R prefix, S sign or symbol,
// N number, O postfix.
enum enumNNFDataType : int {
  nnfRSNSO = 0,
  nnfSRNSO = 1,
  nnfSRNOS = 2,
  nnfRSNOS = 3,
  nnfRSNO = 4,
  nnfSRNO = 5,
  nnfRNSO = 6,
  nnfRNOS = 7,
};

// One character cell of a numeric edit.
class CXrNumericData {
 public:
  CXrNumericData() = default;
  CXrNumericData(enumNumericDataType type, char character) : type_(type), character_(character) {}

  enumNumericDataType Type() const { return type_; }
  char Character() const { return character_; }
  void SetCharacter(char c) { character_ = c; }

  bool IsInputData(enumNumericDataType type) const { return type_ == type; }
  // A prompt takes '#', a digit cell a decimal digit; no other cell takes input.
  bool IsValidInput(char c) const;

 private:
  enumNumericDataType type_ = ndtNumeric;
  char character_ = 0;
};

}  // namespace ctlkit
