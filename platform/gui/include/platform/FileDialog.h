#pragma once

#include <optional>
#include <string>

namespace platform {

enum class FileDialogKind : int { Open = 0, Save = 1 };

// An open or save file dialogue. Filter is "Text|pattern;pattern|Text|pattern"
// as the forms write it; FilterIndex is 1-based. Paths use "/".
struct FileDialogRequest {
  FileDialogKind Kind = FileDialogKind::Open;
  std::string Title;
  std::string Filter;
  int FilterIndex = 1;
  std::string InitDir;
  std::string FileName;
  bool OverwritePrompt = true;
  bool FileMustExist = true;
};

// The chosen path, or nothing when the user cancelled.
std::optional<std::string> ShowFileDialog(const FileDialogRequest& request);

// What the user chose: the path and the 1-based filter pair in force when
// the dialogue closed.
struct FileDialogChoice {
  std::string Path;
  int FilterIndex = 1;
};

// Like ShowFileDialog, telling also which filter pair was chosen.
std::optional<FileDialogChoice> ShowFileDialogChoice(const FileDialogRequest& request);

}  // namespace platform
