#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <platform/Responder.h>

namespace platform {

// A responder for tests: answers modal questions in the order they were
// queued and records every question. A question of another kind than the
// next answer, or with no answer left, is recorded in Errors and answered
// with cancel (message box: Cancel, or Ok when it has only Ok).
//
//   ScriptedResponder responder;
//   ResponderScope scope(responder);
//   responder.AnswerMessageBox(Yes);
//   ... code under test ...
//   EXPECT_EQ(responder.Asked()[0].Prompt, "...");
//   EXPECT_TRUE(responder.Errors().empty());
class ScriptedResponder : public Responder {
 public:
  enum class Kind { MessageBox, InputBox, FileDialog, PopupMenu, ModalForm };

  struct Question {
    Kind What;
    std::string Prompt;  // caption of a modal form, "" for a popup menu
    std::string Title;
    int Style = 0;       // message box style, file dialogue kind
  };

  void AnswerMessageBox(int button);
  void AnswerInputBox(std::optional<std::string> text);
  void AnswerFileDialog(std::optional<std::string> path);
  // Chooses the popup item with this caption (searched through submenus);
  // nullopt dismisses the menu.
  void AnswerPopupMenu(std::optional<std::string> caption);
  // Runs inside the modal form's own loop; it should end by hiding or
  // unloading the form (a form still shown afterwards is an error and is
  // hidden).
  void DriveModalForm(std::function<void(Form&)> action);

  const std::vector<Question>& Asked() const { return asked_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  std::size_t Pending() const { return answers_.size(); }

  int AnswerMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> AnswerInputBox(const InputBoxRequest& request) override;
  std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request) override;
  Menu* AnswerPopupMenu(const PopupMenuRequest& request) override;
  void RunModalForm(Form& form) override;

 private:
  struct Answer {
    Kind What;
    int Button = 0;
    std::optional<std::string> Text;
    std::function<void(Form&)> Action;
  };
  std::optional<Answer> Take(Kind kind, const Question& question);

  std::deque<Answer> answers_;
  std::vector<Question> asked_;
  std::vector<std::string> errors_;
};

}  // namespace platform
