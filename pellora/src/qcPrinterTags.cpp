#include "qcPrinter.h"

namespace pellora {

std::int32_t qcPrinter::ParseTag(qcTextItem&, platform::PrintSurface&, std::int32_t, VARIANT_BOOL&) { return 0; }

std::string qcPrinter::TagValue(const std::string&) { return {}; }

}  // namespace pellora
