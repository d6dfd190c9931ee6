#include "Guard.h"
#include "qcPrinter.h"

namespace pellora {

HRESULT qcPrinter::GetImage(BSTR*, float*, float*, float*, float*, VARIANT_BOOL*, std::int16_t, std::int16_t* result) {
  return Guarded([&] { Out(result) = 0; });
}

HRESULT qcPrinter::RemoveAllImages(std::int16_t* result) {
  return Guarded([&] { Out(result) = 0; });
}

void qcPrinter::PrintImages(platform::PrintSurface&, std::int16_t&) {}

void qcPrinter::SaveWindowPosition() {}

std::string qcPrinter::GetUserSetting(const std::string&, const std::string&, const std::string&) { return {}; }

void qcPrinter::SaveUserSetting(const std::string&, const std::string&, const std::string&, const std::string&) {}

}  // namespace pellora
