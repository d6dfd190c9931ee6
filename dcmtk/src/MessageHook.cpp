#include "MessageHook.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/oflog/oflog.h>
#include <dcmtk/oflog/appender.h>
#include <dcmtk/oflog/logger.h>
#include <dcmtk/oflog/spi/logevent.h>

#include <iostream>
#include <mutex>
#include <string>
#include <string_view>

namespace dcmtklib {
namespace {

namespace log4 = dcmtk::log4cplus;

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

MessageHook::Receiver& CurrentReceiver() {
  static MessageHook::Receiver receiver;
  return receiver;
}

const void*& CurrentOwner() {
  static const void* owner = nullptr;
  return owner;
}

// Calls line(...) for each non-empty line of the text, without its line end.
template <typename LineFunction>
void ForEachLine(std::string_view text, LineFunction line) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
    if (!part.empty()) line(part);
    start = end + 1;
  }
}

// The letter DCMTK's own console output puts before a line.
const char* LevelTag(log4::LogLevel level) {
  if (level >= log4::FATAL_LOG_LEVEL) return "F: ";
  if (level >= log4::ERROR_LOG_LEVEL) return "E: ";
  if (level >= log4::WARN_LOG_LEVEL) return "W: ";
  if (level >= log4::INFO_LOG_LEVEL) return "I: ";
  if (level >= log4::DEBUG_LOG_LEVEL) return "D: ";
  return "T: ";
}

class ForwardingAppender : public log4::Appender {
 public:
  ForwardingAppender() { setName(DCMTK_LOG4CPLUS_TEXT("kavrin-dcmtklib")); }
  ~ForwardingAppender() override { destructorImpl(); }
  void close() override { closed = true; }

 protected:
  void append(const log4::spi::InternalLoggingEvent& event) override {
    // Every line of a multi-line event keeps the level tag, as on the console.
    const char* tag = LevelTag(event.getLogLevel());
    const log4::tstring& message = event.getMessage();
    std::string tagged;
    ForEachLine(std::string_view(message.c_str(), message.length()), [&](std::string_view line) {
      tagged.append(tag).append(line).push_back('\n');
    });
    MessageHook::Write(tagged);
  }
};

// Removes the appender when the library is unloaded, so DCMTK never calls
// code that is gone.
class AppenderHolder {
 public:
  void Attach() {
    if (attached_) return;
    // The first logger request sets up oflog's default configuration; the
    // appender must come after it, or the set-up would drop it again.
    OFLog::getLogger("dcmtk.dcmjpeg");
    appender_ = log4::SharedAppenderPtr(new ForwardingAppender);
    log4::Logger::getRoot().addAppender(appender_);
    attached_ = true;
  }
  ~AppenderHolder() {
    if (attached_) log4::Logger::getRoot().removeAppender(appender_);
  }

 private:
  log4::SharedAppenderPtr appender_;
  bool attached_ = false;
};

AppenderHolder& Holder() {
  static AppenderHolder holder;
  return holder;
}

}  // namespace

void MessageHook::Install(Receiver receiver, const void* owner) {
  Holder().Attach();
  std::lock_guard<std::mutex> lock(HookMutex());
  CurrentReceiver() = std::move(receiver);
  CurrentOwner() = owner;
}

void MessageHook::Remove(const void* owner) {
  std::lock_guard<std::mutex> lock(HookMutex());
  if (CurrentOwner() != owner) return;
  CurrentReceiver() = nullptr;
  CurrentOwner() = nullptr;
}

MessageHook::Saved MessageHook::Save() {
  std::lock_guard<std::mutex> lock(HookMutex());
  return Saved{CurrentReceiver(), CurrentOwner()};
}

void MessageHook::Restore(Saved saved) {
  std::lock_guard<std::mutex> lock(HookMutex());
  CurrentReceiver() = std::move(saved.receiver);
  CurrentOwner() = saved.owner;
}

void MessageHook::Write(std::string_view text) {
  std::lock_guard<std::mutex> lock(HookMutex());
  const Receiver& receiver = CurrentReceiver();
  ForEachLine(text, [&](std::string_view part) {
    const std::string line(part);
    if (receiver) {
      receiver(line.c_str());
    } else {
      std::cerr << line << '\n';
    }
  });
}

void MessageHook::SetCodecsVerbose(bool verbose) {
  OFLogger logger = OFLog::getLogger("dcmtk.dcmjpeg");
  // Not verbose: the level of the loggers above, as DCMTK configured it.
  static_cast<log4::Logger&>(logger).setLogLevel(verbose ? log4::INFO_LOG_LEVEL : log4::NOT_SET_LOG_LEVEL);
}

}  // namespace dcmtklib
