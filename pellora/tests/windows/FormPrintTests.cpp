// Form printing as a caller does it: its own window handed over as an
// Automation object.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <platform/Printer.h>
#include <platform/RecordingSurface.h>
#include <platform/automation/FormAutomation.h>
#include <platform/com/ComPtr.h>
#include <platform/com/Object.h>
#include <platform/com/Runtime.h>

#include "PatientCardForm.h"
#include "qcPrinter.h"

namespace pellora {
namespace {

namespace com = platform::com;

class FormPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installs a catalogue with one printer whose surfaces are RecordingSurface objects, so
    // printing needs no real device. TearDown empties it again.
    platform::SetPrinterCatalogue({{"Drukarka"}, "Drukarka",
                                   [](const std::string&) { return std::make_unique<platform::RecordingSurface>(); },
                                   {}});
    doc_ = com::MakeObject<qcPrinter>();
    // A printable width less margins of 9638 twips.
    doc_->put_MarginLeft(941);
    doc_->put_MarginRight(941);
  }
  void TearDown() override { platform::SetPrinterCatalogue({}); }

  // Arguments of one FormPrint call. Print copies the values FormPrint leaves in align, top and
  // exclude back into this struct.
  struct Call {
    qePrinterAlign align = eLeft;
    bool border = false;
    float top = 0;
    bool autoHeight = false;
    std::string exclude;
  };
  HRESULT Print(Call& call, platform::Form& form) {
    // Detach moves the Automation reference into the raw pointer. FormPrint is expected to release
    // it and clear the pointer. The Release below runs only if it did not, so nothing leaks.
    IDispatch* window = platform::automation::FormAutomationObject(form).Detach();
    VARIANT_BOOL border = call.border ? com::VARIANT_TRUE : com::VARIANT_FALSE;
    VARIANT_BOOL autoHeight = call.autoHeight ? com::VARIANT_TRUE : com::VARIANT_FALSE;
    // Passed as an allocated BSTR because FormPrint may replace it with a longer list. The final
    // value is copied back before it is freed.
    BSTR exclude = com::SysAllocString(call.exclude);
    const HRESULT hr = doc_->FormPrint(&window, nullptr, &call.align, &border, &call.top, &autoHeight, &exclude);
    EXPECT_EQ(window, nullptr) << "the caller's reference is released";
    if (window != nullptr) window->Release();
    call.exclude = com::ToStdString(exclude);
    com::SysFreeString(exclude);
    return hr;
  }
  HRESULT Update(platform::Form& form) {
    IDispatch* window = platform::automation::FormAutomationObject(form).Detach();
    const HRESULT hr = doc_->FormPrint_Update(&window);
    if (window != nullptr) window->Release();
    return hr;
  }
  qcTextItem& Item(const std::string& key) { return doc_->TextItems().ItemByKey(key); }

  com::ComPtr<qcPrinter> doc_;
  testing::PatientCardForm form_;
};

TEST_F(FormPrintTest, ControlsBecomeAbsoluteItemsOfPageOne) {
  Call call;
  call.exclude = "*cmdOK";
  ASSERT_EQ(Print(call, form_), com::S_OK);
  EXPECT_EQ(doc_->FormName, "frmPatientCard");
  // The eight are lblName, txtName, txtRemarks, chkSmoker, lstDrugs, txtStreet, txtCity and
  // Opt:fraSex.
  EXPECT_EQ(doc_->TextItems().Count(), 8);  // no button: every text control and one group of options
  qcTextItem& name = Item("txtName");
  EXPECT_TRUE(name.Absolute);
  EXPECT_EQ(name.AbsPage, 1);
  EXPECT_FLOAT_EQ(name.IndentLeft, 1800);
  // The right indent is the 9638 printable width less txtName's right edge at 1800 + 3000.
  EXPECT_FLOAT_EQ(name.IndentRight, 9638 - 4800);
  EXPECT_FLOAT_EQ(name.Top, 120);
  EXPECT_FLOAT_EQ(name.FormHeight, 300);
  // Without autoHeight, the item's height is capped at its height on the form.
  EXPECT_FLOAT_EQ(name.MaxHeight, 300);
  EXPECT_EQ(name.Text, "Kowalski");
  EXPECT_FALSE(name.ShowBorder);
  EXPECT_EQ(Item("lblName").FontBold, true);
  EXPECT_EQ(call.align, eLeft);
  EXPECT_EQ(call.exclude, doc_->FormExcludeList);
}

TEST_F(FormPrintTest, OffsetIsTakenInTheDocumentsUnitAndPlacesStayTwips) {
  doc_->put_ScaleMode(eMillimetre);
  Call call;
  call.top = 10;
  call.border = true;
  ASSERT_EQ(Print(call, form_), com::S_OK);
  // The offset is given in millimetres and becomes twips: 10 mm × 1440 / 25.4 ≈ 566.93. That value
  // is written back into call.top, while control positions stay unconverted.
  EXPECT_NEAR(call.top, 566.93, 0.5);
  EXPECT_NEAR(Item("txtName").Top, 120 + 566.93, 0.5);
  EXPECT_FLOAT_EQ(Item("txtName").IndentLeft, 1800);
  EXPECT_TRUE(Item("txtName").ShowBorder);
  EXPECT_EQ(Item("txtName").BorderLine, 1);
}

