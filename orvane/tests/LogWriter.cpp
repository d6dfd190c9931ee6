// A second writer process for the log tests.
//   OrvaneLogWriter write <log> <tag> <count> <maxSize> <fileCount>
//     appends <count> numbered lines "<tag> <n> ..." in safe mode;
//   OrvaneLogWriter hold <log>
//     writes one entry with safe mode off (so it keeps the log's lock) and
//     ends without closing the log, as a crashed writer would.
#include <orvane/CLog.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
  if (argc == 7 && std::strcmp(argv[1], "write") == 0) {
    orvane::CLog log(argv[2], 0);
    log.SetMaxSize(std::atoi(argv[5]));
    log.SetFileMaxNumber(std::atoi(argv[6]));
    const int count = std::atoi(argv[4]);
    const std::string padding(40, '.');
    int failed = 0;
    for (int i = 0; i < count; ++i) {
      if (!log.AddLog(0, "%s %04d %s end", argv[3], i, padding.c_str())) ++failed;
    }
    return failed == 0 ? 0 : 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "hold") == 0) {
    orvane::CLog log(argv[2], 0);
    log.SetSafeMode(false);
    if (!log.AddLog(0, "held")) return 1;
    _exit(0);
  }
  std::fprintf(stderr, "usage: OrvaneLogWriter write <log> <tag> <count> <maxSize> <fileCount> | hold <log>\n");
  return 2;
}
