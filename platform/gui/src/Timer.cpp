/*
 * Runs a form-owned QTimer that raises OnTimer every Interval milliseconds while it is enabled and
 * its interval is above zero. Each setter stores its value and then calls Rearm, which restarts
 * the countdown. The constructor registers the timer with its owning form and the destructor
 * unregisters it, so the form must outlive the timer.
 */
#include <platform/Timer.h>

#include <QTimer>

#include "GuiInternals.h"

namespace platform {

struct Timer::Impl {
  Form* form = nullptr;
  QTimer timer;
  int interval = 0;
  bool enabled = true;
  bool running = false;
  std::string tag;
  int index = -1;

  // Stopping first means that setting the same interval again restarts a full period. An interval
  // of 0, or a disabled timer, stays stopped.
  void Rearm() {
    timer.stop();
    if (enabled && interval > 0) timer.start(interval);
  }
};

Timer::Timer(Form& owner) : impl_(std::make_unique<Impl>()) {
  Application::Ensure();
  impl_->form = &owner;
  impl_->timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
    // A tick inside a handler that still runs (a message box, DoEvents) is dropped.
    if (impl_->running) return;
    impl_->running = true;
    Guarded([&] { Raise(OnTimer); });
    impl_->running = false;
  });
  RegisterTimer(owner, this);
}

Timer::~Timer() { UnregisterTimer(*impl_->form, this); }

int Timer::Interval() const { return impl_->interval; }
void Timer::SetInterval(int milliseconds) {
  // Interval 0 is allowed: it stops the ticks.
  if (milliseconds < 0 || milliseconds > 65535)
    throw GuiError(GuiError::InvalidPropertyValue, "Timer interval must be 0 to 65535 ms");
  impl_->interval = milliseconds;
  impl_->Rearm();
}
bool Timer::Enabled() const { return impl_->enabled; }
void Timer::SetEnabled(bool enabled) {
  impl_->enabled = enabled;
  impl_->Rearm();
}
const std::string& Timer::Tag() const { return impl_->tag; }
void Timer::SetTag(const std::string& tag) { impl_->tag = tag; }
int Timer::Index() const { return impl_->index; }
void Timer::SetIndex(int index) { impl_->index = index; }

}  // namespace platform
