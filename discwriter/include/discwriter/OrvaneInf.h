#pragma once

#include <optional>
#include <string>

namespace discwriter {

// The suite's sectioned configuration file "orvane.inf": the one in the
// current folder, else the one in the installation folder. When neither is
// found, the reader's name and the reason are traced and the result is empty.
std::optional<std::string> FindOrvaneInf(const char* reader);

}  // namespace discwriter
