#pragma once

namespace viewer {

// Connects the foundation's failure reports to the system message box and
// its waits to the window system's message loop. The program calls it once
// before its main window loads.
class SystemMessages {
 public:
  static void Wire();
};

}  // namespace viewer
