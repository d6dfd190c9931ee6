/*
 * Runs the platform's open or save file dialogue from the settings kept in clsFileDialogue and
 * splits the chosen path into folder and name. Both entry points go through Show, which clears the
 * previous result first. So after a cancel, a too-long proposed name or a failure, File, FileName
 * and FilePath are all empty, while the title, filter, folder and filter index stay for the next
 * call.
 */
#include "clsFileDialogue.h"

#include <cstdlib>

#include <platform/FileDialog.h>
#include <platform/Paths.h>
#include <platform/Text.h>

#include "PathText.h"

namespace viewer {
namespace {

// Where a dialogue without a folder starts: the user's home, as the system
// drive's root was where no folder was given.
std::string DefaultFolder() {
  // An unset or empty HOME gives the file-system root.
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? PathText::WithTrailingSlash(home) : std::string("/");
}

}  // namespace

std::string clsFileDialogue::ShowOpen() { return Show(false); }
std::string clsFileDialogue::ShowSave() { return Show(true); }

std::string clsFileDialogue::Show(bool save) {
  if (p_strDialogueTitle.empty()) p_strDialogueTitle = save ? "Save" : "Open ...";
  // The proposal is taken before the results are cleared, because fileName_ holds both the
  // proposed name and the name part of the last choice.
  const std::string proposed = fileName_;
  file_.clear();
  fileName_.clear();
  filePath_.clear();
  try {
    // The length is counted in characters, not bytes: a 256-character name returns "" without
    // showing a dialogue.
    if (platform::CountCharacters(proposed) > kMaxFileName) return {};
    platform::FileDialogRequest request;
    request.Kind = save ? platform::FileDialogKind::Save : platform::FileDialogKind::Open;
    request.Title = p_strDialogueTitle;
    request.Filter = filter_;
    request.FilterIndex = filterIndex_;
    const auto folder = PathText::Local(initDir_);
    // A folder that PathText::Local rejects or turns into "" falls back to the default folder.
    request.InitDir = folder && !folder->empty() ? *folder : DefaultFolder();
    request.FileName = proposed;
    request.FileMustExist = !save;
    request.OverwritePrompt = save;
    const auto choice = platform::ShowFileDialogChoice(request);
    if (!choice || choice->Path.empty()) return {};
    filterIndex_ = choice->FilterIndex;
    file_ = platform::ToSlashes(choice->Path);
    // For example, "/home/a/x.dcm" gives FilePath "/home/a/" and FileName "x.dcm"; a path without
    // "/" is all name and leaves FilePath empty.
    const size_t sep = file_.find_last_of('/');
    if (sep == std::string::npos) {
      fileName_ = file_;
    } else {
      filePath_ = file_.substr(0, sep + 1);
      fileName_ = file_.substr(sep + 1);
    }
    return file_;
  } catch (const std::exception&) {
    file_.clear();
    fileName_.clear();
    filePath_.clear();
    return {};
  }
}

}  // namespace viewer
