#pragma once

#include <string>

namespace viewer {

class ViewerState;
class ImageWindowSettings;

// The image window's starting values and its clean-up. The window object
// is loaded once and reused; every way of closing it (its button, Esc, the
// title bar, the end of the program) runs the same clean-up, so no
// temporary file of the window outlives it.
class WindowLifecycle {
 public:
  WindowLifecycle(ViewerState& state, const ImageWindowSettings& settings);

  // Starting values of the state: colours and flags from the INI file,
  // positions, the temporary-file prefix, the saved geometry.
  void Load(const std::string& tempFolder);
  // Deletes the window's temporary files and folders, with the records of
  // the series and images made from them (new series, crops), releases the
  // cine pictures and the panes' image objects and empties the
  // deferred-command list. Safe to run more than once.
  void Close();

 private:
  // "." and the program's process number, the extension of its temporary
  // files; "" when no number is found.
  std::string ProcessExtension() const;
  // Deletes every file of the temporary folder with that extension, and
  // nothing without one.
  void KillTempFiles(const std::string& extension) const;
  // Whether the file is one that the clean-up deletes: in a folder the
  // window made, a crop or masked file, or a temporary file of this process.
  bool MadeByTheWindow(const std::string& path, const std::string& extension) const;
  // The study entries outlive the window: records of files it deleted would
  // come back as images without a file when the patient is opened again.
  void DropRecordsOfDeletedFiles(const std::string& extension);

  ViewerState& state_;
  const ImageWindowSettings& settings_;
  std::string tempFolder_;
};

}  // namespace viewer
