#pragma once

#include <platform/CString.h>

#include <cstdarg>
#include <cstdio>

namespace orvane {

// A text log that several processes append to at once: one timestamped line
// per entry, a level filter and rotation by size into <file>.1 .. <file>.N-1
// (.1 the newest). Writers of all processes are serialised by a lock on the
// file "<log>.lock" (the log's mode); the kernel releases it when its holder
// ends, so a crashed writer never blocks the others, and the last writer to
// close the log removes it.
class CLog {
 public:
  using Callback = void (*)(unsigned int level, char* text);

  CLog();
  CLog(const char* path, int level);
  ~CLog();
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  void Init();

  bool IsSafeMode() const { return safeMode_; }
  void SetSafeMode(bool on) { safeMode_ = on; }
  int GetLogLevel() const { return level_; }
  void SetLogLevel(int level) { level_ = level; }
  int GetMaxSize() const { return maxSize_; }
  void SetMaxSize(int bytes) { maxSize_ = bytes; }
  int GetFileMaxNumber() const { return fileCount_; }
  void SetFileMaxNumber(int count) { fileCount_ = count; }
  void SetApplicationName(platform::CString name) { applicationName_ = std::move(name); }
  void SetApplicationName(const char* name) { applicationName_ = platform::CString(name); }
  void SetCallback(Callback callback) { callback_ = callback; }

  // Accepts "\" and "/" in the path. False when the lock file cannot be
  // opened; the log stays opened and drops its entries then.
  bool OpenLog(const char* path);
  bool CloseLog();

  // One entry at the given level; false when it was dropped.
  [[gnu::format(printf, 3, 4)]] bool AddLog(int level, const char* format, ...);
  [[gnu::format(printf, 5, 6)]] bool AddLog(const char* sourceFile, int line, int level, const char* format,
                                            ...);
  // The text is written unchanged (not used as a format), at level -1.
  bool AddLogEntry(const char* text);
  [[gnu::format(printf, 2, 3)]] bool LogError(const char* format, ...);
  [[gnu::format(printf, 2, 3)]] bool LogWarning(const char* format, ...);
  [[gnu::format(printf, 2, 3)]] bool LogMessage(const char* format, ...);

  // Rotates when the file is not held open and the lock comes within 500 ms.
  void Rotate();
  // Rotates now when the file is larger than the maximum size.
  void RotateInt();

 private:
  void TellUnwritable(const char* what);
  bool Write(int level, const char* sourceFile, int line, const char* format, va_list args);
  bool Shortcut(int minimumLevel, const char* format, va_list args);
  bool LockFile(int timeoutMs);
  void UnlockFile();
  // Closes the lock file, removing it when no other writer holds it.
  void DropLockFile();

  bool safeMode_ = true;
  platform::CString fileName_;
  platform::CString applicationName_;
  FILE* file_ = nullptr;
  int level_ = 0;
  int maxSize_ = 0x100000;
  int fileCount_ = 5;
  int lockFd_ = -1;  // "<log>.lock", the lock shared by every process of the machine
  bool locked_ = false;
  bool opened_ = false;
  bool toldUnwritable_ = false;  // an unwritable log is told once, not at every entry
  Callback callback_ = nullptr;
};

extern CLog GlobalLog;

extern "C" {
// Opens GlobalLog on the path (nothing when it is null) with the application
// name (the executable's file name when null), file count, level and size.
void InitGlobalLog(const char* path, int level, const char* applicationName, int maxSize, int fileCount);
}

// Writes a non-empty text unchanged to GlobalLog at the level.
void WriteToLog(int level, const char* text);

}  // namespace orvane
