#include <platform/ChildExitWatch.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <platform/Application.h>

#include "GuiInternals.h"

namespace platform {
namespace {

int& Pending() {
  static int count = 0;
  return count;
}

// A process descriptor turns readable when its program ends; a kernel
// without one has the program asked again every 100 ms instead.
class ExitWatch : public QObject {
 public:
  ExitWatch(ChildProcess child, std::function<void(int)> onExit)
      : QObject(QCoreApplication::instance()), child_(std::move(child)), onExit_(std::move(onExit)) {
    ++Pending();
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, child_.Id(), 0));
    if (pidfd_ >= 0) {
      notifier_ = new QSocketNotifier(static_cast<qintptr>(pidfd_), QSocketNotifier::Read, this);
      connect(notifier_, &QSocketNotifier::activated, this, [this] { Check(); });
    } else {
      timer_ = new QTimer(this);
      connect(timer_, &QTimer::timeout, this, [this] { Check(); });
      timer_->start(100);
    }
  }

  ~ExitWatch() override {
    if (notifier_ != nullptr) notifier_->setEnabled(false);
    if (pidfd_ >= 0) ::close(pidfd_);
    if (counted_) --Pending();
  }

 private:
  void Check() {
    if (finished_) return;
    std::optional<int> code;
    try {
      code = child_.Wait(std::chrono::milliseconds(0));
    } catch (const std::exception& failure) {
      ReportUnhandled(failure.what());
      Disarm();
      Finish();
      return;
    }
    if (!code) return;
    // The handler may show a message box, whose own loop must not find this
    // watch still armed.
    Disarm();
    const auto onExit = std::move(onExit_);
    if (onExit) Guarded([&] { onExit(*code); });
    Finish();
  }

  void Disarm() {
    finished_ = true;
    if (notifier_ != nullptr) notifier_->setEnabled(false);
    if (timer_ != nullptr) timer_->stop();
  }

  // Leaves the count and lets the watch go once the loop is back.
  void Finish() {
    counted_ = false;
    --Pending();
    deleteLater();
  }

  ChildProcess child_;
  std::function<void(int)> onExit_;
  int pidfd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* timer_ = nullptr;
  bool finished_ = false;
  bool counted_ = true;  // in Pending() until the handler has run
};

}  // namespace

void WatchChildExit(ChildProcess child, std::function<void(int exitCode)> onExit) {
  Application::Ensure();
  new ExitWatch(std::move(child), std::move(onExit));
}

int PendingChildWatches() { return Pending(); }

}  // namespace platform
