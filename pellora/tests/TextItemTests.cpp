// A text item made by its caller: defaults, and every measure converted
// through the item's own unit.

#include <platform/Printer.h>

#include "PelloraFixture.h"

namespace pellora::testing {
namespace {

using namespace platform::com;

// One conversion case: value is written in mode through put, read back through get in that same
// mode, then read again as twips. A twips of 0 marks a mode that refuses measures.
struct UnitCase {
  const char* name;
  std::int32_t mode;
  float value;
  HRESULT (_qcTextItem::*put)(float);
  HRESULT (_qcTextItem::*get)(float*);
  float twips;
};

// 10 mm gives 567 twips and 25.4 mm gives 1440.18, so the component uses 56.7 twips per
// millimetre. Percentages are of kOfficeWidth for horizontal measures and kOfficeHeight for
// vertical ones such as LineSpacing and MaxHeight. Modes 0 and 3 convert nothing.
const UnitCase kUnits[] = {
    {"TenMillimetres", eMillimetre, 10, &_qcTextItem::put_Left, &_qcTextItem::get_Left, 567},
    {"InchOfMillimetresIsNotQuiteAnInch", eMillimetre, 25.4f, &_qcTextItem::put_Left, &_qcTextItem::get_Left,
     1440.18f},
    {"OneCentimetre", eCentimetre, 1, &_qcTextItem::put_Top, &_qcTextItem::get_Top, 567},
    {"HalfAnInch", eInch, 0.5f, &_qcTextItem::put_IndentLeft, &_qcTextItem::get_IndentLeft, 720},
    {"Twips", eTwip, 333, &_qcTextItem::put_IndentRight, &_qcTextItem::get_IndentRight, 333},
    {"HalfThePrintableWidth", ePercentage, 50, &_qcTextItem::put_IndentRight, &_qcTextItem::get_IndentRight,
     kOfficeWidth / 2},
    {"HalfThePrintableHeight", ePercentage, 50, &_qcTextItem::put_LineSpacing, &_qcTextItem::get_LineSpacing,
     kOfficeHeight / 2},
    {"MaxHeightIsAHeight", ePercentage, 10, &_qcTextItem::put_MaxHeight, &_qcTextItem::get_MaxHeight,
     kOfficeHeight / 10},
    {"NoUnitYet", 0, 100, &_qcTextItem::put_Left, &_qcTextItem::get_Left, 0},
    {"PixelsAreNoUnitHere", 3, 100, &_qcTextItem::put_Top, &_qcTextItem::get_Top, 0},
};

class TextItemUnits : public PelloraTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(TextItemUnits, StoresTwipsAndReadsBackInItsUnit) {
  const UnitCase& c = GetParam();
  ComPtr<_qcTextItem> item = NewTextItem();
  ASSERT_EQ(item->put_ScaleMode(static_cast<qePrinterScale>(c.mode)), S_OK);
  // Without a unit a measure is refused rather than stored as 0.
  ASSERT_EQ(((*item).*c.put)(c.value), c.twips == 0 ? RuntimeError(5) : S_OK);
  float back = -1;
  ASSERT_EQ(((*item).*c.get)(&back), S_OK);
  // A refused write leaves the measure at its default of 0.
  EXPECT_FLOAT_EQ(back, c.twips == 0 ? 0 : c.value);
  // Switching to twips re-expresses the stored value without writing it again, so this read shows
  // what was actually kept.
  ASSERT_EQ(item->put_ScaleMode(eTwip), S_OK);
  float twips = -1;
  ASSERT_EQ(((*item).*c.get)(&twips), S_OK);
  EXPECT_FLOAT_EQ(twips, c.twips);
}

INSTANTIATE_TEST_SUITE_P(Pellora, TextItemUnits, ::testing::ValuesIn(kUnits), CaseName<UnitCase>);

// Stored as 1440 twips, one inch read back at 56.7 twips per millimetre gives 25.396826 rather
// than 25.4.
TEST_F(PelloraTest, AnInchReadsAsMillimetresOfTheComponentsOwnFactor) {
  ComPtr<_qcTextItem> item = NewTextItem();
  ASSERT_EQ(item->put_ScaleMode(eInch), S_OK);
  ASSERT_EQ(item->put_Top(1), S_OK);
  ASSERT_EQ(item->put_ScaleMode(eMillimetre), S_OK);
  float top = 0;
  ASSERT_EQ(item->get_Top(&top), S_OK);
  EXPECT_EQ(top, 25.396826f);
}

TEST_F(PelloraTest, NewTextItemHoldsItsDefaults) {
  ComPtr<_qcTextItem> item = NewTextItem();
  std::int32_t shading = 0, colour = -1;
  std::int16_t absPage = -1, line = -1;
  qePrinterScale scale = eTwip;
  qeTextNewPageEnum newPage = Both_np;
  VARIANT_BOOL border = -1, absolute = -1;
  Bstr text, font;
  ASSERT_EQ(item->get_BorderShading(&shading), S_OK);
  ASSERT_EQ(item->get_BorderColor(&colour), S_OK);
  ASSERT_EQ(item->get_AbsPage(&absPage), S_OK);
  ASSERT_EQ(item->get_BorderLine(&line), S_OK);
  ASSERT_EQ(item->get_ScaleMode(&scale), S_OK);
  ASSERT_EQ(item->get_NewPage(&newPage), S_OK);
  ASSERT_EQ(item->get_ShowBorder(&border), S_OK);
  ASSERT_EQ(item->get_Absolute(&absolute), S_OK);
  ASSERT_EQ(item->get_Text(text.Put()), S_OK);
  ASSERT_EQ(item->get_FontName(font.Put()), S_OK);
  EXPECT_EQ(shading, -1);
  EXPECT_EQ(colour, 0);
  EXPECT_EQ(absPage, 0);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(scale, 0);
  EXPECT_EQ(newPage, None_np);
  EXPECT_EQ(border, VARIANT_FALSE);
  EXPECT_EQ(absolute, VARIANT_FALSE);
  EXPECT_EQ(text.Str(), "");
  EXPECT_EQ(font.Str(), "");
  // Measures written before a unit is chosen are refused.
  EXPECT_EQ(item->put_Left(100), RuntimeError(5));
  EXPECT_NE(LastErrorDescription().find("scale mode"), std::string::npos);
  ASSERT_EQ(item->put_ScaleMode(eTwip), S_OK);
  float left = -1;
  ASSERT_EQ(item->get_Left(&left), S_OK);
  EXPECT_EQ(left, 0);
  ASSERT_EQ(item->put_Left(100), S_OK);
  ASSERT_EQ(item->get_Left(&left), S_OK);
  EXPECT_EQ(left, 100);
}

TEST_F(PelloraTest, PercentagesFollowThePrinterOfTheMoment) {
  ComPtr<_qcTextItem> item = NewTextItem();
  ASSERT_EQ(item->put_ScaleMode(eTwip), S_OK);
  // The 10 percent expected below means 1100 twips is a tenth of the portrait printable width.
  ASSERT_EQ(item->put_IndentLeft(1100), S_OK);
  ASSERT_EQ(item->put_ScaleMode(ePercentage), S_OK);
  float percent = 0;
  ASSERT_EQ(item->get_IndentLeft(&percent), S_OK);
  EXPECT_FLOAT_EQ(percent, 10);
  // Turned, the page is wider: the same twips are a smaller share.
  CurrentRecording().SetOrientation(platform::PageOrientation::Landscape);
  ASSERT_EQ(item->get_IndentLeft(&percent), S_OK);
  EXPECT_FLOAT_EQ(percent, 100.0f * 1100 / kOfficeHeight);
}

}  // namespace
}  // namespace pellora::testing

