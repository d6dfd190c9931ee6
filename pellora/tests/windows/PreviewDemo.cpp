// Opens the preview of a sample document on the display, for a person to
// page, zoom and print in (not run by the test suite). With an argument it
// prints the patient card form into the document instead of paragraphs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <platform/Application.h>
#include <platform/Picture.h>
#include <platform/automation/FormAutomation.h>
#include <platform/com/ComPtr.h>
#include <platform/com/Object.h>

#include "PatientCardForm.h"
#include "qcPrinter.h"

namespace com = platform::com;
using pellora::qcPrinter;
using com::IDispatch;
using com::VARIANT_BOOL;
using com::BSTR;
using pellora::qePrinterAlign;
using pellora::eCentre;

namespace {

// Appends one Arial paragraph at the given size. Only the bold flag is passed, the other optional
// formatting arguments are null, and the added result is ignored.
void Add(qcPrinter& doc, const std::string& text, float size, bool bold = false) {
  com::Bstr t(text), f("Arial");
  VARIANT_BOOL b = bold ? com::VARIANT_TRUE : com::VARIANT_FALSE;
  VARIANT_BOOL added = 0;
  doc.AddText(t.Get(), f.Get(), size, &b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &added);
}

// Draws a 120 × 60 gradient with blue fixed, green rising with x and red rising with y, each
// staying under 256. It saves the picture as a BMP and returns the path for GetImage.
std::string Logo() {
  auto picture = platform::Picture::Create24Bit(120, 60);
  const auto info = picture.GetObject();
  std::vector<std::uint8_t> bits(picture.ByteCount());
  for (int y = 0; y < info.Height; ++y) {
    for (int x = 0; x < info.Width; ++x) {
      std::uint8_t* p = &bits[y * info.WidthBytes + 3 * x];
      p[0] = static_cast<std::uint8_t>(200);
      p[1] = static_cast<std::uint8_t>(2 * x);
      p[2] = static_cast<std::uint8_t>(4 * y);
    }
  }
  picture.SetBitmapBits(bits.data(), bits.size());
  const std::string path = "/tmp/pellora-demo-logo.bmp";
  picture.SaveBmp(path);
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Application::Ensure();
  auto doc = com::MakeObject<qcPrinter>();
  pellora::testing::PatientCardForm form;
  if (argc > 1) {
    // The remarks hold typed tags so that the form path shows them printed as text.
    form.txtRemarks.SetText("Kontrola za 2 tygodnie <B>bez</B> leków.");
    form.chkSmoker.SetValue(platform::Checked);
    form.optSex(1).SetValue(true);
    // The detached reference goes to FormPrint, which the print tests expect to release it. The
    // exclude list is null, so no control is left out.
    IDispatch* window = platform::automation::FormAutomationObject(form).Detach();
    qePrinterAlign align = eCentre;
    VARIANT_BOOL border = com::VARIANT_TRUE;
    float top = 0;
    VARIANT_BOOL autoHeight = com::VARIANT_TRUE;
    doc->FormPrint(&window, nullptr, &align, &border, &top, &autoHeight, nullptr);
  } else {
    Add(*doc, "Opis badania", 16, true);
    // Thirty paragraphs with inline bold and colour tags fill several pages, so paging and zoom
    // can be tried.
    for (int i = 1; i <= 30; ++i) {
      Add(*doc, std::to_string(i) + ". <B>Badanie</B> wykonano w projekcji AP i bocznej. <COLOR=#C00000>Zarysy kostne "
              "prawidłowe</COLOR>, szpary stawowe zachowane, bez zmian pourazowych. Tkanki miękkie bez zmian.",
          11);
    }
  }
  com::Bstr logo(Logo());
  BSTR name = logo.Get();
  float imageTop = 0.2f, imageLeft = 5.5f, imageWidth = 1.5f, imageHeight = 0.75f;
  std::int16_t result = 0;
  // Position and size go in by pointer as GetImage takes them, and the result code is not checked.
  doc->GetImage(&name, &imageTop, &imageLeft, &imageWidth, &imageHeight, nullptr, -1, &result);
  doc->Preview();
  return 0;
}
