// Item texts come from the component's callers: the tags are read while a
// document is measured, counted and drawn. The first byte picks the item's
// alignment, scale mode and line spacing; the rest is the text of a body
// item, and of a header that carries the page fields.
#include <cstddef>
#include <cstdint>
#include <string>

#include <platform/Printer.h>
#include <platform/RecordingSurface.h>
#include <platform/com/Object.h>

#include "qcPrinter.h"
#include "qcTextItem.h"

using namespace pellora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool printerReady = [] {
    platform::SetPrinterCatalogue({{"Recording"}, "Recording", [](const std::string& name) {
                                     return std::make_unique<platform::RecordingSurface>(3000, 4000, 3720, 4720, name);
                                   }});
    return true;
  }();
  (void)printerReady;
  if (size == 0) return 0;
  const std::uint8_t options = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  static constexpr qePrinterScale kScales[] = {eTwip, eInch, eMillimetre, eCentimetre, ePercentage};
  try {
    auto doc = platform::com::MakeObject<qcPrinter>();
    doc->MarginLeft = doc->MarginRight = doc->MarginTop = doc->MarginBottom = 200;
    doc->RefreshPageMetrics();
    auto item = platform::com::MakeObject<qcTextItem>();
    item->ScaleMode = kScales[(options >> 2) % 5];
    item->FontName = "Arial";
    item->FontSize = 10;
    item->Alignment = static_cast<qePrinterAlign>(options & 3);
    item->LineSpacing = static_cast<float>((options >> 5) & 3) * 10;
    item->UnderlineAll = (options & 0x80) ? 1 : 0;
    item->Text = text;
    _qcTextItem* raw = item.Detach();
    VARIANT_BOOL ok = 0;
    doc->AddItem(&raw, nullptr, &ok);
    doc->HeaderItem(Standard_hf).Text = text.substr(0, 64) + " #pagenumber#/#pagetotal#";
    doc->HeaderOn[Standard_hf] = -1;
    doc->CountPages();
    platform::RecordingSurface picture(3000, 4000);
    const std::int16_t pages = doc->PageTotal < 4 ? doc->PageTotal : 4;
    for (std::int16_t page = 1; page <= pages; ++page) {
      std::int16_t first = page, last = page;
      VARIANT_BOOL output = 0;
      std::int32_t mode = 0;
      doc->LayoutPages(picture, first, last, output, mode);
    }
  } catch (const platform::com::ComError&) {
    // A failing step reaches the caller as a failed status; nothing to check here.
  }
  return 0;
}
