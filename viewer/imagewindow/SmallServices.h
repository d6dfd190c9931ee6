#pragma once

#include <string>

namespace viewer {

// Small text services of the image window.
class SmallServices {
 public:
  // The text with each Polish letter replaced by its plain Latin letter
  // ("Łódź" -> "Lodz"); every other character stays.
  static std::string RemovePchars(const std::string& text);
  // "Pacjent: <name> <ID=<id>>" with characters unfit for a title blanked.
  static std::string PatientCaption(const std::string& name, const std::string& id);
};

}  // namespace viewer
