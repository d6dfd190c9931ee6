#include <ctn/ctn_os.h>
#include <ctn/dicom.h>
#include <ctn/condition.h>
#include <ctn/ctnthread.h>

#include "CtnRuntime.h"

// CTN's objects were rebuilt so that their references to stderr and stdout
// land on these two pointers (a shared library cannot reach libc's streams
// the way the packaged objects do). They are hidden: nobody outside sees them.
extern "C" {
__attribute__((visibility("hidden"))) FILE* dicomcore_ctn_stderr = stderr;
__attribute__((visibility("hidden"))) FILE* dicomcore_ctn_stdout = stdout;
}

namespace dicomcore {

namespace {
std::recursive_mutex& CtnMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}
}  // namespace

CtnRuntime::CtnRuntime() {
  auto lock = Lock();
  // Set again here: the load hook may run before this file's initialisers.
  dicomcore_ctn_stderr = stderr;
  dicomcore_ctn_stdout = stdout;
  started_ = THR_Init() == THR_NORMAL;
}

CtnRuntime::~CtnRuntime() {
  auto lock = Lock();
  (void)THR_Shutdown();
  (void)COND_PopCondition(TRUE);
}

std::unique_lock<std::recursive_mutex> CtnRuntime::Lock() {
  return std::unique_lock(CtnMutex());
}

}  // namespace dicomcore
