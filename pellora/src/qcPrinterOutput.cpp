#include "qcPrinter.h"

namespace pellora {

std::int32_t qcPrinter::PrintTextItem(qcTextItem&, platform::PrintSurface&, std::int32_t, std::int16_t&, float, float,
                                      float, float, VARIANT_BOOL, qePrinterPrintType&) {
  return 0;
}

void qcPrinter::PrintRange(platform::PrintSurface&, qcTextItem&, std::int32_t, std::int32_t, float&, float&) {}

void qcPrinter::KeepFont(platform::PrintSurface&, FontState&, bool) {}

void qcPrinter::DrawBorder(platform::PrintSurface&, qtTextBorderType&) {}

}  // namespace pellora
