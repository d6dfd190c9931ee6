/*
 * Drives CXrNumericEdit through its key, mouse and clipboard handlers against an in-memory edit
 * window and checks the shown text, caret and selection. The fixture attaches a MemoryEditWindow
 * that the edit owns and keeps a raw pointer to it for inspection. The locale uses '.' for
 * decimals, ',' to group by three and '-' as the sign. Clipboard traffic goes through TestEdit's
 * string, so copy, cut and paste are checked by reading or setting that string.
 */
#include <ctlkit/CXrNumericEdit.h>

#include <gtest/gtest.h>

#include <string>

namespace ctlkit {
namespace {

// With this locale a fresh edit shows "0", and tests that need decimal places set them with
// SetCountDigitsAfterDecimals.
NumericLocale Plain() {
  NumericLocale l;
  l.decimal = ".";
  l.thousand = ",";
  l.grouping = "3";
  l.digits = "0";
  l.leadingZero = "1";
  l.negativeNumber = "1";
  l.negativeSign = "-";
  return l;
}

// An edit whose clipboard is a plain text of its own.
class TestEdit : public CXrNumericEdit {
 public:
  TestEdit() : CXrNumericEdit(Plain()) {}
  std::string clipboard;

 protected:
  // These overrides take the place of the clipboard access in CXrNumericEdit, so copy and cut fill
  // clipboard and paste reads from it.
  void SetClipboardData(const std::string& text) override { clipboard = text; }
  std::string GetClipboardData() override { return clipboard; }
};

class NumericEditing : public testing::Test {
 protected:
  NumericEditing() {
    // The unique_ptr hands ownership to edit, and window stays a non-owning pointer that is valid
    // only as long as edit holds the window.
    window = new MemoryEditWindow;
    edit.Attach(std::unique_ptr<EditWindow>(window));
  }
  // Value fails the test at once if SetNumericInputData refuses the text.
  void Value(const char* text) { ASSERT_TRUE(edit.SetNumericInputData(text, false, true)); }
  // Caret and selection positions are screen positions in the shown text, counting separators,
  // prefix and postfix.
  void Caret(int pos) { window->SetSel(pos, pos); }
  void Select(int start, int end) { window->SetSel(start, end); }
  void Type(const std::string& keys) {
    // Each byte goes through unsigned char so that codes above 127 are not sign-extended into
    // negative values.
    for (char c : keys) edit.OnChar(static_cast<unsigned char>(c));
  }
  std::string Shown() const { return window->Text(); }
  int CaretAt() const { return window->CaretPos(); }

