#pragma once

#include <string>

namespace viewer {

// The program's name and version, as the title bar and the Info box show them.
class AppInfo {
 public:
  static std::string Title();
  // The executable's name: the application whose per-user settings the viewer keeps.
  static std::string ExeName();
  static int Major();
  static int Minor();
  static int Revision();
};

}  // namespace viewer
