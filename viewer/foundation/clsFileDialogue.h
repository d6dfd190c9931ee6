#pragma once

#include <cstdint>
#include <string>

namespace viewer {

// The open and save file dialogue of the viewer's windows. A caller sets the
// title, the filter ("description|pattern|description|pattern"), the folder
// and a proposed name, shows the dialogue, and reads the chosen path, its
// parts and the chosen filter pair back. Settings stay for the next dialogue.
class clsFileDialogue {
 public:
  // The chosen full path, or "" when the user cancelled (never an error).
  std::string ShowOpen();
  std::string ShowSave();

  const std::string& DialogTitle() const { return p_strDialogueTitle; }
  void SetDialogTitle(const std::string& title) { p_strDialogueTitle = title; }
  void SetFilter(const std::string& filter) { filter_ = filter; }
  void SetInitDir(const std::string& folder) { initDir_ = folder; }
  // Let: the name proposed in the dialogue; get: the name part of the last choice.
  void SetFileName(const std::string& name) { fileName_ = name; }
  const std::string& FileName() const { return fileName_; }
  const std::string& File() const { return file_; }
  // The folder of the last choice, ending in "/".
  const std::string& FilePath() const { return filePath_; }
  int32_t FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int32_t index) { filterIndex_ = index; }
  // Kept for callers that set it; a cancelled dialogue is never an error.
  void SetCancelError(bool value) { cancelError_ = value; }

  // The longest proposed name the dialogue takes.
  static constexpr size_t kMaxFileName = 255;

 private:
  std::string Show(bool save);

  std::string p_strDialogueTitle;
  std::string filter_;
  std::string initDir_;
  std::string fileName_;
  std::string file_;
  std::string filePath_;
  int32_t filterIndex_ = 1;
  bool cancelError_ = false;
};

}  // namespace viewer
