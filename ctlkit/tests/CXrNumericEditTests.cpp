/*
 * Tests CXrNumericEdit, an edit control that keeps a numeric value and formats it from locale
 * settings supplied as NumericLocale strings. Each test builds the control from a locale, applies
 * setters and passes text through SetNumericInputData. It then compares GetStringContents, the
 * formatted display, or GetNumericInputData, the stored input. The tests cover the negative
 * layouts with prefix and postfix, parsing against digit limits and grouping, locale-driven
 * symbols, and the mapping between shown and input positions. They also cover the plain text
 * reported through OnGetText and OnSetText. Some tests attach a MemoryEditWindow, whose ownership
 * passes to the control, to check colour and typed keys.
 */
#include <ctlkit/CXrNumericEdit.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ctlkit {
namespace {

// A locale like en-US with the settings the format examples use.
NumericLocale Plain() {
  // Grouping "3;0" groups digits by three throughout, and digits "0" means no fraction digits
  // unless set. Leading zero "1" shows the zero before the decimal symbol. negativeNumber "1"
  // selects nnfRSNO, which puts a plain '-' before the number.
  NumericLocale l;
  l.decimal = ".";
  l.thousand = ",";
  l.grouping = "3;0";
  l.digits = "0";
  l.leadingZero = "1";
  l.negativeNumber = "1";
  l.negativeSign = "-";
  return l;
}

// With two fraction digits and ',' as the decimal symbol, an empty value shows "0,00".
NumericLocale CommaDecimal() {
  NumericLocale l = Plain();
  l.decimal = ",";
  l.thousand = ".";
  l.digits = "2";
  return l;
}

// ---- negative layouts ----

struct FormatCase {
  const char* name;
  enumNNFDataType format;
  bool negative;
  const char* shown;
};

// Prefix and postfix are set off from the number by spaces. The layouts differ only in where the
// brackets or '-' go: round the number alone, or including the prefix, the postfix or both. A
// positive value ignores the layout entirely.
const FormatCase kFormats[] = {
    {"RSNSO", nnfRSNSO, true, "$ (1,234.50) EUR"}, {"SRNSO", nnfSRNSO, true, "($ 1,234.50) EUR"},
    {"SRNOS", nnfSRNOS, true, "($ 1,234.50 EUR)"}, {"RSNOS", nnfRSNOS, true, "$ (1,234.50 EUR)"},
    {"RSNO", nnfRSNO, true, "$ -1,234.50 EUR"},    {"SRNO", nnfSRNO, true, "-$ 1,234.50 EUR"},
    {"RNSO", nnfRNSO, true, "$ 1,234.50- EUR"},    {"RNOS", nnfRNOS, true, "$ 1,234.50 EUR-"},
    {"Positive", nnfRSNSO, false, "$ 1,234.50 EUR"},
};

class NegativeLayout : public testing::TestWithParam<FormatCase> {};

TEST_P(NegativeLayout, ShowsThePartsInOrder) {
  const auto& c = GetParam();
  CXrNumericEdit edit(Plain());
  edit.SetCountDigitsAfterDecimals(2);
  edit.SetPrefix("$");
  edit.SetPostfix("EUR");
  edit.SetNegativeNumberFormat(c.format);
  // The false second argument lets a leading '-' set the sign rather than count as a character.
  ASSERT_TRUE(edit.SetNumericInputData(c.negative ? "-1234.5" : "1234.5", false, true));
  EXPECT_EQ(edit.GetStringContents(), c.shown);
  EXPECT_EQ(edit.IsNegativeValue(), c.negative);
}

INSTANTIATE_TEST_SUITE_P(NumericEdit, NegativeLayout, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& i) { return std::string(i.param.name); });

