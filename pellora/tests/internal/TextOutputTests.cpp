/*
 * Prints single qcTextItem objects through qcPrinter onto a recording printer and compares the
 * logged drawing operations with the expected text runs, lines and boxes. Page sets up the printer
 * and a document with no margins. AddItem builds the item and lets each case adjust it through
 * Style. Print asks for the page count, clears the log and prints the chosen range.
 */
#include <gtest/gtest.h>

#include <string>

#include "RecordingPrinter.h"

namespace pellora {
namespace {

using testing::AddItem;
using testing::JoinedText;

// A page of 2000 by 2000 twips without margins: twenty characters of size 10
// to a line. Each case prints one item on the printer itself.
class Printing : public testing::RecordingPrinterTest {
 protected:
  platform::RecordingSurface* printer_ = nullptr;
  platform::com::ComPtr<qcPrinter> doc_;

  void Page(double width = 2000, double height = 2000) {
    printer_ = &UsePrinter(width, height);
    doc_ = platform::com::MakeObject<qcPrinter>();
    doc_->put_MarginLeft(0);
    doc_->put_MarginRight(0);
    doc_->put_MarginTop(0);
    doc_->put_MarginBottom(0);
  }
  // The log is cleared after get_Pages so anything drawn while counting pages stays out of the
  // result.
  std::string Print(std::int16_t from, std::int16_t to) {
    std::int16_t pages = 0;
    EXPECT_EQ(doc_->get_Pages(&pages), platform::com::S_OK);
    printer_->ClearLog();
    EXPECT_EQ(doc_->PrintDoc(from, to, nullptr, nullptr, nullptr), platform::com::S_OK);
    return JoinedText(printer_->Log());
  }
};

enum class Style { None, Bold, Justify, Centre, Right, Centimetres, UnderlineAll, Underline, Border, EmptyBorder };

struct OutputCase {
  const char* name;
  const char* text;
  Style style;
  double pageWidth;
  const char* log;  // between "Page 1" and the new page that ends it
};

// Consecutive text with the same font, size and colour is one run: "abcd" is one run because
// #00FF00, #00ff00 and 65280 are the same colour and RED is ignored. A closing tag goes back to
// the item's own setting, not to the tag before it: </b> ends bold on a bold item and </FONT>
// returns to Arial.
const OutputCase kOutputs[] = {
    {"BoldOffEvenOnABoldItem", "<b>bold</b> plain", Style::Bold, 2000,
     "Text 0,0 \"bold\" Arial 10 bold #000000\n"
     "Text 440,0 \" plain\" Arial 10 #000000\n"},
    {"FontOffGoesBackToTheItemsFont", "<FONT=Arial>A<font=Courier New>b</FONT>c", Style::None, 2000,
     "Text 0,0 \"A\" ARIAL 10 #000000\n"
     "Text 100,0 \"b\" COURIER NEW 10 #000000\n"
     "Text 200,0 \"c\" Arial 10 #000000\n"},
    {"ColourFormsAgreeAndABadOneIsIgnored", "<COLOR=#00FF00>a<color=#00ff00>b<COLOR=65280>c<COLOR=RED>d</COLOR>e",
     Style::None, 2000,
     "Text 0,0 \"abcd\" Arial 10 #00FF00\n"
     "Text 400,0 \"e\" Arial 10 #000000\n"},
    {"CentreSpelledEitherWay", "<ALIGN=centre>ab<ALIGN=CENTER>", Style::None, 2000,
     "Text 900,0 \"ab\" Arial 10 #000000\n"},
    {"UnknownAlignmentChangesNothing", "<ALIGN=middle>ab", Style::None, 2000,
     "Text 0,0 \"ab\" Arial 10 #000000\n"},
    {"NonTagsPrintAsWritten", "<X><AB></X><>< B><BOLD>", Style::None, 1000,
     "Text 0,0 \"<X><AB></X\" Arial 10 #000000\n"
     "Text 0,240 \"><>< \" Arial 10 #000000\n"
     "Text 0,480 \"B><BOLD>\" Arial 10 #000000\n"},
    {"UnclosedTag", "a<b", Style::None, 2000, "Text 0,0 \"a<b\" Arial 10 #000000\n"},
    {"LineFeed", "a\nb", Style::None, 2000,
     "Text 0,0 \"a\" Arial 10 #000000\nText 0,240 \"b\" Arial 10 #000000\n"},
    {"CarriageReturnLineFeed", "a\r\nb", Style::None, 2000,
     "Text 0,0 \"a\" Arial 10 #000000\nText 0,240 \"b\" Arial 10 #000000\n"},
    {"CarriageReturn", "a\rb", Style::None, 2000,
     "Text 0,0 \"a\" Arial 10 #000000\nText 0,240 \"b\" Arial 10 #000000\n"},
    {"BreaksAtTheLastBlank", "aaa bbb ccc ddd eee", Style::None, 1000,
     "Text 0,0 \"aaa bbb \" Arial 10 #000000\n"
     "Text 0,240 \"ccc ddd eee\" Arial 10 #000000\n"},
    {"HyphenStaysOnTheFirstLine", "aaaaaaaaa-bb", Style::None, 1000,
     "Text 0,0 \"aaaaaaaaa-\" Arial 10 #000000\n"
     "Text 0,240 \"bb\" Arial 10 #000000\n"},
    {"HyphenThatDoesNotFitMovesWithItsWord", "xx aaaaaaa-bb", Style::None, 1000,
     "Text 0,0 \"xx \" Arial 10 #000000\n"
     "Text 0,240 \"aaaaaaa-bb\" Arial 10 #000000\n"},
    {"LongWordSplit", "abcdefghijklmn", Style::None, 1000,
     "Text 0,0 \"abcdefghij\" Arial 10 #000000\n"
     "Text 0,240 \"klmn\" Arial 10 #000000\n"},
    {"LastCharacterPastTheLine", "abcdefghijk", Style::None, 1000,
     "Text 0,0 \"abcdefghijk\" Arial 10 #000000\n"},
    {"JustifyOnTheBlanks", "aa bb cc dd ee ff gg", Style::Justify, 1000,
     "Text 0,0 \"aa \" Arial 10 #000000\n"
     "Text 350,0 \"bb \" Arial 10 #000000\n"
     "Text 700,0 \"cc \" Arial 10 #000000\n"
     "Text 0,240 \"dd ee ff gg\" Arial 10 #000000\n"},
    {"JustifySpreadOverAllCharacters", "a b cdefghijkl", Style::Justify, 1000,
     "Text 0,0 \"a\" Arial 10 #000000\n"
     "Text 250,0 \" \" Arial 10 #000000\n"
     "Text 800,0 \"b\" Arial 10 #000000\n"
     "Text 1050,0 \" \" Arial 10 #000000\n"
     "Text 0,240 \"cdefghijkl\" Arial 10 #000000\n"},
    {"JustifyLineBeforeALineFeedFlushLeft", "aa bb\ncc", Style::Justify, 1000,
     "Text 0,0 \"aa bb\" Arial 10 #000000\n"
     "Text 0,240 \"cc\" Arial 10 #000000\n"},
    {"LabelLeftValueRightOnOneLine", "Label<FORCE><ALIGN=RIGHT>Value", Style::None, 2000,
     "Text 0,0 \"Label\" Arial 10 #000000\n"
     "Text 1500,0 \"Value\" Arial 10 #000000\n"},
    {"IndentTagInCentimetres", "a<LINDENT=3>b", Style::Centimetres, 4000,
     "Text 0,0 \"a\" Arial 10 #000000\n"
     "Text 1701,0 \"b\" Arial 10 #000000\n"},
    {"CentreIgnoresTheLeftIndent", "<LINDENT=1000>ab", Style::Centre, 2000,
     "Text 400,0 \"ab\" Arial 10 #000000\n"},
    {"RightIgnoresTheRightIndent", "<RINDENT=500>ab", Style::Right, 2000,
     "Text 1800,0 \"ab\" Arial 10 #000000\n"},
    {"UnderlineEveryLine", "ab\ncd", Style::UnderlineAll, 2000,
     "Text 0,0 \"ab\" Arial 10 #000000\n"
     "Line 0,240 2000,240 #0000FF w1\n"
     "Text 0,240 \"cd\" Arial 10 #000000\n"
     "Line 0,480 2000,480 #0000FF w1\n"},
    {"UnderlineTheBox", "ab\ncd", Style::Underline, 2000,
     "Text 0,0 \"ab\" Arial 10 #000000\n"
     "Text 0,240 \"cd\" Arial 10 #000000\n"
     "Line 0,480 2000,480 #0000FF w2\n"},
    {"BorderAndShadingBelowTheSpaceAbove", "ab", Style::Border, 2000,
     "FilledBox -90,100 2000,340 #C0C0C0 w1\n"
     "Box -90,100 2000,340 #0000FF w3\n"
     "Text 0,100 \"ab\" Arial 10 #000000\n"},
    {"NoBorderWithoutLineOrShading", "ab", Style::EmptyBorder, 2000, "Text 0,0 \"ab\" Arial 10 #000000\n"},
};

class Outputs : public Printing, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(Outputs, DrawingOperations) {
  const OutputCase& c = GetParam();
  // At a width of 1000 a line holds ten characters. "aaa bbb ccc ddd eee" breaks at the blank
  // after "bbb", and the remaining eleven characters stay on one line because the last one past
  // the line is dropped.
  Page(c.pageWidth, 2000);
  // Alignment places a run within the whole line and ignores the opposing indent. Centring "ab"
  // (200 wide) under a left indent of 1000 gives (2000 − 1000 − 200) / 2 = 400. Right alignment
  // puts it at 2000 − 200 = 1800 despite RINDENT=500. Justify spreads the 100 spare twips of "aa
  // bb cc " over its two gaps, 50 each.
  AddItem(*doc_, c.text, [&](qcTextItem& item) {
    switch (c.style) {
      case Style::Bold: item.FontBold = true; break;
      case Style::Justify: item.Alignment = eJustify; break;
      case Style::Centre: item.Alignment = eCentre; break;
      case Style::Right: item.Alignment = eRight; break;
      // In centimetres LINDENT=3 becomes 3 × 1440 / 2.54, about 1701 twips.
      case Style::Centimetres: item.ScaleMode = eCentimetre; break;
      // UnderlineAll draws a rule under each line, Underline one rule under the whole box with its
      // value as the width.
      case Style::UnderlineAll: item.UnderlineAll = 1; item.BorderColor = 255; break;
      case Style::Underline: item.Underline = 2; item.BorderColor = 255; break;
      // A Top of 100 moves both the text and the shaded box down; the shading is filled before the
      // border is drawn.
      case Style::Border:
        item.ShowBorder = true;
        item.BorderLine = 3;
        item.BorderShading = 0xC0C0C0;
        item.BorderColor = 255;
        item.Top = 100;
        break;
      case Style::EmptyBorder: item.ShowBorder = true; break;
      case Style::None: break;
    }
  });
  EXPECT_EQ(Print(1, 1), std::string("Page 1\n") + c.log + "Page 2\nEndDoc\n");
}

INSTANTIATE_TEST_SUITE_P(Texts, Outputs, ::testing::ValuesIn(kOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellora
