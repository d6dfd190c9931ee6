#pragma once

// Shared by the layer's sources only: what the layer asks of the CUPS
// spooler directly (Qt's own hand-over drops the spooler's answer).

#include <optional>
#include <string>

namespace platform {

// Where the queue sends its jobs (its device URI); empty when the spooler
// does not say.
std::string QueueDeviceUri(const std::string& queue);

// Sends a finished PDF file to the queue as one job, in `copies` copies or
// the queue's own number when none is given. A refused job or an
// unreachable spooler is a GuiError carrying the spooler's reason.
void SubmitPdfToQueue(const std::string& queue, const std::string& pdfPath, const std::string& title,
                      std::optional<int> copies);

}  // namespace platform
