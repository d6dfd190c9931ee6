#include "Guard.h"
#include "qcPrinter.h"

namespace pellora {

HRESULT qcPrinter::FormPrint(IDispatch**, IDispatch**, qePrinterAlign*, VARIANT_BOOL*, float*, VARIANT_BOOL*, BSTR*) {
  return platform::com::S_OK;
}

HRESULT qcPrinter::FormPrint_Update(IDispatch**) { return platform::com::E_NOTIMPL; }

void qcPrinter::FormPrint_AutoHeight() {}

}  // namespace pellora
