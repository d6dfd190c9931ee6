/*
 * Holds one process-wide printer catalogue and current printer behind a mutex, loading the system
 * catalogue on first use. Each public function locks and looks device names up in the catalogue's
 * list. CurrentPrinter and SelectPrinter fall back to NoPrinter when opening fails, while
 * OpenPrinter returns null. SetPrinterCatalogue drops the current printer, so the next
 * CurrentPrinter opens the new default.
 */
#include <platform/Printer.h>

#include <mutex>
#include <utility>

#include <platform/GuiError.h>
#include <platform/RecordingSurface.h>

#include "SystemPrinters.h"

namespace platform {

namespace {

// Stands for the current printer when none is installed: measuring works on
// a letter page, drawing and ending a document fail as a printer would.
class NoPrinter : public RecordingSurface {
 public:
  // Sizes are in twips: a 12240 x 15840 sheet (8.5 x 11 inches) with 11520 x 15120 printable, a
  // quarter inch less on each side.
  NoPrinter() : RecordingSurface(11520, 15120, 12240, 15840, "") {}
  void Print(const std::string&) override { Fail(); }
  void Line(double, double, double, double, Color) override { Fail(); }
  void Box(double, double, double, double, Color, bool) override { Fail(); }
  void PaintPicture(const Picture&, double, double, double, double) override { Fail(); }
  void NewPage() override { Fail(); }
  void EndDoc() override { Fail(); }

 private:
  [[noreturn]] static void Fail() { throw GuiError(GuiError::PrinterError, "Nie zainstalowano żadnej drukarki"); }
};

struct State {
  std::mutex mutex;
  PrinterCatalogue catalogue;
  std::unique_ptr<Printer> current;
};

State& TheState() {
  static State state;
  return state;
}

PrinterCatalogue SystemCatalogue() { return SystemPrinters(); }

// The catalogue counts as loaded once it has an open function; without one, the system is asked
// again on every call.
const PrinterCatalogue& Catalogue(State& s) {
  if (!s.catalogue.open) s.catalogue = SystemCatalogue();
  return s.catalogue;
}

// An empty name, a catalogue with no open function or a failed open each give a NoPrinter, so the
// result is never null.
std::unique_ptr<Printer> Open(const PrinterCatalogue& c, const std::string& name) {
  if (c.open && !name.empty()) {
    if (auto printer = c.open(name)) return printer;
  }
  return std::make_unique<NoPrinter>();
}

}  // namespace

std::vector<std::string> InstalledPrinters() {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  return Catalogue(s).names;
}

std::string DefaultPrinterName() {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  return Catalogue(s).defaultName;
}

std::string PrinterPort(const std::string& deviceName) {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  const auto& c = Catalogue(s);
  for (std::size_t i = 0; i < c.names.size(); ++i) {
    // Ports are matched to names by position; a name with no port at its index gives an empty
    // string.
    if (c.names[i] == deviceName) return i < c.ports.size() ? c.ports[i] : std::string();
  }
  return {};
}

Printer& CurrentPrinter() {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  if (!s.current) s.current = Open(Catalogue(s), Catalogue(s).defaultName);
  return *s.current;
}

// An unknown name returns false and keeps the current printer; a known one that fails to open
// becomes a NoPrinter.
bool SelectPrinter(const std::string& deviceName) {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  const auto& c = Catalogue(s);
  for (const auto& name : c.names) {
    if (name == deviceName) {
      s.current = Open(c, name);
      return true;
    }
  }
  return false;
}

std::unique_ptr<Printer> OpenPrinter(const std::string& deviceName) {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  const auto& c = Catalogue(s);
  for (const auto& name : c.names) {
    if (name == deviceName && c.open) return c.open(name);
  }
  return nullptr;
}

void SetPrinterCatalogue(PrinterCatalogue catalogue) {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  s.catalogue = std::move(catalogue);
  s.current.reset();
}

}  // namespace platform
