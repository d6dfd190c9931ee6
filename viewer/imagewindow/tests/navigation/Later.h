#pragma once

#include <functional>

#include <platform/Timer.h>

#include "frmImageNew.h"

namespace viewer::testing {

// Presses a key or clicks a control a little later, from inside a loop the
// window runs (a cine loop, a modal dialog).
class Later {
 public:
  Later(frmImageNew& window, int ms, std::function<void()> action) : timer_(window) {
    timer_.OnTimer = [this, action] {
      timer_.SetEnabled(false);
      action();
    };
    timer_.SetInterval(ms);
    timer_.SetEnabled(true);
  }

 private:
  platform::Timer timer_;
};

}  // namespace viewer::testing
