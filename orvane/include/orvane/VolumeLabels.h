#pragma once

#include <map>
#include <optional>
#include <string>

namespace orvane {

// The drives of the machine with their volume labels: each drive letter of
// the suite's drive table leads to a mount point, the mount point to the
// device mounted there (discs of the machine only: no optical, network or
// memory file systems), and the device to its label.
class VolumeLabels {
 public:
  VolumeLabels(std::map<char, std::string> drives, std::map<std::string, std::string> devicesByMountPoint,
               std::map<std::string, std::string> labelsByDevice);
  // From the drive table, the system's mount table and its label links.
  static VolumeLabels FromSystem();

  // The letter of the one drive whose label equals `label` (case ignored),
  // 1 when several do, 0 when none does.
  char LetterOf(const std::string& label) const;
  // Whether the letter (either case) is a drive of the table.
  bool HasDrive(char letter) const;
  // The label of the drive, nothing when it has none or cannot be read.
  std::optional<std::string> LabelOf(char letter) const;

 private:
  std::map<char, std::string> drives_;
  std::map<std::string, std::string> devices_;
  std::map<std::string, std::string> labels_;
};

}  // namespace orvane
