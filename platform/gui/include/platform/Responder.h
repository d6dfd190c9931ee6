#pragma once

#include <optional>
#include <string>

#include <platform/FileDialog.h>

namespace platform {

class Form;
class Menu;

struct MessageBoxRequest {
  std::string Prompt;
  std::string Title;
  int Style = 0;
};

struct InputBoxRequest {
  std::string Prompt;
  std::string Title;
  std::string DefaultText;
};

struct PopupMenuRequest {
  Menu* Root = nullptr;
  Menu* DefaultItem = nullptr;
  int X = 0;  // pixels on the screen
  int Y = 0;
};

// Everything modal goes through the current responder: the interactive one
// shows the platform's dialogues; a test installs a scripted one that answers
// in order and records what was asked.
class Responder {
 public:
  virtual ~Responder() = default;
  // The pressed button (MsgBoxResult).
  virtual int AnswerMessageBox(const MessageBoxRequest& request) = 0;
  // nothing for cancel.
  virtual std::optional<std::string> AnswerInputBox(const InputBoxRequest& request) = 0;
  virtual std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request) = 0;
  // The path with the filter pair in force at the end; by default the pair
  // the dialogue opened with.
  virtual std::optional<FileDialogChoice> AnswerFileDialogChoice(const FileDialogRequest& request);
  // The chosen item, or nullptr when the menu was dismissed.
  virtual Menu* AnswerPopupMenu(const PopupMenuRequest& request) = 0;
  // Runs while the modal form is shown; returns when it is hidden.
  virtual void RunModalForm(Form& form) = 0;

  static Responder& Current();
  // The interactive responder.
  static Responder& Interactive();
};

// Installs a responder for its lifetime and puts the previous one back.
class ResponderScope {
 public:
  explicit ResponderScope(Responder& responder);
  ResponderScope(const ResponderScope&) = delete;
  ResponderScope& operator=(const ResponderScope&) = delete;
  ~ResponderScope();

 private:
  Responder* previous_;
};

}  // namespace platform
