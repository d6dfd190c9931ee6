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

}  // namespace platform
