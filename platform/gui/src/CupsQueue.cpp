/*
 * Talks to the CUPS spooler directly rather than through Qt. QueueDeviceUri looks a queue up in
 * the spooler's destination list and reads its device-uri option. SubmitPdfToQueue prints a
 * finished PDF as a single job with fit-to-page turned off. A refused job becomes a GuiError that
 * carries the spooler's last error text.
 */
#include "CupsQueue.h"

#include <cups/cups.h>

#include <algorithm>
#include <string>

#include <platform/GuiError.h>

namespace platform {

std::string QueueDeviceUri(const std::string& queue) {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests(&dests);
  std::string uri;
  // The URI is copied into a std::string before cupsFreeDests releases the list it points into. An
  // unknown queue leaves it empty.
  if (cups_dest_t* dest = cupsGetDest(queue.c_str(), nullptr, count, dests)) {
    if (const char* value = cupsGetOption("device-uri", dest->num_options, dest->options)) uri = value;
  }
  cupsFreeDests(count, dests);
  return uri;
}

void SubmitPdfToQueue(const std::string& queue, const std::string& pdfPath, const std::string& title,
                      std::optional<int> copies) {
  cups_option_t* options = nullptr;
  int count = 0;
  // Copies are clamped to 1..999, so 0 becomes 1 and 5000 becomes 999. With no value, the option
  // is not sent at all.
  if (copies) count = cupsAddOption("copies", std::to_string(std::clamp(*copies, 1, 999)).c_str(), count, &options);
  // The document is already laid out on the sheet the queue asked for.
  count = cupsAddOption("fit-to-page", "false", count, &options);
  const int job = cupsPrintFile(queue.c_str(), pdfPath.c_str(), title.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (job == 0) {
    const char* reason = cupsLastErrorString();
    throw GuiError(GuiError::PrinterError, "Drukarka \"" + queue + "\" nie przyjęła dokumentu: " +
                                               (reason != nullptr && *reason != '\0' ? reason : "nieznana przyczyna"));
  }
}

}  // namespace platform
