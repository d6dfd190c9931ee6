#include <orvane/CLog.h>

#include <orvane/DebugOutput.h>

#include "CurrentLockFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

CLog GlobalLog;

namespace {

enum class LockResult { kTaken, kTimeout, kFailed };

// Serialises the logs of one process; recursive, so a callback that logs
// again does not wait on itself.
// Never destroyed: logs may still be written while the process ends.
std::recursive_timed_mutex& ProcessLock() {
  static auto* lock = new std::recursive_timed_mutex;
  return *lock;
}

std::string Header(int level, const char* sourceFile, int line) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  char header[512];
  const int hundredths = static_cast<int>(now.tv_nsec / 10000000);
  if (sourceFile) {
    std::snprintf(header, sizeof header, "%02d-%02d-%d %02d:%02d:%02d.%02d L%d (file %s, line %d)  ",
                  local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec, hundredths, level, sourceFile, line);
  } else {
    std::snprintf(header, sizeof header, "%02d-%02d-%d %02d:%02d:%02d.%02d L%d  ", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  hundredths, level);
  }
  return header;
}

std::string RotatedName(const std::string& path, int number) {
  return number == 0 ? path : path + "." + std::to_string(number);
}

// Opens the lock file of the log `name`, making it when it is missing. The
// suite's programs of several users share one log: whoever may write the
// log must be able to take its lock. A new lock file gets the log's own
// permissions (an administrator's shared log stays shared whatever our
// umask), and flock needs no write access, so a lock file this user cannot
// write is taken through a read-only descriptor. -1 (errno set) when it
// cannot be opened.
int OpenLockFile(const std::string& name) {
  const std::string lockName = name + ".lock";
  struct stat logInfo {};
  const bool logExists = stat(name.c_str(), &logInfo) == 0;
  const mode_t mode = logExists ? (logInfo.st_mode & 0666) : 0666;
  // A writer closing the log may remove the lock file between the two
  // opens below: it is then made anew.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = open(lockName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) {
      if (logExists) fchmod(fd, mode);
      return fd;
    }
    if (errno != EEXIST) return -1;
    fd = open(lockName.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == EACCES) fd = open(lockName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0 || errno != ENOENT) return fd;
  }
  return -1;
}


}  // namespace

CLog::CLog() = default;

CLog::CLog(const char* path, int level) {
  level_ = level;
  OpenLog(path);
}

CLog::~CLog() {
  CloseLog();
  DropLockFile();  // kept by Init()
}

void CLog::Init() {
  level_ = 0;
  safeMode_ = true;
  if (file_) std::fclose(file_);
  file_ = nullptr;
  UnlockFile();
  maxSize_ = 0x100000;
  fileCount_ = 5;
  applicationName_.Empty();
  opened_ = false;
}

bool CLog::OpenLog(const char* path) {
  if (opened_) CloseLog();
  DropLockFile();  // kept by Init()
  opened_ = true;
  toldUnwritable_ = false;
  std::string name = path ? path : "";
  std::replace(name.begin(), name.end(), '\\', '/');
  fileName_ = platform::CString(name);
  if (name.empty()) return false;
  const std::string lockName = name + ".lock";
  lockFd_ = OpenLockFile(name);
  if (lockFd_ < 0) {
    OUTPUTSYSTEMDEBUGSTRING("[OpenLog], cannot create mutex %s", lockName.c_str());
    TellUnwritable(("its lock " + lockName + " cannot be opened").c_str());
    return false;
  }
  return true;
}

void CLog::TellUnwritable(const char* what) {
  if (toldUnwritable_) return;
  toldUnwritable_ = true;
  // The debug channel is off by default; losing every entry must not be silent.
  std::fprintf(stderr, "orvane: the log %s cannot be written: %s (%s)\n", fileName_.GetString(), what,
               std::strerror(errno));
}

bool CLog::CloseLog() {
  if (!opened_) return false;
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  DropLockFile();
  opened_ = false;
  return true;
}

void CLog::DropLockFile() {
  if (lockFd_ < 0) return;
  // The lock file goes with the last writer to close the log, as a named
  // mutex goes with its last handle: one that is free now is removed while
  // held; a writer still waiting on it finds that out and makes a new one.
  const std::string lockName = fileName_.Str() + ".lock";
  if ((locked_ || flock(lockFd_, LOCK_EX | LOCK_NB) == 0) && IsCurrentLockFile(lockFd_, lockName))
    unlink(lockName.c_str());
  close(lockFd_);  // releases the lock
  lockFd_ = -1;
  locked_ = false;
}

bool CLog::LockFile(int timeoutMs) {
  if (locked_) return true;
  if (lockFd_ < 0) {
    errno = EBADF;
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto pause = std::chrono::microseconds(50);
  const std::string lockName = fileName_.Str() + ".lock";
  for (int renewed = 0;;) {
    if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
      if (IsCurrentLockFile(lockFd_, lockName)) {
        locked_ = true;
        return true;
      }
      // Removed by a writer that closed the log while this one waited.
      close(lockFd_);
      lockFd_ = OpenLockFile(fileName_.Str());
      if (lockFd_ < 0) return false;
      if (++renewed > 8) {
        errno = ENOLCK;
        return false;
      }
      continue;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) {
      errno = ETIMEDOUT;
      return false;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(2000));
  }
}

