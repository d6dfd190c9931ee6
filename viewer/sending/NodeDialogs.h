#pragma once

namespace platform {
class Form;
}

namespace viewer {

// The node chooser and the node editor opened over a window, as both
// windows' send menus open them: the window is disabled while they are shown.
class NodeDialogs {
 public:
  static void ChooseServer(platform::Form& caller);
  static void ManageServers(platform::Form& caller);
};

}  // namespace viewer
