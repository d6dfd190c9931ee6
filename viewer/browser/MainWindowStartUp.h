#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MainWindowState.h"

namespace viewer {

class IImageWindow;
class PatientTree;

// The viewer's start: configuration, language texts, the DICOMDIR (or the
// one DICOM file) named on the command line, the node file and first-run
// registration, then either the patient tree or, for one file, the image
// window alone until it closes.
class MainWindowStartUp {
 public:
  enum class Outcome {
    ShowMainWindow,  // the tree is filled: the main window is shown
    End,             // the program ends (the image window of one file closed, or nothing to show)
  };

  struct Hooks {
    // Loads the language texts and fills the language menu; false when the
    // program is to end (the texts could not be loaded).
    std::function<bool()> LoadTexts;
    std::function<void(bool busy)> SetBusy;
  };

  // `programFolder` (ending in "/") holds the program; empty means the
  // running program's folder.
  MainWindowStartUp(MainWindowState& state, PatientTree& tree, IImageWindow* imageWindow, Hooks hooks,
                    std::string programFolder = {});

  Outcome Run(const std::string& commandLine);

  // The per-user folder that holds the temporary files.
  static std::string UserFolder();
  // The configuration files in the order they are read, each key of a later
  // one over the earlier: the program folder's (the administrator's
  // defaults), then the user's own when he has one. Earlier versions kept
  // the user's in the temporary folder; such a copy is moved first.
  std::vector<std::string> ConfigFilePaths() const;
  // The DICOMDIR or file the command line names; none when the program is to
  // end (the dialogue was cancelled, or ".\" finds no DICOMDIR: said so).
  std::optional<std::string> PathFromCommandLine(const std::string& commandLine) const;
  static std::string StripQuotes(const std::string& text);
  // A path whose first ".dcm" (any case) ends it names one DICOM file.
  static bool IsSingleFile(const std::string& path);
  // A DICOM Part 10 file that is no DICOMDIR: an image to open alone,
  // whatever its name.
  static bool IsImageFile(const std::string& path);
  // The DICOMDIR of a folder, found in any letter case.
  static std::optional<std::string> DicomdirInFolder(const std::string& folder);
  // The text up to and including its last separator (with "/"), or the
  // whole text when it has none.
  static std::string FolderOfPath(const std::string& path);
  // Builds a one-entry study model in SelectedPatients from one file; its
  // folder (ending in "/"), or "" when the file cannot be read.
  static std::string LoadSingleDICOMFile(const std::string& path);

 private:
  Outcome RunSingleFile(const std::string& path);
  Outcome RunDICOMDIR(const std::string& path);
  void SetBusy(bool busy) const;

  MainWindowState& state_;
  PatientTree& tree_;
  IImageWindow* imageWindow_;
  Hooks hooks_;
  std::string programFolder_;
};

}  // namespace viewer
