#include "qcPrinter.h"

#include <platform/Printer.h>

namespace pellora {

bool qcPrinter::ProbeOrientation() {
  platform::Printer& printer = modDeclare::Printer();
  const platform::PageOrientation was = printer.Orientation();
  const platform::PageOrientation other = was == platform::PageOrientation::Portrait
                                              ? platform::PageOrientation::Landscape
                                              : platform::PageOrientation::Portrait;
  const bool turns = printer.SetOrientation(other);
  if (turns) printer.SetOrientation(was);
  return turns;
}

}  // namespace pellora
