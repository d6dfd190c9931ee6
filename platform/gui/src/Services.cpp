/*
 * Free functions for message boxes, input boxes, file dialogues and the system beep. Each first
 * calls Application::Ensure, and every one except Beep then asks the current Responder for the
 * answer.
 */
#include <platform/Services.h>

#include <platform/Responder.h>

#include "GuiInternals.h"

namespace platform {

int MsgBox(const std::string& prompt, int style, const std::string& title) {
  Application::Ensure();
  return Responder::Current().AnswerMessageBox({prompt, title, style});
}

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
  Application::Ensure();
  // A cancelled input box reads as an empty string, the same result as accepting empty input.
  return Responder::Current().AnswerInputBox({prompt, title, defaultText}).value_or(std::string());
}

std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) {
  Application::Ensure();
  std::optional<std::string> path = Responder::Current().AnswerFileDialog(request);
  if (path) {
    // Backslashes in a chosen path become forward slashes; for example, a\b becomes a/b.
    for (char& c : *path)
      if (c == '\\') c = '/';
  }
  return path;
}

std::optional<FileDialogChoice> ShowFileDialogChoice(const FileDialogRequest& request) {
  Application::Ensure();
  std::optional<FileDialogChoice> choice = Responder::Current().AnswerFileDialogChoice(request);
  if (choice) {
    // Applies the same backslash-to-slash rewrite to the path inside the choice.
    for (char& c : choice->Path)
      if (c == '\\') c = '/';
  }
  return choice;
}

void Beep() {
  Application::Ensure();
  QApplication::beep();
}

}  // namespace platform
