#include "MessageHook.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/oflog/oflog.h>
#include <dcmtk/oflog/appender.h>
#include <dcmtk/oflog/logger.h>
#include <dcmtk/oflog/spi/logevent.h>

#include <iostream>
#include <mutex>
#include <string>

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
    const std::string tag = LevelTag(event.getLogLevel());
    const log4::tstring& message = event.getMessage();
    std::string_view text(message.c_str(), message.length());
    // Every line of a multi-line event keeps the level tag, as on the console.
    std::string tagged;
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!line.empty()) {
        tagged += tag;
        tagged.append(line);
        tagged += '\n';
      }
      start = end + 1;
    }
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

void MessageHook::Write(std::string_view text) {
  std::lock_guard<std::mutex> lock(HookMutex());
  const Receiver& receiver = CurrentReceiver();
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) {
      if (receiver) {
        receiver(line.c_str());
      } else {
        std::cerr << line << '\n';
      }
    }
    start = end + 1;
  }
}

void MessageHook::SetCodecsVerbose(bool verbose) {
  OFLogger logger = OFLog::getLogger("dcmtk.dcmjpeg");
  // Not verbose: the level of the loggers above, as DCMTK configured it.
  static_cast<log4::Logger&>(logger).setLogLevel(verbose ? log4::INFO_LOG_LEVEL : log4::NOT_SET_LOG_LEVEL);
}

}  // namespace dcmtklib
