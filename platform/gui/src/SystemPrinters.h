#pragma once

// Shared by the layer's sources only.

#include <platform/Printer.h>

namespace platform {

// The CUPS queues the system offers, as Qt lists them, opening as printers
// whose documents are sent to the queue at EndDoc.
PrinterCatalogue SystemPrinters();

}  // namespace platform
