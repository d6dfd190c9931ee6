#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <platform/PrintSurface.h>

namespace platform {

enum class PageOrientation : int { Portrait = 1, Landscape = 2 };

// A printer's document: the page being drawn is the PrintSurface. The first
// drawing opens the job; NewPage ends the page and starts the next; EndDoc
// sends the document; KillDoc throws away an unfinished one (nothing is sent).
// Failures of the spooler or the device throw GuiError.
class Printer : public PrintSurface {
 public:
  virtual std::string DeviceName() const = 0;
  virtual PageOrientation Orientation() const = 0;
  // False (and nothing changes) when the device's page does not turn.
  virtual bool SetOrientation(PageOrientation orientation) = 0;
  // Windows paper numbers (1 letter, 9 A4 ...).
  virtual int PaperSize() const = 0;
  virtual void SetPaperSize(int paper) = 0;
  virtual void SetPrintQuality(int quality) = 0;
  virtual int Copies() const = 0;
  virtual void SetCopies(int copies) = 0;
  // The whole sheet in the current scale (the printable area is ScaleWidth/Height).
  virtual double Width() const = 0;
  virtual double Height() const = 0;
  // A sheet of the caller's size (a user-defined paper), in the current scale
  // and orientation; a device with one fixed sheet ignores it.
  virtual void SetWidth(double width) = 0;
  virtual void SetHeight(double height) = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  virtual void KillDoc() = 0;
  // Pages ended so far in the open document (0 when none is open).
  virtual int Page() const = 0;
};

// The printers installed in the system, by device name, in the system's order.
std::vector<std::string> InstalledPrinters();
std::string DefaultPrinterName();
// Where an installed printer sends its jobs (its device URI on CUPS); empty
// when unknown or not installed.
std::string PrinterPort(const std::string& deviceName);

// The program's current printer: at start the system's default; empty when no
// printer is installed (prints then fail with GuiError).
Printer& CurrentPrinter();
// Makes the installed printer of that name current; false when there is none.
bool SelectPrinter(const std::string& deviceName);

// A printer of its own for the installed printer of that name, leaving the
// current printer as it is; nullptr when there is none.
std::unique_ptr<Printer> OpenPrinter(const std::string& deviceName);

// A printer whose documents go to a PDF file, without any spooler.
std::unique_ptr<Printer> OpenPdfFilePrinter(const std::string& path);

}  // namespace platform

namespace platform {

// What InstalledPrinters, DefaultPrinterName, CurrentPrinter and SelectPrinter
// see. By default the system's printers (through CUPS); tests put their own.
struct PrinterCatalogue {
  std::vector<std::string> names;
  std::string defaultName;
  std::function<std::unique_ptr<Printer>(const std::string& deviceName)> open;
  // Ports by the position of their printer in names; missing ones are empty.
  std::vector<std::string> ports;
};
// Replaces the catalogue and forgets the current printer; an empty
// catalogue (no open function) goes back to the system's printers.
void SetPrinterCatalogue(PrinterCatalogue catalogue);

}  // namespace platform
