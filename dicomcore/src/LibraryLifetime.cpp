#include "CtnRuntime.h"
#include "LibraryState.h"

namespace dicomcore {
namespace {

// Loading the library starts CTN's run time; unloading releases every family
// of the library state in rank order (LibraryState's destructor).
__attribute__((constructor)) void OnLoad() {
  try {
    LibraryState::Instance().Family<CtnRuntime>();
  } catch (...) {
    // The network families report CTN's failure when they are called.
  }
}

}  // namespace
}  // namespace dicomcore
