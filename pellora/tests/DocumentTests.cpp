// The print document as its callers use it: settings, units, items, keys,
// headers and footers, orientation and the printing of a document.

#include <platform/GuiError.h>
#include <platform/Printer.h>
#include <platform/Screen.h>

#include "PelloraFixture.h"

namespace pellora::testing {
namespace {

using namespace platform::com;

// Reads one margin through a pointer to any of the four margin getters, so one helper serves left,
// right, top and bottom; the -1 start value shows in a failing expectation if the getter never
// writes it.
float Margin(_qcPrinter& doc, HRESULT (_qcPrinter::*get)(float*)) {
  float v = -1;
  EXPECT_EQ((doc.*get)(&v), S_OK);
  return v;
}

// Starts at -1 so a getter that fails without writing is not taken for an empty document.
std::int32_t ItemCount(_qcPrinter& doc) {
  std::int32_t n = -1;
  EXPECT_EQ(doc.get_ItemCount(&n), S_OK);
  return n;
}

// AddText with only the text and a key, as most callers use it.
HRESULT AddText(_qcPrinter& doc, const char* text, const char* key, VARIANT_BOOL* added = nullptr) {
  Bstr t(text), font("Arial"), k(key);
  BSTR kb = k.Get();
  VARIANT_BOOL result = 0;
  // The null pointers leave every optional argument unset; only the key goes in, as a pointer to
  // the BSTR, and result says whether the item was added.
  HRESULT hr = doc.AddText(t.Get(), font.Get(), 10, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &kb,
                           &result);
  if (added) *added = result;
  return hr;
}

std::string TextAt(_qcPrinter& doc, Variant index) {
  ComPtr<_qcTextItemCol> col;
  EXPECT_EQ(doc.get_TextItem(col.Put()), S_OK);
  ComPtr<_qcTextItem> item;
  if (col->get_Item(&index, item.Put()) != S_OK) return "<none>";
  Bstr text;
  EXPECT_EQ(item->get_Text(text.Put()), S_OK);
  return text.Str();
}

// A fresh document is expected to take one page, print options 3, the page size the Office printer
// is given in InstallPrinters, and margins of 1440 twips.
TEST_F(PelloraTest, NewDocumentTakesThePrintersPageAndInchMargins) {
  ComPtr<_qcPrinter> doc = NewDocument();
  std::int16_t pages = 0;
  ASSERT_EQ(doc->get_Pages(&pages), S_OK);
  EXPECT_EQ(pages, 1);
  qePrintOptionFlags options{};
  ASSERT_EQ(doc->get_PrintOptions(&options), S_OK);
  EXPECT_EQ(options, 3);
  qePrinterPaperSize paper{};
  ASSERT_EQ(doc->get_PageSize(&paper), S_OK);
  EXPECT_EQ(paper, eA4size);
  for (auto get : {&_qcPrinter::get_MarginLeft, &_qcPrinter::get_MarginRight, &_qcPrinter::get_MarginTop,
                   &_qcPrinter::get_MarginBottom})
    EXPECT_EQ(Margin(*doc, get), 1440);

  ASSERT_EQ(doc->put_ScaleMode(eCentimetre), S_OK);
  // 1440 twips read in centimetres give 1440 / 567 = 2.539683, so the document counts 567 twips to
  // the centimetre.
  EXPECT_FLOAT_EQ(Margin(*doc, &_qcPrinter::get_MarginLeft), 2.539683f);
  EXPECT_FLOAT_EQ(Margin(*doc, &_qcPrinter::get_MarginBottom), 2.539683f);
}

// Percentages count against the printer's printable area: the top margin against the height and
// the left margin against the width.
TEST_F(PelloraTest, PercentageMarginsCountOnThePrintableWidthOrHeight) {
  ComPtr<_qcPrinter> doc = NewDocument();
  ASSERT_EQ(doc->put_ScaleMode(ePercentage), S_OK);
  ASSERT_EQ(doc->put_MarginTop(10), S_OK);
  ASSERT_EQ(doc->put_MarginLeft(10), S_OK);
  EXPECT_FLOAT_EQ(Margin(*doc, &_qcPrinter::get_MarginTop), 10);
  ASSERT_EQ(doc->put_ScaleMode(eTwip), S_OK);
  // 10 percent of Office's printable height 15000 is 1500 twips, and 10 percent of its width 11000
  // is 1100; the right margin was never set and stays at 1440.
  EXPECT_FLOAT_EQ(Margin(*doc, &_qcPrinter::get_MarginTop), kOfficeHeight / 10);
  EXPECT_FLOAT_EQ(Margin(*doc, &_qcPrinter::get_MarginLeft), kOfficeWidth / 10);
  EXPECT_FLOAT_EQ(Margin(*doc, &_qcPrinter::get_MarginRight), 1440);
}

TEST_F(PelloraTest, DocumentRefusesAScaleModeThatIsNoUnit) {
  ComPtr<_qcPrinter> doc = NewDocument();
  ASSERT_EQ(doc->put_MarginLeft(720), S_OK);
  // For each of these values the test expects error 5, with the scale mode still twips and the
  // 720-twip margin unchanged, so a refused mode converts nothing.
  for (std::int32_t mode : {0, 3, 12, -1}) {
    EXPECT_EQ(doc->put_ScaleMode(static_cast<qePrinterScale>(mode)), RuntimeError(5)) << mode;
    qePrinterScale scale{};
    ASSERT_EQ(doc->get_ScaleMode(&scale), S_OK);
    EXPECT_EQ(scale, eTwip);
    EXPECT_EQ(Margin(*doc, &_qcPrinter::get_MarginLeft), 720);
  }
}

TEST_F(PelloraTest, ChangingTheDocumentsUnitKeepsEveryItemWhereItIs) {
  ComPtr<_qcPrinter> doc = NewDocument();
  ASSERT_EQ(doc->put_ScaleMode(eCentimetre), S_OK);
  // The indents of the text adder are taken in the document's unit.
  Bstr text("body"), font("Arial");
  // A left indent of 1, taken in centimetres because of the scale mode set above.
  float indent = 1;
  VARIANT_BOOL added = 0;
  ASSERT_EQ(doc->AddText(text.Get(), font.Get(), 10, nullptr, nullptr, nullptr, nullptr, nullptr, &indent, nullptr,
                         nullptr, &added),
            S_OK);
  // Switching the document to inches is expected to carry the item and the footers along, as the
  // checks below show.
  ASSERT_EQ(doc->put_ScaleMode(eInch), S_OK);

  ComPtr<_qcTextItemCol> col;
  ASSERT_EQ(doc->get_TextItem(col.Put()), S_OK);
  Variant first = Variant::I4(1);
  ComPtr<_qcTextItem> item;
  ASSERT_EQ(col->get_Item(&first, item.Put()), S_OK);
  qePrinterScale scale{};
  ASSERT_EQ(item->get_ScaleMode(&scale), S_OK);
  EXPECT_EQ(scale, eInch);
  float left = 0;
  ASSERT_EQ(item->get_IndentLeft(&left), S_OK);
  // The 1 cm indent is kept as 567 twips and reads back in inches as 567 / 1440 = 0.39375.
  EXPECT_FLOAT_EQ(left, 567.0f / 1440.0f);

  ComPtr<_qcTextItem> footer;
  ASSERT_EQ(doc->get_Footer(LastPage_hf, footer.Put()), S_OK);
  ASSERT_EQ(footer->get_ScaleMode(&scale), S_OK);
  EXPECT_EQ(scale, eInch);
  // The default margin of 1440 twips reads as exactly 1 in the document's new unit.
  EXPECT_FLOAT_EQ(Margin(*doc, &_qcPrinter::get_MarginLeft), 1);
}

// One row of the key table; accepted runs parallel to keys, and count is the number of items
// expected once every key has been tried.
struct KeyCase {
  const char* name;
  std::vector<const char*> keys;      // added in order
  std::vector<bool> accepted;
  std::int32_t count;
};

// Keys are expected to match without regard to case, two empty keys never clash, and the text "1"
// is a key like any other.
const KeyCase kKeys[] = {
    {"DistinctKeys", {"intro", "body"}, {true, true}, 2},
    {"DuplicateKey", {"intro", "intro"}, {true, false}, 1},
    {"SameKeyInOtherCapitals", {"Intro", "INTRO"}, {true, false}, 1},
    {"EmptyKeysAreNoKeys", {"", ""}, {true, true}, 2},
    {"DigitsAreAKey", {"1", "1"}, {true, false}, 1},
};

class DocumentKeys : public PelloraTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DocumentKeys, DuplicateKeysFailWithoutAddingAnything) {
  ComPtr<_qcPrinter> doc = NewDocument();
  const KeyCase& c = GetParam();
  for (std::size_t i = 0; i < c.keys.size(); ++i) {
    VARIANT_BOOL added = 0;
    HRESULT hr = AddText(*doc, "text", c.keys[i], &added);
    if (c.accepted[i]) {
      EXPECT_EQ(hr, S_OK);
      EXPECT_EQ(added, VARIANT_TRUE);
    } else {
      // A refused key gives runtime error 457 with this description, and the item count shows
      // nothing was added.
      EXPECT_EQ(hr, RuntimeError(457));
      EXPECT_EQ(LastErrorDescription(), "This key is already associated with an element of this collection");
    }
  }
  EXPECT_EQ(ItemCount(*doc), c.count);
}

INSTANTIATE_TEST_SUITE_P(Pellora, DocumentKeys, ::testing::ValuesIn(kKeys), CaseName<KeyCase>);

// One removal case: the position or key passed to RemoveItem, whether it should remove, and the
// text expected at position 1 afterwards.
struct RemoveCase {
  const char* name;
  Variant indexKey;
  bool removed;
  const char* nowFirst;
};

// The document holds "a" (keyA), "b" (keyB) and "c" (no key). Removing position 1 leaves "b"
// first, and removing position 3 given as a short leaves "a" first. Positions count from 1, so 0
// and 4 miss, and the text "1" is looked up as a key.
const RemoveCase kRemovals[] = {
    {"FirstPosition", Variant::I4(1), true, "b"},
    {"PositionAsShort", Variant::I2(3), true, "a"},
    {"ByKeyInOtherCapitals", Variant::Text("KEYA"), true, "b"},
    {"PositionZero", Variant::I4(0), false, "a"},
    {"PositionAfterTheLast", Variant::I4(4), false, "a"},
    {"MissingKey", Variant::Text("nothing"), false, "a"},
    {"DigitTextIsAKeyNotAPosition", Variant::Text("1"), false, "a"},
};

class DocumentRemoval : public PelloraTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(DocumentRemoval, RemovesByPositionOrKeyAndAnswersFalseOtherwise) {
  ComPtr<_qcPrinter> doc = NewDocument();
  ASSERT_EQ(AddText(*doc, "a", "keyA"), S_OK);
  ASSERT_EQ(AddText(*doc, "b", "keyB"), S_OK);
  ASSERT_EQ(AddText(*doc, "c", ""), S_OK);
  Variant index = GetParam().indexKey;
  // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so the check below also shows that RemoveItem
  // wrote the flag.
  VARIANT_BOOL removed = 7;
  // A miss is not an error: the status stays S_OK and only the flag tells the two outcomes apart.
  ASSERT_EQ(doc->RemoveItem(&index, &removed), S_OK);
  EXPECT_EQ(removed, GetParam().removed ? VARIANT_TRUE : VARIANT_FALSE);
  EXPECT_EQ(ItemCount(*doc), GetParam().removed ? 2 : 3);
  EXPECT_EQ(TextAt(*doc, Variant::I4(1)), GetParam().nowFirst);
}

INSTANTIATE_TEST_SUITE_P(Pellora, DocumentRemoval, ::testing::ValuesIn(kRemovals), CaseName<RemoveCase>);

TEST_F(PelloraTest, AddItemTakesTheCallersOnlyReference) {
  ComPtr<_qcPrinter> doc = NewDocument();
  // Detach leaves the test with the only reference, held as a raw pointer.
  _qcTextItem* mine = NewTextItem().Detach();
  Bstr text("handed over");
  ASSERT_EQ(mine->put_Text(text.Get()), S_OK);
  Bstr key("k");
  BSTR k = key.Get();
  VARIANT_BOOL added = 0;
  ASSERT_EQ(doc->AddItem(&mine, &k, &added), S_OK);
  // On success AddItem nulls the caller's pointer, taking that reference, and looking up "K" finds
  // the item stored under "k".
  EXPECT_EQ(mine, nullptr);
  EXPECT_EQ(TextAt(*doc, Variant::Text("K")), "handed over");

  // A refused item stays the caller's.
  _qcTextItem* second = NewTextItem().Detach();
  // Adding under the same key "k" is refused with error 457.
  EXPECT_EQ(doc->AddItem(&second, &k, &added), RuntimeError(457));
  ASSERT_NE(second, nullptr);
  // A Release that returns 0 shows the document kept no reference to the refused item.
  EXPECT_EQ(second->Release(), 0u);
  EXPECT_EQ(ItemCount(*doc), 1);
}

// ResetItems is expected to drop the body items and replace the header objects, while margins and
// the header-on flags stay as they were.
TEST_F(PelloraTest, ResetEmptiesTheItemsAndKeepsTheSettings) {
  ComPtr<_qcPrinter> doc = NewDocument();
  ASSERT_EQ(AddText(*doc, "a", ""), S_OK);
  ASSERT_EQ(doc->put_MarginLeft(720), S_OK);
  ASSERT_EQ(doc->put_SetHeader(OddPage_hf, VARIANT_TRUE), S_OK);
  ComPtr<_qcTextItem> header;
  ASSERT_EQ(doc->get_Header(OddPage_hf, header.Put()), S_OK);
  Bstr text("old header");
  ASSERT_EQ(header->put_Text(text.Get()), S_OK);

  ASSERT_EQ(doc->ResetItems(), S_OK);
  EXPECT_EQ(ItemCount(*doc), 0);
  EXPECT_EQ(Margin(*doc, &_qcPrinter::get_MarginLeft), 720);
  VARIANT_BOOL on = 0;
  ASSERT_EQ(doc->get_SetHeader(OddPage_hf, &on), S_OK);
  EXPECT_EQ(on, VARIANT_TRUE);
  ComPtr<_qcTextItem> fresh;
  ASSERT_EQ(doc->get_Header(OddPage_hf, fresh.Put()), S_OK);
  // The old header pointer is no longer the document's header; the new one starts with empty text.
  EXPECT_NE(fresh.Get(), header.Get());
  Bstr freshText;
  ASSERT_EQ(fresh->get_Text(freshText.Put()), S_OK);
  EXPECT_EQ(freshText.Str(), "");
}

TEST_F(PelloraTest, HeadersAndFootersAreArialTenInTheDocumentsUnit) {
  ComPtr<_qcPrinter> doc = NewDocument();
  // The loop goes through every page type from FirstPage_hf to Standard_hf and checks both the
  // header and the footer of each.
  for (int type = FirstPage_hf; type <= Standard_hf; ++type) {
    for (auto get : {&_qcPrinter::get_Header, &_qcPrinter::get_Footer}) {
      ComPtr<_qcTextItem> item;
      ASSERT_EQ(((*doc).*get)(static_cast<qePrinterHeadFootPage>(type), item.Put()), S_OK);
      Bstr font;
      float size = 0;
      qePrinterScale scale{};
      ASSERT_EQ(item->get_FontName(font.Put()), S_OK);
      ASSERT_EQ(item->get_FontSize(&size), S_OK);
      ASSERT_EQ(item->get_ScaleMode(&scale), S_OK);
      EXPECT_EQ(font.Str(), "Arial");
      EXPECT_EQ(size, 10);
      EXPECT_EQ(scale, eTwip);
    }
  }
}

struct PageTypeCase {
  const char* name;
  std::function<HRESULT(_qcPrinter&)> call;
  HRESULT status;
};

// An out-of-range page type gives error 5 from the Header and Footer getters and the copy methods,
// and error 9 from the SetHeader and SetFooter flags. A null header passed to put_Header gives
// 424, and every case must leave an error description.
const PageTypeCase kPageTypes[] = {
    {"HeaderOfType5", [](_qcPrinter& d) { ComPtr<_qcTextItem> i; return d.get_Header(static_cast<qePrinterHeadFootPage>(5), i.Put()); },
     RuntimeError(5)},
    {"FooterOfTypeMinus1", [](_qcPrinter& d) { ComPtr<_qcTextItem> i; return d.get_Footer(static_cast<qePrinterHeadFootPage>(-1), i.Put()); },
     RuntimeError(5)},
    {"HeaderCopyToType5", [](_qcPrinter& d) { return d.HeaderCopy(FirstPage_hf, static_cast<qePrinterHeadFootPage>(5)); },
     RuntimeError(5)},
    {"FooterCopyFromType9", [](_qcPrinter& d) { return d.FooterCopy(static_cast<qePrinterHeadFootPage>(9), FirstPage_hf); },
     RuntimeError(5)},
    {"SetHeaderOfType5", [](_qcPrinter& d) { return d.put_SetHeader(static_cast<qePrinterHeadFootPage>(5), VARIANT_TRUE); },
     RuntimeError(9)},
    {"SetFooterReadOfTypeMinus1", [](_qcPrinter& d) { VARIANT_BOOL b; return d.get_SetFooter(static_cast<qePrinterHeadFootPage>(-1), &b); },
     RuntimeError(9)},
    {"HeaderPutOfNothing", [](_qcPrinter& d) { return d.put_Header(FirstPage_hf, nullptr); }, RuntimeError(424)},
};

class PageTypeRange : public PelloraTest, public ::testing::WithParamInterface<PageTypeCase> {};

TEST_P(PageTypeRange, OutOfRangePageTypesFailWithTheirError) {
  ComPtr<_qcPrinter> doc = NewDocument();
  EXPECT_EQ(GetParam().call(*doc), GetParam().status);
  EXPECT_FALSE(LastErrorDescription().empty());
}

INSTANTIATE_TEST_SUITE_P(Pellora, PageTypeRange, ::testing::ValuesIn(kPageTypes), CaseName<PageTypeCase>);

TEST_F(PelloraTest, HeaderCopyTakesTheTextFontAndBorderButNotTheSpacing) {
  ComPtr<_qcPrinter> doc = NewDocument();
  ComPtr<_qcTextItem> from, to;
  ASSERT_EQ(doc->get_Header(FirstPage_hf, from.Put()), S_OK);
  ASSERT_EQ(doc->get_Header(Standard_hf, to.Put()), S_OK);
  Bstr text("Page #pagenumber#"), font("Times New Roman");
  ASSERT_EQ(from->put_Text(text.Get()), S_OK);
  ASSERT_EQ(from->put_FontName(font.Get()), S_OK);
  ASSERT_EQ(from->put_FontBold(VARIANT_TRUE), S_OK);
  ASSERT_EQ(from->put_IndentLeft(300), S_OK);
  ASSERT_EQ(from->put_Alignment(eRight), S_OK);
  ASSERT_EQ(from->put_BorderShading(0xC0C0C0), S_OK);
  ASSERT_EQ(from->put_ShowBorder(VARIANT_TRUE), S_OK);
  // The line spacing of 100 is set on the source only; after the copy the target still reads 0.
  ASSERT_EQ(from->put_LineSpacing(100), S_OK);

  ASSERT_EQ(doc->HeaderCopy(FirstPage_hf, Standard_hf), S_OK);
  Bstr gotText, gotFont;
  VARIANT_BOOL bold = 0, border = 0;
  // spacing starts at -1 so that reading 0 proves the getter wrote it.
  float indent = 0, spacing = -1;
  qePrinterAlign align{};
  std::int32_t shading = 0;
  ASSERT_EQ(to->get_Text(gotText.Put()), S_OK);
  ASSERT_EQ(to->get_FontName(gotFont.Put()), S_OK);
  ASSERT_EQ(to->get_FontBold(&bold), S_OK);
  ASSERT_EQ(to->get_IndentLeft(&indent), S_OK);
  ASSERT_EQ(to->get_Alignment(&align), S_OK);
  ASSERT_EQ(to->get_BorderShading(&shading), S_OK);
  ASSERT_EQ(to->get_ShowBorder(&border), S_OK);
  ASSERT_EQ(to->get_LineSpacing(&spacing), S_OK);
  EXPECT_EQ(gotText.Str(), "Page #pagenumber#");
  EXPECT_EQ(gotFont.Str(), "Times New Roman");
  EXPECT_EQ(bold, VARIANT_TRUE);
  EXPECT_EQ(indent, 300);
  EXPECT_EQ(align, eRight);
  EXPECT_EQ(shading, 0xC0C0C0);
  EXPECT_EQ(border, VARIANT_TRUE);
  EXPECT_EQ(spacing, 0);
}

TEST_F(PelloraTest, OrientationChangesOnlyOnAPrinterWhosePageTurns) {
  ComPtr<_qcPrinter> doc = NewDocument();
  ASSERT_EQ(doc->put_Orientation(qLandscape), S_OK);
  qePrintOrientation orientation{};
  ASSERT_EQ(doc->get_Orientation(&orientation), S_OK);
  EXPECT_EQ(orientation, qLandscape);
  EXPECT_EQ(CurrentRecording().Orientation(), platform::PageOrientation::Landscape);

  // The second printer's page does not turn: switching to it by number
  // learns that, and the orientation then stays.
  std::int16_t copies = 1, printer = 1;
  VARIANT_BOOL collate = VARIANT_TRUE;
  // Printer number 1 selects "Fixed", the second name in the catalogue, so printers are numbered
  // from 0.
  ASSERT_EQ(doc->PrintDoc(1, 0, &copies, &collate, &printer), S_OK);
  EXPECT_EQ(platform::CurrentPrinter().DeviceName(), "Fixed");
  qePrintOrientation before{};
  ASSERT_EQ(doc->get_Orientation(&before), S_OK);
  // Asking for the other orientation on Fixed returns S_OK, yet the getter still reports the old
  // value and the recording stays portrait.
  ASSERT_EQ(doc->put_Orientation(before == qLandscape ? qPortrait : qLandscape), S_OK);
  ASSERT_EQ(doc->get_Orientation(&orientation), S_OK);
  EXPECT_EQ(orientation, before);
  EXPECT_EQ(CurrentRecording().Orientation(), platform::PageOrientation::Portrait);
}

TEST_F(PelloraTest, PrintDocMakesAtLeastOneCopyAndEndsTheDocument) {
  ComPtr<_qcPrinter> doc = NewDocument();
  // A copy count below one is raised to 1 and written back through the pointer.
  std::int16_t copies = -3;
  // Null collate and printer pointers are accepted and leave the current printer in use.
  ASSERT_EQ(doc->PrintDoc(1, 1, &copies, nullptr, nullptr), S_OK);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(platform::Screen::Pointer(), platform::MousePointer::Default);
}

TEST_F(PelloraTest, PrintDocWithAnUnknownPrinterFailsAndGivesThePointerBack) {
  ComPtr<_qcPrinter> doc = NewDocument();
  std::int16_t copies = 1, printer = 5;
  VARIANT_BOOL collate = VARIANT_TRUE;
  // Printer number 5 lies beyond the two printers in the catalogue: error 9, the current printer
  // is still Office, and the mouse pointer is back to the default.
  EXPECT_EQ(doc->PrintDoc(1, 1, &copies, &collate, &printer), RuntimeError(9));
  EXPECT_EQ(platform::Screen::Pointer(), platform::MousePointer::Default);
  EXPECT_EQ(platform::CurrentPrinter().DeviceName(), "Office");
}

// A printer whose spooler refuses the finished document.
class RefusingPrinter : public platform::RecordingSurface {
 public:
  // Same printable area and page size as the Office printer, under the name "Refusing".
  RefusingPrinter() : RecordingSurface(11000, 15000, 11900, 16840, "Refusing") {}
  // The job is opened before the throw, so the document's error path has a started job to discard.
  void EndDoc() override {
    Print("");  // opens the job, as drawing a page would
    throw platform::GuiError(platform::GuiError::PrinterError, "Printer error");
  }
};

TEST_F(PelloraTest, PrintDocThrowsAwayTheJobWhenThePrinterFails) {
  platform::SetPrinterCatalogue({{"Refusing"}, "Refusing", [](const std::string&) {
                                   return std::make_unique<RefusingPrinter>();
                                 }});
  ComPtr<_qcPrinter> doc = NewDocument();
  // The GuiError code comes back as the runtime error number, its message becomes the error
  // description, and the job's last logged step is KillDoc.
  EXPECT_EQ(doc->PrintDoc(1, 1, nullptr, nullptr, nullptr), RuntimeError(platform::GuiError::PrinterError));
  EXPECT_EQ(LastErrorDescription(), "Printer error");
  EXPECT_EQ(CurrentRecording().Log().back(), "KillDoc");
  EXPECT_EQ(platform::Screen::Pointer(), platform::MousePointer::Default);
}

}  // namespace
}  // namespace pellora::testing

namespace pellora::testing {
namespace {

using namespace platform::com;

TEST_F(PelloraTest, WithoutAnyPrinterADocumentIsMadeButNotPrinted) {
  // An empty catalogue whose factory returns no printer.
  platform::SetPrinterCatalogue({{}, "", [](const std::string&) { return std::unique_ptr<platform::Printer>(); }});
  ComPtr<_qcPrinter> doc = NewDocument();
  ASSERT_TRUE(doc);
  std::int16_t pages = 0;
  EXPECT_EQ(doc->get_Pages(&pages), S_OK);
  // Making the document and reading its pages still succeed, but printing fails with the printer
  // error and the pointer is restored.
  EXPECT_EQ(doc->PrintDoc(1, 1, nullptr, nullptr, nullptr), RuntimeError(platform::GuiError::PrinterError));
  EXPECT_EQ(platform::Screen::Pointer(), platform::MousePointer::Default);
}

}  // namespace
}  // namespace pellora::testing
