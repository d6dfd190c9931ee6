// A second program for the process, service and shared-memory tests.
//   exit <code>                  ends with the code
//   args <file> <words...>       writes each word on a line of the file
//   sleep <ms>                   sleeps, then ends with 0
// Run as "readdicomdir" it takes /i <file> /o <text file> and writes the text file.
// Run under a name holding "service" it runs until ended, ignoring SIGTERM
// when the name also holds "stubborn".
//   shm-read <name> <slot>       reads a slot of the shared-memory block, prints it
#include <orvane/SharedMemory.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  // Started as a service (a name holding "service"), it takes no arguments.
  const std::string self = argv[0];
  if (self.find("service") != std::string::npos) {
    if (self.find("stubborn") != std::string::npos) std::signal(SIGTERM, SIG_IGN);
    while (true) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  // Started as the header reader: /i <file> /o <text file>.
  if (self.size() >= 12 && self.compare(self.size() - 12, 12, "readdicomdir") == 0) {
    if (argc != 5 || std::strcmp(argv[1], "/i") != 0 || std::strcmp(argv[3], "/o") != 0) return 102;
    std::ofstream out(argv[4]);
    out << "header of " << argv[2] << '\n';
    return out ? 0 : 101;
  }
  if (argc < 2) return 100;
  const std::string mode = argv[1];
  if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
  if (mode == "args" && argc > 2) {
    std::ofstream out(argv[2]);
    for (int i = 3; i < argc; ++i) out << argv[i] << '\n';
    return out ? 0 : 101;
  }
  if (mode == "sleep" && argc > 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return 0;
  }
  if (mode == "shm-read" && argc > 3) {
    int value = -1;
    const int rc = orvane::shm_read_status(argv[2], std::atoi(argv[3]), &value);
    std::printf("%d %d\n", rc, value);
    return 0;
  }
  return 100;
}
