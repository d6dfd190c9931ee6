#pragma once

#include <string>
#include <vector>

#include "MainWindowState.h"

namespace viewer {

// What became of one name of the register list.
struct ComponentRegistration {
  enum class Outcome {
    Registered,  // found in the program folder and entered in the user's registry
    Missing,     // no such file in the program folder
    Refused,     // a name with a folder part, "..", or a drive: only bare names count
  };
  std::string Name;
  Outcome What = Outcome::Missing;
};

// Two preparations before a DICOMDIR is read: the user's own writable copy
// of a read-only DICOM node file, and, once per user, the registration of
// the components named in the register list.
class FirstRunSetup {
 public:
  static constexpr int kMaxListItems = 37;

  // `programFolder` holds the listed components (ending in "/"); empty means
  // the running program's folder.
  FirstRunSetup(MainWindowState& state, std::string programFolder = {});

  // A read-only node file is copied into the user's settings folder (again
  // when the copy is older than the original) and the copy is used from
  // then on. A node list that earlier versions kept in the temporary folder
  // is copied into the settings folder when nothing is there yet.
  void PrepareServersFile();
  // Registers the listed components; with `testFirstRun`, only when the
  // user's first-run marker is not set yet (it is set before anything is
  // registered). An unreadable list is shown.
  std::vector<ComponentRegistration> SelfRegisterComponents(const std::string& listFile, bool testFirstRun);
  ComponentRegistration RegisterComponent(const std::string& targetFolder, const std::string& fileName);

  // The items of a register list (line ends and commas separate, a quoted
  // item may hold commas), at most kMaxListItems, empty ones included.
  static std::vector<std::string> ReadListItems(const std::string& text);
  static std::string FileNameOfPath(const std::string& path);
  // Where the user's registered components are entered.
  static constexpr const char* kComponentsSection = "Components";

 private:
  MainWindowState& state_;
  std::string programFolder_;
};

}  // namespace viewer
