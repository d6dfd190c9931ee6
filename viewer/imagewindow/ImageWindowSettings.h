#pragma once

#include <cstdint>
#include <string>

#include "UserIniFile.h"

namespace viewer {

class ViewerState;

// The image window's stored settings: per-user values (window size, tool
// panel hidden) under the program's own name, and the colours and flags of
// section [Display] of "Orvane.inf". What a user changes goes into his own
// "Orvane.inf"; the file beside the program only gives the administrator's
// defaults and is never written.
class ImageWindowSettings {
 public:
  // application: the program's file name without extension; programFolder
  // holds the administrator's "Orvane.inf"; userFolder the user's own.
  // Empty arguments take the running program's name and folder and the
  // user's settings folder.
  ImageWindowSettings(std::string application = {}, std::string programFolder = {}, std::string userFolder = {});

  const std::string& Application() const { return application_; }
  // The running program's file name without extension.
  static std::string ProgramFileName();
  // The process found by the program's name (Application() followed by
  // ".exe"): the window's temporary files carry its number as their
  // extension. -1 when no such program runs.
  int32_t ProcessNumber() const;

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

  // Colours, reference and sort flags of [Display] of DisplayIni(); a
  // missing key takes its default.
  void ReadDisplaySettings(ViewerState& state) const;
  // The display settings: the user's "Orvane.inf" over the program folder's.
  UserIniFile DisplayIni() const;
  // The viewer's own "KavrinLite.inf", by the same rule.
  UserIniFile ViewerIni() const;

  // A colour value "0x..." (any case); nothing for any other text.
  static bool ParseColour(const std::string& text, int32_t& colour);

 private:
  UserIniFile Ini(const std::string& name) const;

  std::string application_;
  std::string programFolder_;
  std::string userFolder_;
};

}  // namespace viewer
