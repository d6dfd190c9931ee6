/*
 * Maps drive letters to volume labels. DriveTable gives each letter a mount point; LocalMounts
 * maps mount points to resolved device paths from /proc/self/mounts, leaving out the listed disc,
 * network and memory file system types. DeviceLabels maps resolved devices to labels from
 * /dev/disk/by-label. LabelOf chains the three maps, and LetterOf searches every letter through
 * it. FromSystem reads the live system, while the constructor takes ready maps.
 */
#include <orvane/VolumeLabels.h>

#include <orvane/CConfigFile.h>
#include <orvane/FileFunctions.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <dirent.h>

namespace orvane {

namespace {

// Mount point to the device it shows, for discs of the machine.
std::map<std::string, std::string> LocalMounts() {
  static const char* const kSkipped[] = {"iso9660", "udf",   "nfs",   "nfs4",  "cifs",      "smb3",
                                         "smbfs",   "tmpfs", "ramfs", "sshfs", "fuse.sshfs"};
  std::map<std::string, std::string> mounts;
  std::ifstream table("/proc/self/mounts");
  std::string device, mountPoint, type, rest;
  while (table >> device >> mountPoint >> type && std::getline(table, rest)) {
    if (std::find(std::begin(kSkipped), std::end(kSkipped), type) != std::end(kSkipped)) continue;
    char resolved[PATH_MAX];
    // realpath makes a link device and its target equal to the keys DeviceLabels produces; a
    // device that cannot be resolved is kept as written.
    mounts[mountPoint] = realpath(device.c_str(), resolved) ? resolved : device;
  }
  return mounts;
}

// The system's label links name labels with "\x20" for a blank and so on.
std::string Unescaped(const std::string& name) {
  std::string text;
  for (size_t i = 0; i < name.size(); ++i) {
    // Turns the four characters \x20 into one byte, so "My\x20Disk" becomes "My Disk"; the check
    // requires both hex digits to be present.
    if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size()) {
      text += static_cast<char>(std::strtol(name.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 3;
    } else {
      text += name[i];
    }
  }
  return text;
}

std::map<std::string, std::string> DeviceLabels() {
  std::map<std::string, std::string> labels;
  const std::string folder = "/dev/disk/by-label/";
  DIR* dir = opendir(folder.c_str());
  if (!dir) return labels;
  while (const dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    char resolved[PATH_MAX];
    if (realpath((folder + name).c_str(), resolved)) labels[resolved] = Unescaped(name);
  }
  closedir(dir);
  return labels;
}

char Upper(char letter) { return static_cast<char>(std::toupper(static_cast<unsigned char>(letter))); }

}  // namespace

VolumeLabels::VolumeLabels(std::map<char, std::string> drives, std::map<std::string, std::string> devicesByMountPoint,
                           std::map<std::string, std::string> labelsByDevice)
    : drives_(std::move(drives)), devices_(std::move(devicesByMountPoint)), labels_(std::move(labelsByDevice)) {}

VolumeLabels VolumeLabels::FromSystem() { return VolumeLabels(DriveTable(), LocalMounts(), DeviceLabels()); }

bool VolumeLabels::HasDrive(char letter) const { return drives_.count(Upper(letter)) != 0; }

std::optional<std::string> VolumeLabels::LabelOf(char letter) const {
  const auto drive = drives_.find(Upper(letter));
  if (drive == drives_.end()) return std::nullopt;
  const auto device = devices_.find(drive->second);
  if (device == devices_.end()) return std::nullopt;
  const auto label = labels_.find(device->second);
  if (label == labels_.end()) return std::nullopt;
  return label->second;
}

// Compares labels ignoring case. Returns 0 when no drive matches, 1 when more than one does, and
// otherwise the single matching letter.
char VolumeLabels::LetterOf(const std::string& label) const {
  char letter = 0;
  int matches = 0;
  for (const auto& [drive, mountPoint] : drives_) {
    const auto name = LabelOf(drive);
    if (name && CompareNoCase(*name, label) == 0) {
      letter = drive;
      ++matches;
    }
  }
  return matches > 1 ? 1 : letter;
}

}  // namespace orvane