TEST(NumericEditFormat, SymbolPairsFollowTheSymbolFormat) {
  CXrNumericEdit edit(Plain());
  edit.SetNegativeNumberFormat(nnfRSNSO);
  ASSERT_TRUE(edit.SetNumericInputData("-7", false, true));
  EXPECT_EQ(edit.GetStringContents(), "(7)");
  // Changing the symbol format re-formats the current value at once. An unknown symbol format
  // falls back to a '-' on both sides.
  edit.SetNegativeSymbolFormat(nsfBraces);
  EXPECT_EQ(edit.GetStringContents(), "{7}");
  edit.SetNegativeSymbolFormat(nsfBrackets);
  EXPECT_EQ(edit.GetStringContents(), "[7]");
  edit.SetNegativeSymbolFormat(static_cast<enumNSFDataType>(99));
  EXPECT_EQ(edit.GetStringContents(), "-7-");
}

TEST(NumericEditFormat, LayoutOutsideTheTableShowsNothingForANegativeValue) {
  CXrNumericEdit edit(Plain());
  // A layout value outside the table leaves a negative value with no text at all.
  edit.SetNegativeNumberFormat(static_cast<enumNNFDataType>(8));
  ASSERT_TRUE(edit.SetNumericInputData("-7", false, true));
  EXPECT_EQ(edit.GetStringContents(), "");
}

// ---- parsing ----

struct ParseCase {
  const char* name;
  int integerDigits;
  int fractionDigits;
  enumDDDFDataType digitsFormat;
  int grouping;
  const char* text;
  bool accepted;
  const char* shown;
};

// Limits cut rather than round: a 3-digit limit keeps "123" of "12345", and 1.239 keeps "1.23".
// Fixed width pads with zeros to five digits, and the padding is grouped too ("00,012"). -1 means
// no limit, and leading zeros are dropped. Refused text leaves the value at zero, shown with the
// set number of fraction digits.
const ParseCase kParses[] = {
    {"IntegerLimitDropsTheTail", 3, 0, dddfVariable, 3, "12345", true, "123"},
    {"FractionLimitDoesNotRound", -1, 2, dddfVariable, 3, "1.239", true, "1.23"},
    {"NoFractionDropsTheDecimalPart", -1, 0, dddfVariable, 3, "7.5", true, "7"},
    {"FixedWidthFillsWithZeros", 5, 0, dddfFixed, 0, "12", true, "00012"},
    {"FixedWidthIsGrouped", 5, 0, dddfFixed, 3, "12", true, "00,012"},
    {"SevenDigitsGrouped", -1, 0, dddfVariable, 3, "1234567", true, "1,234,567"},
    {"ThreeDigitsNoSeparator", -1, 0, dddfVariable, 3, "123", true, "123"},
    {"NoGrouping", -1, 0, dddfVariable, 0, "1234567", true, "1234567"},
    {"EmptyIsZero", -1, 0, dddfVariable, 3, "", true, "0"},
    {"ZeroIsZero", -1, 0, dddfVariable, 3, "0", true, "0"},
    {"LeadingZerosGo", -1, 2, dddfVariable, 3, "0012.5", true, "12.50"},
    {"LetterRefused", -1, 0, dddfVariable, 3, "12a", false, "0"},
    {"TwoDecimalSymbolsRefused", -1, 2, dddfVariable, 3, "1.2.3", false, "0.00"},
    {"SeparatorRefused", -1, 0, dddfVariable, 3, "1,234", false, "0"},
};

class NumericParse : public testing::TestWithParam<ParseCase> {};

