#pragma once

#include <string>
#include <vector>

namespace dicomcore {

// Expands the paths given to a sender into the files to send: a folder gives
// every file below it, depth first and in name order; anything else is kept
// as it stands (a missing file then fails when it is opened). A folder
// reached twice through links is walked once, so a link loop ends.
class FileCollector {
 public:
  void Add(const std::string& path);
  const std::vector<std::string>& Files() const { return files_; }

 private:
  void Walk(const std::string& folder);

  std::vector<std::string> files_;
  std::vector<std::pair<unsigned long, unsigned long>> visited_;  // device, inode
};

}  // namespace dicomcore
