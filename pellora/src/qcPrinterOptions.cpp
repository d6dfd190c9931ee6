#include "qcPrinter.h"

#include <platform/Printer.h>

namespace pellora {

bool qcPrinter::ProbeOrientation() {
  platform::Printer& printer = modDeclare::Printer();
  const platform::PageOrientation was = printer.Orientation();
  const double width = printer.Width();
  const double height = printer.Height();
  const platform::PageOrientation other = was == platform::PageOrientation::Portrait
                                              ? platform::PageOrientation::Landscape
                                              : platform::PageOrientation::Portrait;
  // A driver may accept the other orientation and still hand out the same
  // sheet: only a sheet that really turns counts.
  bool turns = false;
  if (printer.SetOrientation(other)) {
    turns = printer.Width() == height && printer.Height() == width;
    printer.SetOrientation(was);
  }
  // Some drivers hand back their default sheet after turning: the caller's
  // own sheet size is put back.
  if (printer.Width() != width) printer.SetWidth(width);
  if (printer.Height() != height) printer.SetHeight(height);
  if (!turns && Orientation != static_cast<qePrintOrientation>(was)) {
    Orientation = static_cast<qePrintOrientation>(was);
    metrics_->LayoutStale = true;
  }
  return turns;
}

}  // namespace pellora
