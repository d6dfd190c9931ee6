#include "qcPrinter.h"

namespace pellora {

void qcPrinter::CountPages() {
  RefreshPageMetrics();
  Metrics().LayoutStale = false;
}

void qcPrinter::SelectHeadFoot(std::int16_t, const VARIANT_BOOL&) {}

void qcPrinter::LayoutPages(platform::PrintSurface&, std::int16_t&, std::int16_t&, VARIANT_BOOL&, std::int32_t&) {}

float qcPrinter::RemainingHeight(std::int16_t, std::int16_t) { return 0; }

void qcPrinter::RenderPage(platform::PrintSurface&, std::int16_t&) {}

}  // namespace pellora
