#pragma once

#include <string>

namespace viewer {

class ViewerState;

// The image window's stored settings: per-user values (window size, tool
// panel hidden) under the program's own name, and the colours and flags of
// section [Display] of "Orvane.inf" in the program folder. When that folder
// cannot be written, the file's values are kept in a per-user copy.
class ImageWindowSettings {
 public:
  // application: the program's file name without extension; programFolder
  // holds "Orvane.inf"; userFolder takes the copy when programFolder is
  // read-only. Empty arguments take the running program's name and folder
  // and the per-user temporary folder.
  ImageWindowSettings(std::string application = {}, std::string programFolder = {}, std::string userFolder = {});

  const std::string& Application() const { return application_; }
  // The running program's file name without extension.
  static std::string ProgramFileName();

  // Tool panel hidden ("True") or shown ("False", the default).
  bool PanelHidden() const;
  void SavePanelHidden(bool hidden) const;

  // Reads "top;left;height;width;" into the saved geometry; height is raised
  // to at least 7050 and width to 9520 twips. Stops at the first part that
  // is not a number, keeping what was set before it.
  void LoadWindowSize(ViewerState& state) const;
  // The same reading of a stored text into the state's saved geometry.
  static void ApplyStoredSize(const std::string& stored, ViewerState& state);
  void SaveWindowSize(double top, double left, double height, double width) const;

  // Colours, reference and sort flags of [Display]; a missing key is
  // written back with its default. An empty iniFile takes DisplayIniPath().
  void ReadDisplaySettings(ViewerState& state, const std::string& iniFile = {}) const;
  // The INI file the display settings are read from and written to: the
  // program folder's, or the per-user copy when that folder is read-only.
  std::string DisplayIniPath() const;
  std::string DisplayIniPath(bool programFolderWritable) const;
  // The viewer's own "KavrinLite.inf" in the program folder, by the same rule.
  std::string ViewerIniPath() const;

  // A colour value "0x..." (any case); nothing for any other text.
  static bool ParseColour(const std::string& text, int32_t& colour);

 private:
  std::string IniPath(const std::string& name, bool programFolderWritable) const;

  std::string application_;
  std::string programFolder_;
  std::string userFolder_;
};

}  // namespace viewer
