#include "PrinterChoice.h"

#include <platform/Printer.h>

namespace viewer {

PrinterChoice::Listing PrinterChoice::List() {
  Listing listing;
  listing.names = platform::InstalledPrinters();
  if (listing.names.empty()) return listing;
  const std::string current = platform::CurrentPrinter().DeviceName();
  listing.selected = 0;
  for (std::size_t i = 0; i < listing.names.size(); ++i)
    if (listing.names[i] == current) listing.selected = static_cast<int>(i);
  return listing;
}

bool PrinterChoice::Choose(const std::string& deviceName) {
  for (const auto& name : platform::InstalledPrinters())
    if (name == deviceName) return platform::SelectPrinter(name);
  return false;
}

}  // namespace viewer
