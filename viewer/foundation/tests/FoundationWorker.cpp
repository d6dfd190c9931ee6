// Plays a second copy of the viewer for the tests:
//   foundation_worker uids COUNT OUTPUT       writes COUNT new UIDs, one a line
//   foundation_worker names FOLDER COUNT OUTPUT  makes COUNT unique temporary files
//   foundation_worker settings TAG COUNT      writes COUNT user settings TAG-i
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Utils.h"

int main(int argc, char** argv) {
  using namespace viewer;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "uids" && argc == 4) {
    std::ofstream out(argv[3]);
    for (int i = std::atoi(argv[2]); i > 0; --i) out << Utils::GenerateUID(0, 0) << '\n';
    return out ? 0 : 1;
  }
  if (mode == "names" && argc == 5) {
    std::ofstream out(argv[4]);
    for (int i = std::atoi(argv[3]); i > 0; --i) {
      const std::string name = Utils::GetUniqueFileName(argv[2], ".tmp", "ref");
      // Take the name at once, as the viewer does when it writes the file.
      std::ofstream(name, std::ios::binary) << "x";
      out << name << '\n';
    }
    return out ? 0 : 1;
  }
  if (mode == "settings" && argc == 4) {
    for (int i = 0, n = std::atoi(argv[3]); i < n; ++i) {
      const std::string name = std::string(argv[2]) + "-" + std::to_string(i);
      Utils::GetUserSetting(name, "Shared", "KavrinLite", "");  // creates the key, as the viewer's first read does
      Utils::SaveUserSetting(name, "Shared", std::to_string(i), "KavrinLite");
    }
    return 0;
  }
  std::fprintf(stderr, "usage: foundation_worker uids|names|settings ...\n");
  return 2;
}
