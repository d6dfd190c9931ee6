/*
 * Lists, selects and describes the system's printers through the platform's printer functions. It
 * keeps no state of its own, so each call asks the system anew.
 */
#include "PrinterChoice.h"

#include <memory>

#include <platform/Printer.h>

namespace viewer {

PrinterChoice::Listing PrinterChoice::List() {
  Listing listing;
  listing.names = platform::InstalledPrinters();
  if (listing.names.empty()) return listing;
  const std::string current = platform::CurrentPrinter().DeviceName();
  // Index 0 stands when no entry matches the current printer. The loop runs to the end, so a name
  // listed twice selects its last entry.
  listing.selected = 0;
  for (std::size_t i = 0; i < listing.names.size(); ++i)
    if (listing.names[i] == current) listing.selected = static_cast<int>(i);
  return listing;
}

bool PrinterChoice::Choose(const std::string& deviceName) {
  // The name must still be installed when chosen. The first match decides, and the platform's
  // answer is returned.
  for (const auto& name : platform::InstalledPrinters())
    if (name == deviceName) return platform::SelectPrinter(name);
  return false;
}

namespace {

// Known paper codes are shown by name and any other code as its number.
std::string PaperName(int paper) {
  switch (paper) {
    case 1: return "Letter";
    case 5: return "Legal";
    case 8: return "A3";
    case 9: return "A4";
    case 11: return "A5";
    default: return std::to_string(paper);
  }
}

}  // namespace

std::string PrinterChoice::Properties(const std::string& deviceName) {
  if (deviceName.empty()) return {};
  // The printer is opened only to read its settings. A name that cannot be opened gives the empty
  // text, as an empty name does.
  std::unique_ptr<platform::Printer> printer = platform::OpenPrinter(deviceName);
  if (!printer) return {};
  const std::string port = platform::PrinterPort(deviceName);
  // Lines end in CR LF; the copies line has none.
  std::string text = "Drukarka: " + deviceName + "\r\n";
  text += "Port: " + (port.empty() ? std::string("(nieznany)") : port) + "\r\n";
  text += "Papier: " + PaperName(printer->PaperSize()) + "\r\n";
  text += std::string("Orientacja: ") +
          (printer->Orientation() == platform::PageOrientation::Landscape ? "pozioma" : "pionowa") + "\r\n";
  text += "Liczba kopii: " + std::to_string(printer->Copies());
  return text;
}

}  // namespace viewer
