#include "Guard.h"
#include "qcPrinter.h"

namespace pellora {

HRESULT qcPrinter::Preview() {
  return platform::com::S_OK;
}

HRESULT qcPrinter::put_PrintWoForm(VARIANT_BOOL*) { return platform::com::S_OK; }

HRESULT qcPrinter::get_PrintWoForm(VARIANT_BOOL* value) {
  return Guarded([&] { Out(value) = platform::com::VARIANT_FALSE; });
}

HRESULT qcPrinter::put_PrintFileName(BSTR*) { return platform::com::S_OK; }

}  // namespace pellora
