// Feeds arbitrary bytes to the message catalogue reader as a file.
#include <orvane/DebugOutput.h>
#include <orvane/MessageCatalogue.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("catalogue", 0);
  static const bool quiet = (orvane::SwitchDebugString(false), true);
  (void)quiet;
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  for (int module : {0, 39}) {
    orvane::sAppMsg* messages = nullptr;
    const int last = orvane::LoadMessages(path.c_str(), module, &messages);
    for (int i = 0; i <= last; ++i) {
      if (messages[i].text == nullptr) __builtin_trap();
    }
    orvane::UnloadMessages(&messages);
  }
  return 0;
}
