// What only the component's own objects answer: the layout flag each member
// leaves, the page metrics of each document, field replacement and colours.

#include <functional>
#include <regex>

#include "../PelloraFixture.h"
#include "modDeclare.h"
#include "qcPrinter.h"

namespace pellora::testing {
namespace {

using namespace platform::com;

ComPtr<qcPrinter> Document() { return MakeObject<qcPrinter>(); }

// Adds one body item, the text "x" in Arial 10 under `key`, and returns the HRESULT so callers can
// check whether the add was refused.
HRESULT Add(qcPrinter& doc, const char* key) {
  Bstr text("x"), font("Arial"), k(key);
  // AddText takes the key by address; `k` owns the string and outlives the call.
  BSTR kb = k.Get();
  VARIANT_BOOL added = 0;
  return doc.AddText(text.Get(), font.Get(), 10, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &kb,
                     &added);
}

// One row of the document table: `act` runs on a new document and `stale` is the LayoutStale value
// expected afterwards.
struct DocumentStaleCase {
  const char* name;
  std::function<void(qcPrinter&)> act;
  bool stale;
};

// Writing a value the document already holds (top margin 1440, its own page size, portrait) is
// expected to leave the flag clear, while a different value sets it. Scale mode, header and footer
// switches, copies, application name and print options are expected never to set it.
const DocumentStaleCase kDocumentCases[] = {
    {"SameMarginAgain", [](qcPrinter& d) { d.put_MarginTop(1440); }, false},
    {"NewMargin", [](qcPrinter& d) { d.put_MarginBottom(720); }, true},
    {"ScaleMode", [](qcPrinter& d) { d.put_ScaleMode(eCentimetre); }, false},
    {"SetHeaderOn", [](qcPrinter& d) { d.put_SetHeader(Standard_hf, VARIANT_TRUE); }, false},
    {"SetFooterOn", [](qcPrinter& d) { d.put_SetFooter(FirstPage_hf, VARIANT_TRUE); }, false},
    {"CopiesAppNameOptions",
     [](qcPrinter& d) {
       std::int16_t c = 3;
       Bstr a("App");
       d.put_Copies(&c);
       d.put_AppName(a.Get());
       d.put_PrintOptions(ShowPrinter_po);
     },
     false},
    {"SamePageSize", [](qcPrinter& d) { d.put_PageSize(d.PageSize); }, false},
    {"OtherPageSize", [](qcPrinter& d) { d.put_PageSize(eA3size); }, true},
    {"AddText", [](qcPrinter& d) { Add(d, "k"); }, true},
    {"RemoveMissingItem",
     [](qcPrinter& d) {
       // Removing a key that holds no item is expected to change nothing; `r` is only an
       // out-parameter here.
       Variant key = Variant::Text("none");
       VARIANT_BOOL r;
       d.RemoveItem(&key, &r);
     },
     false},
    {"ResetItems", [](qcPrinter& d) { d.ResetItems(); }, true},
    {"HeaderCopy", [](qcPrinter& d) { d.HeaderCopy(FirstPage_hf, LastPage_hf); }, true},
    {"FooterPut", [](qcPrinter& d) { d.put_Footer(OddPage_hf, &d.HeaderItem(EvenPage_hf)); }, true},
    {"OrientationApplied", [](qcPrinter& d) { d.put_Orientation(qLandscape); }, true},
    {"SameOrientation", [](qcPrinter& d) { d.put_Orientation(qPortrait); }, false},
    {"TextItemPut",
     [](qcPrinter& d) {
       // Replacing the whole item collection, even with an empty one, is expected to mark the
       // layout.
       auto col = MakeObject<qcTextItemCol>();
       d.put_TextItem(col.Get());
     },
     true},
    {"HeaderTextThroughItsItem",
     [](qcPrinter& d) {
       // Changes made through a header item reach its document: text marks the layout, a colour
       // does not.
       Bstr t("Head");
       d.HeaderItem(Standard_hf).put_Text(t.Get());
     },
     true},
    {"HeaderColourThroughItsItem", [](qcPrinter& d) { d.HeaderItem(Standard_hf).put_FontColor(255); }, false},
};

class DocumentLayoutFlag : public PelloraTest, public ::testing::WithParamInterface<DocumentStaleCase> {};

// The flag is asserted clear first, so the expectation measures only what `act` did.
TEST_P(DocumentLayoutFlag, OnlyLayoutChangingMembersMarkIt) {
  ComPtr<qcPrinter> doc = Document();
  ASSERT_FALSE(doc->Metrics().LayoutStale);
  GetParam().act(*doc);
  EXPECT_EQ(doc->Metrics().LayoutStale, GetParam().stale);
}

INSTANTIATE_TEST_SUITE_P(Pellora, DocumentLayoutFlag, ::testing::ValuesIn(kDocumentCases),
                         CaseName<DocumentStaleCase>);

class PelloraModuleState : public PelloraTest {};

// get_Pages is called before the flag is read because counting pages is expected to leave it
// clear. A second key that differs only in case is expected to be refused with 457 and to leave
// the flag untouched. Removing by position 1, the one item added, is expected to set it.
TEST_F(PelloraModuleState, RefusedAddsAndRemovalsLeaveTheLayoutFlag) {
  ComPtr<qcPrinter> doc = Document();
  ASSERT_EQ(Add(*doc, "k"), S_OK);
  std::int16_t pages = 0;
  ASSERT_EQ(doc->get_Pages(&pages), S_OK);
  ASSERT_FALSE(doc->Metrics().LayoutStale);
  EXPECT_EQ(Add(*doc, "K"), RuntimeError(457));
  EXPECT_FALSE(doc->Metrics().LayoutStale);
  Variant position = Variant::I4(1);
  VARIANT_BOOL removed = 0;
  ASSERT_EQ(doc->RemoveItem(&position, &removed), S_OK);
  EXPECT_TRUE(doc->Metrics().LayoutStale);
}

struct ItemStaleCase {
  const char* name;
  std::function<void(qcTextItem&)> act;
  bool stale;
};

// Position, alignment, colour, scale mode, borders and underline decoration are expected to leave
// the layout alone. Anything that changes the item's text, font, indents, height, spacing, page
// breaks or absolute placement is expected to mark it.
const ItemStaleCase kItemCases[] = {
    {"Left", [](qcTextItem& i) { i.put_Left(5); }, false},
    {"AbsPage", [](qcTextItem& i) { i.put_AbsPage(2); }, true},
    {"Alignment", [](qcTextItem& i) { i.put_Alignment(eJustify); }, false},
    {"FontColor", [](qcTextItem& i) { i.put_FontColor(255); }, false},
    {"ScaleMode", [](qcTextItem& i) { i.put_ScaleMode(eInch); }, false},
    {"Border", [](qcTextItem& i) { i.put_ShowBorder(-1); i.put_BorderLine(2); i.put_BorderColor(3); i.put_BorderShading(4); }, false},
    {"Underlines", [](qcTextItem& i) { i.put_Underline(1); i.put_UnderlineAll(1); }, false},
    {"Text", [](qcTextItem& i) { Bstr t("t"); i.put_Text(t.Get()); }, true},
    {"FontName", [](qcTextItem& i) { Bstr f("Arial"); i.put_FontName(f.Get()); }, true},
    {"FontSize", [](qcTextItem& i) { i.put_FontSize(12); }, true},
    {"FontBold", [](qcTextItem& i) { i.put_FontBold(-1); }, true},
    {"FontItalic", [](qcTextItem& i) { i.put_FontItalic(-1); }, true},
    {"FontUnderline", [](qcTextItem& i) { i.put_FontUnderline(-1); }, true},
    {"IndentLeft", [](qcTextItem& i) { i.put_IndentLeft(1); }, true},
    {"IndentRight", [](qcTextItem& i) { i.put_IndentRight(1); }, true},
    {"Top", [](qcTextItem& i) { i.put_Top(1); }, true},
    {"MaxHeight", [](qcTextItem& i) { i.put_MaxHeight(1); }, true},
    {"LineSpacing", [](qcTextItem& i) { i.put_LineSpacing(1); }, true},
    {"NewPage", [](qcTextItem& i) { i.put_NewPage(Before_np); }, true},
    {"Absolute", [](qcTextItem& i) { i.put_Absolute(-1); }, true},
};

class ItemLayoutFlag : public PelloraTest, public ::testing::WithParamInterface<ItemStaleCase> {};

TEST_P(ItemLayoutFlag, MarksTheFlagOfTheDocumentThatHoldsIt) {
  ComPtr<qcPrinter> doc = Document();
  ComPtr<qcTextItem> item = MakeObject<qcTextItem>();
  item->put_ScaleMode(eTwip);
  // The extra reference is the one handed to the document, so `item` keeps its own and can still
  // act on the item after adding.
  _qcTextItem* raw = item.Get();
  raw->AddRef();
  VARIANT_BOOL added = 0;
  ASSERT_EQ(doc->AddItem(&raw, nullptr, &added), S_OK);
  std::int16_t pages = 0;
  // Counting pages clears the flag, so a set flag afterwards can come only from the item's change.
  ASSERT_EQ(doc->get_Pages(&pages), S_OK);
  ASSERT_FALSE(doc->Metrics().LayoutStale);
  GetParam().act(*item);
  EXPECT_EQ(doc->Metrics().LayoutStale, GetParam().stale);
}

INSTANTIATE_TEST_SUITE_P(Pellora, ItemLayoutFlag, ::testing::ValuesIn(kItemCases), CaseName<ItemStaleCase>);

// Margins set on one document must not leak into another created later.
TEST_F(PelloraModuleState, EachDocumentKeepsItsOwnPageMetrics) {
  ComPtr<qcPrinter> first = Document();
  ASSERT_EQ(first->put_MarginLeft(720), S_OK);
  ASSERT_EQ(Add(*first, "a"), S_OK);
  ComPtr<qcPrinter> second = Document();
  ASSERT_EQ(second->put_MarginLeft(2880), S_OK);

  EXPECT_EQ(first->Metrics().MarginLeftTwips, 720);
  EXPECT_TRUE(first->Metrics().LayoutStale);
  EXPECT_EQ(second->Metrics().MarginLeftTwips, 2880);
  EXPECT_EQ(first->Metrics().PageWidth, kOfficeWidth);
  EXPECT_EQ(first->Metrics().AreaWidth, kOfficeWidth - 1440 - 1440);
  // The items measure against their own document's margins.
  EXPECT_EQ(&first->TextItems().ItemAt(1).Metrics(), &first->Metrics());
  // Comparing addresses shows that each item measures against its own document's metrics object,
  // whether it is a body item or a header item.
  EXPECT_EQ(&second->HeaderItem(Standard_hf).Metrics(), &second->Metrics());
}

struct FieldCase {
  const char* name;
  const char* text;
  std::int16_t page, total;
  const char* appName;
  const char* expected;
};

// Only lower-case field names are replaced, and every occurrence is replaced. An empty application
// name removes its field, and a negative page number prints with its sign. The application name is
// replaced last, so a value holding "#pagetotal#" stays as written instead of being expanded
// again.
const FieldCase kFields[] = {
    {"PageNumberTwiceAndTotal", "Page #pagenumber# of #pagetotal# (#pagenumber#)", 3, 7, "", "Page 3 of 7 (3)"},
    {"OtherCapitalsStay", "#PageNumber# #PAGETOTAL#", 3, 7, "", "#PageNumber# #PAGETOTAL#"},
    {"EmptyAppNameRemovesTheField", "[#appname#]", 1, 1, "", "[]"},
    {"NegativePage", "#pagenumber#", -2, 1, "", "-2"},
    {"AppNameIsReplacedLast", "#appname#", 1, 9, "#pagetotal#", "#pagetotal#"},
    {"PageTotalHoldingNothingMore", "#pagetotal##appname#", 12, 34, "Kavrin", "34Kavrin"},
};

class FieldReplacement : public PelloraTest, public ::testing::WithParamInterface<FieldCase> {};

// ReplaceFields writes its result to FieldText and must leave Text as it was, so the same item can
// be filled again for another page.
TEST_P(FieldReplacement, FillsTheFieldTextAndLeavesTheText) {
  ComPtr<qcTextItem> item = MakeObject<qcTextItem>();
  item->Text = GetParam().text;
  item->ReplaceFields(GetParam().page, GetParam().total, GetParam().appName);
  EXPECT_EQ(item->FieldText, GetParam().expected);
  EXPECT_EQ(item->Text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Pellora, FieldReplacement, ::testing::ValuesIn(kFields), CaseName<FieldCase>);

// The clock's values vary between runs, so only their shape is checked. The short time must be two
// digits, a separator and two digits. Each other part must be non-empty and free of "|" and "#",
// which shows that no field was left unreplaced.
TEST_F(PelloraModuleState, TimeFieldsUseTheClock) {
  ComPtr<qcTextItem> item = MakeObject<qcTextItem>();
  item->Text = "#shorttime#|#longtime#|#shortdate#|#longdate#";
  item->ReplaceFields(1, 1, "");
  EXPECT_TRUE(std::regex_match(item->FieldText, std::regex(R"(\d\d\D\d\d\|[^|#]+\|[^|#]+\|[^|#]+)")))
      << item->FieldText;
}

struct ColourCase {
  const char* name;
  const char* text;
  std::int32_t colour;
};

// "#RRGGBB" is read as R + G*256 + B*65536, so "#102030" gives 16 + 8192 + 3145728 = 3153936.
// Lower-case hex digits are accepted. Anything without the hash, with other than six digits, or
// with a non-hex digit gives 0.
const ColourCase kColours[] = {
    {"Red", "#FF0000", 255},          {"GreenInLowerCase", "#00ff00", 65280},
    {"Blue", "#0000FF", 16711680},    {"Mixed", "#102030", 0x10 + 0x20 * 256 + 0x30 * 65536},
    {"NoHash", "FF0000", 0},          {"FiveDigits", "#FF000", 0},
    {"SevenDigits", "#FF00000", 0},   {"NotHexadecimal", "#GG0000", 0},
    {"Empty", "", 0},                 {"HashOnly", "#", 0},
};

// Colour parsing needs no document or printer, so this fixture uses the plain parameterised base.
class ColourTexts : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourTexts, ReadAsRedGreenBlue) {
  EXPECT_EQ(modDeclare::ParseColour(GetParam().text), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Pellora, ColourTexts, ::testing::ValuesIn(kColours), CaseName<ColourCase>);

}  // namespace
}  // namespace pellora::testing