TEST_P(NumericParse, KeepsWhatTheSettingsAllow) {
  const auto& c = GetParam();
  CXrNumericEdit edit(Plain());
  edit.SetCountDigitsDecimals(c.integerDigits);
  edit.SetCountDigitsAfterDecimals(c.fractionDigits);
  edit.SetDisplayDigitsDecimalsFormat(c.digitsFormat);
  edit.SetCountDigitGrouping(c.grouping);
  EXPECT_EQ(edit.SetNumericInputData(c.text, false, true), c.accepted);
  EXPECT_EQ(edit.GetStringContents(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(NumericEdit, NumericParse, testing::ValuesIn(kParses),
                         [](const testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.name); });

TEST(NumericEditParse, FixedWidthKeepsItsPromptsInTheValue) {
  CXrNumericEdit edit(Plain());
  edit.SetCountDigitsDecimals(5);
  edit.SetDisplayDigitsDecimalsFormat(dddfFixed);
  ASSERT_TRUE(edit.SetNumericInputData("12", false, true));
  // The stored input keeps '#' prompts where the display shows padding zeros.
  EXPECT_EQ(edit.GetNumericInputData(true), "###12");
}

TEST(NumericEditParse, RefusedTextKeepsValueAndSign) {
  CXrNumericEdit edit(Plain());
  ASSERT_TRUE(edit.SetNumericInputData("-42", false, true));
  // Refused text keeps both the old value and its sign.
  EXPECT_FALSE(edit.SetNumericInputData("9x", false, true));
  EXPECT_TRUE(edit.IsNegativeValue());
  EXPECT_EQ(edit.GetStringContents(), "-42");
  // With the sign kept, a '-' is a character like any other.
  EXPECT_FALSE(edit.SetNumericInputData("-5", true, true));
  EXPECT_EQ(edit.GetStringContents(), "-42");
  // A null text is refused.
  EXPECT_FALSE(edit.SetNumericInputData(nullptr, false, true));
}

TEST(NumericEditParse, NegativeZeroShowsPositiveInTheNegativeColour) {
  CXrNumericEdit edit(Plain());
  MemoryEditWindow* window = new MemoryEditWindow;
  // The control takes ownership of the window; the raw pointer is kept only to inspect it.
  edit.Attach(std::unique_ptr<EditWindow>(window));
  ASSERT_TRUE(edit.SetNumericInputData("-0", false, true));
  EXPECT_EQ(edit.GetStringContents(), "0");
  EXPECT_FALSE(edit.IsNegativeValue());
  // "-0" is shown and stored as a positive zero, yet the text still takes the negative colour.
  EXPECT_EQ(window->TextColor(), edit.GetNegativeColor());
}

TEST(NumericEditLocale, CommaDecimalLocale) {
  CXrNumericEdit edit(CommaDecimal());
  EXPECT_EQ(edit.GetStringContents(), "0,00");
  EXPECT_TRUE(edit.SetNumericInputData("0012,5", false, true));
  EXPECT_EQ(edit.GetStringContents(), "12,50");
  // In this locale '.' is the thousands separator, and separators are refused in input.
  EXPECT_FALSE(edit.SetNumericInputData("1.234", false, true));
  EXPECT_EQ(edit.GetStringContents(), "12,50");
  edit.SetNumericInputData("", false, true);
  edit.SetDisplayLeadingZero(dlzHide);
  // With leading zeros hidden, the emptied value shows only ",00".
  EXPECT_EQ(edit.GetStringContents(), ",00");
}

TEST(NumericEditLocale, NegativeNumberSettingChoosesTheLayout) {
  struct {
    const char* setting;
    enumNNFDataType format;
  } cases[] = {{"0", nnfRSNSO}, {"1", nnfRSNO}, {"2", nnfRSNO}, {"3", nnfRNSO}, {"4", nnfRNSO}, {"9", nnfSRNO}};
  for (const auto& c : cases) {
    NumericLocale l = Plain();
    l.negativeNumber = c.setting;
    CXrNumericEdit edit(l);
    EXPECT_EQ(edit.GetNegativeNumberFormat(), c.format) << c.setting;
  }
}

TEST(NumericEditLocale, NewDecimalSymbolKeepsTheValue) {
  CXrNumericEdit edit(Plain());
  edit.SetCountDigitsAfterDecimals(2);
  ASSERT_TRUE(edit.SetNumericInputData("12.5", false, true));
  edit.SetDecimalSymbol(',');
  EXPECT_EQ(edit.GetStringContents(), "12,50");
  EXPECT_EQ(edit.GetNumericInputData(false), "12,50");
  // The value still edits after the change.
  MemoryEditWindow* window = new MemoryEditWindow;
  edit.Attach(std::unique_ptr<EditWindow>(window));
  // The caret at 2 sits between "12" and ','. Typing '7' there inserts a digit into the integer
  // part, so the value still edits under the new symbol.
  window->SetSel(2, 2);
  edit.OnChar('7');
  EXPECT_EQ(edit.GetStringContents(), "127,50");
}

// ---- positions and reported texts ----

TEST(NumericEditPositions, MapsBetweenShownAndInputPositions) {
  CXrNumericEdit edit(Plain());
  edit.SetCountDigitsAfterDecimals(2);
  edit.SetPrefix("$");
  edit.SetPostfix("EUR");
  ASSERT_TRUE(edit.SetNumericInputData("1234.5", false, true));
  ASSERT_EQ(edit.GetStringContents(), "$ 1,234.50 EUR");
  // Input positions count only the 7 characters of "1234.50". LPtoRP maps them into "$ 1,234.50
  // EUR": input 0 lands at 2 after "$ ", and input 1 lands at 4, past the comma. The end, 7, and
  // anything beyond land at 10 before " EUR", and a negative input position gives 0.
  EXPECT_EQ(edit.LPtoRP(7), 10);  // before " EUR"
  EXPECT_EQ(edit.LPtoRP(99), 10);
  EXPECT_EQ(edit.LPtoRP(0), 2);
  EXPECT_EQ(edit.LPtoRP(1), 4);  // the separator is skipped
  EXPECT_EQ(edit.LPtoRP(-1), 0);
  // RPtoLP goes the other way. Shown 5 is the '3', input 2, and shown 14, the end, is input 7.
  // Past the end or below zero it returns -1 instead of clamping.
  EXPECT_EQ(edit.RPtoLP(0), 0);
  EXPECT_EQ(edit.RPtoLP(5), 2);
  EXPECT_EQ(edit.RPtoLP(14), 7);
  EXPECT_EQ(edit.RPtoLP(15), -1);
  EXPECT_EQ(edit.RPtoLP(-1), -1);
}

TEST(NumericEditText, ReportsThePlainValue) {
  CXrNumericEdit edit(Plain());
  edit.SetCountDigitsAfterDecimals(2);
  edit.SetNegativeNumberFormat(nnfRSNSO);
  ASSERT_TRUE(edit.SetNumericInputData("-1234.5", false, true));
  ASSERT_EQ(edit.GetStringContents(), "(1,234.50)");
  char buffer[32];
  // OnGetText reports the plain value, without brackets or grouping, and returns its length. A
  // 4-byte buffer keeps 3 characters plus the terminator.
  EXPECT_EQ(edit.OnGetText(sizeof buffer, buffer), 8);
  EXPECT_STREQ(buffer, "-1234.50");
  EXPECT_EQ(edit.OnGetText(4, buffer), 3);
  EXPECT_STREQ(buffer, "-12");
}

TEST(NumericEditText, LengthCountsTheAddedZero) {
  CXrNumericEdit edit(Plain());
  edit.SetCountDigitsAfterDecimals(2);
  edit.SetDisplayLeadingZero(dlzHide);
  ASSERT_TRUE(edit.SetNumericInputData(".5", false, true));
  ASSERT_EQ(edit.GetStringContents(), ".50");
  // The length counts the "0.50" that OnGetText reports, not the shown ".50".
  EXPECT_EQ(edit.OnGetTextLength(), 4);
  EXPECT_EQ(edit.PlainValue(), "0.50");
}

TEST(NumericEditText, SetTextParsesWithItsSign) {
  CXrNumericEdit edit(Plain());
  // Text set this way is parsed with its minus sign. Text that cannot be parsed still returns true
  // but leaves the value as it was.
  EXPECT_TRUE(edit.OnSetText("-1500"));
  EXPECT_EQ(edit.GetStringContents(), "-1,500");
  EXPECT_TRUE(edit.OnSetText("abc"));
  EXPECT_EQ(edit.GetStringContents(), "-1,500");
}

}  // namespace
}  // namespace ctlkit