TEST_F(FormPrintTest, WindowWiderThanThePageIsShrunkAndTheCallerIsTold) {
  // A 2000 left margin cuts the printable width to 9638 − 1059 = 8579, less than the 9000-twip
  // form. Centre is therefore switched to justify and reported back.
  doc_->put_MarginLeft(2000);
  Call call;
  call.align = eCentre;
  ASSERT_EQ(Print(call, form_), com::S_OK);
  EXPECT_EQ(call.align, eJustify);
  EXPECT_LT(Item("txtName").IndentLeft, 1800);
}

TEST_F(FormPrintTest, AGrownBoxPushesTheItemsBelowItDown) {
  std::string remarks;
  for (int i = 0; i < 12; ++i) remarks += "Pacjent zgłasza bóle głowy od kilku tygodni. ";
  form_.txtRemarks.SetText(remarks);
  Call call;
  call.autoHeight = true;
  ASSERT_EQ(Print(call, form_), com::S_OK);
  qcTextItem& grown = Item("txtRemarks");
  const float growth = grown.Height - 300;
  ASSERT_GT(growth, 0);
  EXPECT_FLOAT_EQ(grown.MaxHeight, 0);  // its limit is lifted
  EXPECT_FLOAT_EQ(Item("chkSmoker").TopShift, growth);  // 1080 lies below 600 + 300
  EXPECT_FLOAT_EQ(Item("Opt:fraSex").TopShift, growth);
  // txtName lies above the grown box and keeps its place, and the grown box itself is not shifted.
  EXPECT_FLOAT_EQ(Item("txtName").TopShift, 0);
  EXPECT_FLOAT_EQ(grown.TopShift, 0);

  // A print without autoHeight rebuilds the items, which clears the shifts and restores the height
  // cap.
  call = Call{};
  ASSERT_EQ(Print(call, form_), com::S_OK);
  EXPECT_FLOAT_EQ(Item("chkSmoker").TopShift, 0);
  EXPECT_FLOAT_EQ(Item("txtRemarks").MaxHeight, 300);
}

TEST_F(FormPrintTest, UpdateCopiesTheNewTextsOnly) {
  Call call;
  ASSERT_EQ(Print(call, form_), com::S_OK);
  const float left = Item("txtName").IndentLeft;
  form_.txtName.SetText("Nowak <B>");
  form_.optSex(2).SetValue(true);
  // Moving the control must not change the item: Update copies only texts into the existing items.
  form_.txtName.Move(3000, 3000);
  ASSERT_EQ(Update(form_), com::S_OK);
  // The typed text survives up to and including its angle bracket, but the tag sequence itself
  // does not.
  EXPECT_EQ(Item("txtName").Text.rfind("Nowak <", 0), 0u);
  EXPECT_EQ(Item("txtName").Text.find("<B>"), std::string::npos);  // typed tags stay text
  EXPECT_EQ(Item("Opt:fraSex").Text, "Nieznana");
  EXPECT_FLOAT_EQ(Item("txtName").IndentLeft, left);
}

TEST_F(FormPrintTest, UpdateRefusesADocumentWithoutFormAndAnotherForm) {
  // Clearing first ensures the error info read next comes from this Update call.
  com::ClearErrorInfo();
  EXPECT_EQ(Update(form_), com::MakeError(0x8004752Eu));
  auto info = com::GetErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->source, "Pellora");
  EXPECT_EQ(info->description,
            "FormPrint_Update cannot be called.  The document has not be initialised with FormPrint.");

  Call call;
  ASSERT_EQ(Print(call, form_), com::S_OK);
  testing::PatientCardForm other;
  // The second form differs only by name, so Update must be comparing form names with the stored
  // FormName.
  other.SetName("frmOther");
  EXPECT_EQ(Update(other), com::MakeError(0x8004752Fu));
  info = com::GetErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->description, "FormPrint_Update cannot be called.  The form is different to the document form.");
}

TEST_F(FormPrintTest, ResetItemsLeavesNothingForAnUpdate) {
  Call call;
  ASSERT_EQ(Print(call, form_), com::S_OK);
  ASSERT_EQ(doc_->ResetItems(), com::S_OK);
  form_.txtName.SetText("Nowak");
  // After ResetItems the update still succeeds but has no items to fill, and it creates none.
  EXPECT_EQ(Update(form_), com::S_OK);
  EXPECT_EQ(doc_->TextItems().Count(), 0);
}

}  // namespace
}  // namespace pellora
