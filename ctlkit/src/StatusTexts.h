#pragma once

#include <string>

namespace ctlkit {

// The library's string table: the scanner dialog's status texts (German, as
// the scanner dialog has always shown them). "" for a number it does not hold.
std::string LoadStatusText(unsigned id);

}  // namespace ctlkit
