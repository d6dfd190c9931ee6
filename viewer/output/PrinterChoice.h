#pragma once

#include <string>
#include <vector>

namespace viewer {

// The choice of the program's printer among the printers installed in the
// system. The choice lasts until the program ends; it is not saved.
class PrinterChoice {
 public:
  struct Listing {
    std::vector<std::string> names;  // device names, in the system's order
    int selected = -1;               // the entry to preselect; -1 when the list is empty
  };

  // The installed printers with the current printer preselected (the last
  // entry of that name; the first entry when none matches).
  static Listing List();
  // Makes the first installed printer of that name current; an unknown name
  // (an empty list) leaves the current printer as it is. True when it changed.
  static bool Choose(const std::string& deviceName);
  // What the properties button shows of an installed printer: its name,
  // where it sends its jobs, its paper, page orientation and copies, one
  // per line; "" when no printer of that name is installed.
  static std::string Properties(const std::string& deviceName);
};

}  // namespace viewer