void CLog::UnlockFile() {
  if (!locked_) return;
  flock(lockFd_, LOCK_UN);
  locked_ = false;
}

bool CLog::AddLog(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool written = Write(level, nullptr, 0, format, args);
  va_end(args);
  return written;
}

bool CLog::AddLog(const char* sourceFile, int line, int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool written = Write(level, sourceFile ? sourceFile : "", line, format, args);
  va_end(args);
  return written;
}

bool CLog::Write(int level, const char* sourceFile, int line, const char* format, va_list args) {
  if (!opened_ || level > level_) return false;
  if (fileName_.IsEmpty()) {
    OUTPUTDEBUGSTRING("[AddLog] - Empty log file name");
    return false;
  }
  std::unique_lock<std::recursive_timed_mutex> processLock(ProcessLock(), std::defer_lock);
  if (!processLock.try_lock_for(std::chrono::milliseconds(5000))) {
    OUTPUTDEBUGSTRING("[AddLog] - lock mutex timeout");
    return false;
  }
  if (!file_) {
    if (!LockFile(5000)) {
      if (errno == ETIMEDOUT) OUTPUTDEBUGSTRING("[AddLog] - WaitForSingleObject timeout");
      else TellUnwritable("its lock cannot be taken");
      return false;
    }
    file_ = std::fopen(fileName_.GetString(), "a+e");
    if (!file_) {
      OUTPUTSYSTEMDEBUGSTRING("[AddLog] - cannot open file name");
      TellUnwritable("the file cannot be opened");
      UnlockFile();
      return false;
    }
  }

  std::string entry = Header(level_, sourceFile, line);
  if (applicationName_.IsEmpty()) {
    applicationName_ = platform::CString(ExecutableFileName());
    if (applicationName_.IsEmpty()) OUTPUTSYSTEMDEBUGSTRING("[AddLog], cannot get module %s name", "");
  }
  if (!applicationName_.IsEmpty()) entry += applicationName_.Str() + ": ";
  platform::CString text;
  text.FormatV(format, args);
  entry += text.Str();
  entry += '\n';
  // One write per line: with the file in append mode a line never mixes
  // with another writer's.
  std::fwrite(entry.data(), 1, entry.size(), file_);
  std::fflush(file_);
  if (callback_ && !sourceFile) {
    std::string copy = text.Str();
    callback_(static_cast<unsigned int>(level), copy.data());
  }

  if (safeMode_) {
    std::fclose(file_);
    file_ = nullptr;
    UnlockFile();
  }
  Rotate();
  return true;
}

bool CLog::AddLogEntry(const char* text) { return AddLog(-1, "%s", text ? text : ""); }

bool CLog::Shortcut(int minimumLevel, const char* format, va_list args) {
  if (level_ < minimumLevel) return false;
  char text[8192];
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  AddLogEntry(text);
  return true;
}

bool CLog::LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool result = Shortcut(1, format, args);
  va_end(args);
  return result;
}

bool CLog::LogWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool result = Shortcut(3, format, args);
  va_end(args);
  return result;
}

bool CLog::LogMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool result = Shortcut(6, format, args);
  va_end(args);
  return result;
}

void CLog::Rotate() {
  if (file_) return;
  if (!LockFile(500)) return;
  RotateInt();
  UnlockFile();
}

void CLog::RotateInt() {
  const bool reopen = file_ != nullptr;
  if (reopen) {
    std::fclose(file_);
    file_ = nullptr;
  }
  const std::string path = fileName_.Str();
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    OUTPUTSYSTEMDEBUGSTRING("[RotateInt], cannot stat file %s", path.c_str());
  } else if (info.st_size > static_cast<off_t>(maxSize_)) {
    for (int k = fileCount_ - 1; k >= 1; --k) {
      const std::string from = RotatedName(path, k - 1);
      const std::string to = RotatedName(path, k);
      if (std::rename(from.c_str(), to.c_str()) != 0) {
        OUTPUTSYSTEMDEBUGSTRING("[RotateInt], cannot move file %s to file %s", from.c_str(), to.c_str());
      }
    }
  }
  if (reopen) {
    file_ = std::fopen(path.c_str(), "a+e");
    if (!file_) OUTPUTSYSTEMDEBUGSTRING("[RotateInt], cannot open file %s", path.c_str());
  }
}

extern "C" void InitGlobalLog(const char* path, int level, const char* applicationName, int maxSize,
                              int fileCount) {
  if (!path) return;
  GlobalLog.OpenLog(path);
  if (applicationName) {
    GlobalLog.SetApplicationName(applicationName);
  } else {
    const char* executable = ExecutableFileName();
    if (!*executable) OUTPUTSYSTEMDEBUGSTRING("[InitGlobalLog], cannot get module %s name", "");
    GlobalLog.SetApplicationName(executable);
  }
  GlobalLog.SetFileMaxNumber(fileCount);
  GlobalLog.SetLogLevel(level);
  GlobalLog.SetMaxSize(maxSize);
}

void WriteToLog(int level, const char* text) {
  if (text && *text) GlobalLog.AddLog(level, "%s", text);
}

}  // namespace orvane