namespace pellora::testing {
namespace {

using namespace platform::com;

TEST_F(PelloraTest, ConversionsThatCannotBeMadeFailAndKeepTheMeasure) {
  ComPtr<_qcTextItem> item = NewTextItem();
  ASSERT_EQ(item->put_ScaleMode(eInch), S_OK);
  ASSERT_EQ(item->put_Top(1), S_OK);
  // 1e36 inches cannot be held in twips: runtime error 6, and the stored 1 inch stays.
  EXPECT_EQ(item->put_Top(1e36f), RuntimeError(6));
  float top = 0;
  ASSERT_EQ(item->get_Top(&top), S_OK);
  EXPECT_EQ(top, 1);

  // Installs a catalogue whose one printer has a 0 by 0 surface, so a percentage reading divides
  // by a zero page size.
  platform::SetPrinterCatalogue({{"Empty"}, "Empty", [](const std::string& name) {
                                   return std::make_unique<platform::RecordingSurface>(0, 0, 0, 0, name);
                                 }});
  ASSERT_EQ(item->put_ScaleMode(ePercentage), S_OK);
  // The read fails with runtime error 11 instead of returning an infinite or undefined value.
  EXPECT_EQ(item->get_Top(&top), RuntimeError(11));
  EXPECT_EQ(LastErrorDescription(), "Division by zero");
}

}  // namespace
}  // namespace pellora::testing