  TestEdit edit;
  MemoryEditWindow* window;
};

// The first digit replaces the prompt "0" instead of going in front of it, and later digits are
// inserted.
TEST_F(NumericEditing, DigitOverwritesThePromptThenInserts) {
  ASSERT_EQ(Shown(), "0");
  Caret(0);
  Type("5");
  EXPECT_EQ(Shown(), "5");
  EXPECT_EQ(CaretAt(), 1);
  Type("7");
  EXPECT_EQ(Shown(), "57");
}

// With three integer digits allowed, inserting 4 in front of 123 pushes the last digit out, giving
// 412.
TEST_F(NumericEditing, InsertInFrontKeepsTheIntegerLimit) {
  edit.SetCountDigitsDecimals(3);
  Value("123");
  Caret(0);
  Type("4");
  EXPECT_EQ(Shown(), "412");
}

// In overwrite mode a digit typed after the last digit is dropped and the caret stays at 2, while
// at position 0 the digit replaces the 1.
TEST_F(NumericEditing, OverwriteAfterTheLastDigitWritesNothing) {
  Value("12");
  edit.OnKeyDown(VK_INSERT);
  ASSERT_FALSE(edit.IsInsertMode());
  Caret(2);
  Type("9");
  EXPECT_EQ(Shown(), "12");
  EXPECT_EQ(CaretAt(), 2);
  Caret(0);
  Type("9");
  EXPECT_EQ(Shown(), "92");
}

TEST_F(NumericEditing, DigitsInsertIntoGroupedValue) {
  Value("1234");
  // The new digit regroups the value to "12,345", and the caret ends at 6, behind the 5.
  Caret(5);  // after "1,234"
  Type("5");
  EXPECT_EQ(Shown(), "12,345");
  EXPECT_EQ(CaretAt(), 6);
}

TEST_F(NumericEditing, BackspaceBehindTheDecimalSymbolOnlyMovesTheCaret) {
  edit.SetCountDigitsAfterDecimals(2);
  Value("1.5");
  Caret(2);  // "1.|50"
  // Char 8 is backspace. Right behind the decimal symbol it only moves the caret in front of the
  // symbol, and Delete on the symbol changes nothing either.
  edit.OnChar(8);
  EXPECT_EQ(Shown(), "1.50");
  EXPECT_EQ(CaretAt(), 1);
  edit.OnKeyDown(VK_DELETE);  // on the decimal symbol
  EXPECT_EQ(Shown(), "1.50");
}

TEST_F(NumericEditing, BackspaceDeletesTheDigitBefore) {
  Value("1234");
  Caret(5);
  edit.OnChar(8);
  EXPECT_EQ(Shown(), "123");
  EXPECT_EQ(CaretAt(), 3);
}

// Fixed format pads the value to five integer digits, so deleting the last 3 of 00123 shifts the
// rest right and refills with a zero, giving 00012.
TEST_F(NumericEditing, BackspaceOnFixedWidthRefillsWithZeros) {
  edit.SetCountDigitsDecimals(5);
  edit.SetCountDigitGrouping(0);
  edit.SetDisplayDigitsDecimalsFormat(dddfFixed);
  Value("123");
  ASSERT_EQ(Shown(), "00123");
  Caret(5);
  edit.OnChar(8);
  EXPECT_EQ(Shown(), "00012");
}

// Minus on zero stores a sign that shows only as the negative colour until a nonzero digit
// appears, and plus removes it again.
TEST_F(NumericEditing, MinusFlipsTheSignOfZeroWithoutShowingIt) {
  Caret(0);
  Type("-");
  EXPECT_EQ(Shown(), "0");
  EXPECT_EQ(window->TextColor(), edit.GetNegativeColor());
  Type("5");
  EXPECT_EQ(Shown(), "-5");
  Type("+");
  EXPECT_EQ(Shown(), "5");
}

TEST_F(NumericEditing, PointJumpsBehindTheDecimalSymbol) {
  edit.SetCountDigitsAfterDecimals(2);
  Value("12.5");
  Caret(0);
  // The point moves the caret to screen position 3, just behind the decimal symbol in "12.50", and
  // the next digit overwrites the first decimal.
  Type(".");
  EXPECT_EQ(CaretAt(), 3);
  Type("7");
  EXPECT_EQ(Shown(), "12.75");
}

TEST_F(NumericEditing, OtherCharactersAreSwallowed) {
  Value("12");
  Caret(1);
  // A letter, a space and the thousands symbol are all ignored.
  Type("a ,");
  EXPECT_EQ(Shown(), "12");
}

TEST_F(NumericEditing, TypingOverASelectionReplacesIt) {
  Value("123456");
  // Replacing 2, 3 and 4 with 9 leaves 1956, which is regrouped as 1,956.
  Select(1, 5);  // "1[23,4]56": input positions 1 to 4
  Type("9");
  EXPECT_EQ(Shown(), "1,956");
}

TEST_F(NumericEditing, ReadOnlyWindowLeavesKeysToTheControl) {
  Value("12");
  // A read-only window ignores typed digits, and OnKeyDown returns false for Delete.
  window->SetReadOnly(true);
  Caret(0);
  Type("9");
  EXPECT_EQ(Shown(), "12");
  EXPECT_FALSE(edit.OnKeyDown(VK_DELETE));
}

// start and end are the screen selection before clip is pasted, and shown is the text expected
// afterwards.
struct PasteCase {
  const char* name;
  const char* value;
  int start, end;
  const char* clip;
  const char* shown;
};

// A paste over the whole value takes the pasted sign, a paste between digits keeps the existing
// sign, and non-numeric or empty text leaves the value unchanged.
const PasteCase kPastes[] = {
    {"NonNumericChangesNothing", "1234", 0, 5, "12a", "1,234"},
    {"OverTheWholeValueTakesItsSign", "12", 0, 2, "-5", "-5"},
    {"BetweenDigitsKeepsTheSign", "-12", 2, 2, "5", "-152"},
    {"IntoTheMiddle", "1234", 1, 1, "99", "199,234"},
    {"EmptyClipboardDoesNothing", "77", 0, 2, "", "77"},
};

class NumericPaste : public NumericEditing, public testing::WithParamInterface<PasteCase> {};

TEST_P(NumericPaste, ParsesTheResult) {
  const auto& c = GetParam();
  Value(c.value);
  Select(c.start, c.end);
  edit.clipboard = c.clip;
  // OnPaste returns 0 in every case, whether the pasted text is taken or not.
  EXPECT_EQ(edit.OnPaste(), 0);
  EXPECT_EQ(Shown(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(NumericEdit, NumericPaste, testing::ValuesIn(kPastes),
                         [](const testing::TestParamInfo<PasteCase>& i) { return std::string(i.param.name); });

TEST_F(NumericEditing, CopyTakesDigitsWithoutSeparatorsOrSign) {
  Value("-1234");
  // Copy drops the thousands symbol and the sign, and cutting "1," takes only the digit 1 and
  // leaves -234.
  Select(1, 6);  // "1,234" of "-1,234"
  edit.OnCopy();
  EXPECT_EQ(edit.clipboard, "1234");
  Select(1, 3);  // "1,"
  edit.OnCut();
  EXPECT_EQ(edit.clipboard, "1");
  EXPECT_EQ(Shown(), "-234");
}

TEST_F(NumericEditing, SelectAllAndDoubleClickSelectTheNumberOnly) {
  edit.SetCountDigitsAfterDecimals(2);
  edit.SetPrefix("$");
  edit.SetPostfix("EUR");
  Value("1234.5");
  ASSERT_EQ(Shown(), "$ 1,234.50 EUR");
  // Select-all returns true and is narrowed to the number, without the prefix, the postfix or the
  // spaces around them. A double click selects the same range.
  EXPECT_TRUE(edit.OnSetSel(0, -1));
  int s, e;
  window->GetSel(s, e);
  EXPECT_EQ(Shown().substr(s, e - s), "1,234.50");
  window->SetSel(0, 0);
  edit.OnLButtonDblClk();
  window->GetSel(s, e);
  EXPECT_EQ(Shown().substr(s, e - s), "1,234.50");
}

TEST_F(NumericEditing, CaretKeysStepOverSeparators) {
  Value("1234");
  Caret(0);
  // From 0, Right skips the separator at 1 and lands at 2, End goes to 5 behind the last digit,
  // and End with true as its second argument selects from 0 to 5.
  edit.OnKeyDown(VK_RIGHT);
  EXPECT_EQ(CaretAt(), 2);  // past the ',' onto the next digit
  edit.OnKeyDown(VK_END);
  EXPECT_EQ(CaretAt(), 5);
  edit.OnKeyDown(VK_LEFT);
  EXPECT_EQ(CaretAt(), 4);
  edit.OnKeyDown(VK_HOME);
  EXPECT_EQ(CaretAt(), 0);
  edit.OnKeyDown(VK_END, true);
  int s, e;
  window->GetSel(s, e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 5);
}

TEST_F(NumericEditing, AutoTabMovesTheFocusAtTheEnd) {
  edit.SetAutoTab(true);
  window->SetNextTabStop(true);
  Value("12");
  Caret(1);
  // With auto-tab on and another tab stop present, Right from the caret in front of the last digit
  // moves the focus once and leaves the caret at 1.
  edit.OnKeyDown(VK_RIGHT);
  EXPECT_EQ(window->FocusMoves(), 1);
  EXPECT_EQ(CaretAt(), 1);
  // Without another tab stop nothing moves.
  window->SetNextTabStop(false);
  window->SetFocus(true);
  edit.OnKeyDown(VK_RIGHT);
  EXPECT_EQ(window->FocusMoves(), 1);
}

TEST_F(NumericEditing, MouseDragSelectsOnInputPositions) {
  Value("123456");
  edit.OnLButtonDown(0);
  // Dragging onto the separator at screen position 3 of "123,456" snaps the selection end to 4,
  // and after the button is released, mouse movement no longer extends the selection.
  edit.OnMouseMove(true, 3);  // on the separator of "123,456"
  int s, e;
  window->GetSel(s, e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 4);
  edit.OnLButtonUp();
  edit.OnMouseMove(true, 7);
  window->GetSel(s, e);
  EXPECT_EQ(e, 4);
}

}  // namespace
}  // namespace ctlkit
