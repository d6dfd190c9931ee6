#pragma once

#include <string>

namespace viewer {

// Where a save dialogue for the user's own files (pictures, series, header
// dumps) opens: the folder he chose last, never the viewer's temporary
// folders, which hold internal files and may be emptied at any reboot.
class SaveDialogueFolder {
 public:
  // `last` when it is an existing folder outside the temporary folders,
  // else the user's home folder (ending in "/").
  static std::string Start(const std::string& last);
  // Whether the path lies in the private temporary folder or in the
  // configured temporary folder.
  static bool InTemporaryFolder(const std::string& path);
};

}  // namespace viewer
