/*
 * Answers dialogue requests from a queue of scripted answers, so nothing is shown on screen. The
 * Answer* overloads that take plain values, and DriveModalForm, add answers to answers_ in the
 * order the code is expected to ask. Each request overload goes through Take, which records the
 * question in asked_ and pops the front answer only when its kind matches. When no answer is
 * queued, or the front answer has a different kind, a message goes to errors_ and the request
 * returns a fallback result instead of throwing.
 */
#include <platform/ScriptedResponder.h>

#include <QTimer>

#include <platform/Form.h>
#include <platform/Menu.h>
#include <platform/Services.h>

#include "GuiInternals.h"

namespace platform {
namespace {

// Gives readable kind names for error messages. The trailing "?" covers a value outside the listed
// cases.
const char* KindName(ScriptedResponder::Kind kind) {
  switch (kind) {
    case ScriptedResponder::Kind::MessageBox: return "message box";
    case ScriptedResponder::Kind::InputBox: return "input box";
    case ScriptedResponder::Kind::FileDialog: return "file dialogue";
    case ScriptedResponder::Kind::PopupMenu: return "popup menu";
    case ScriptedResponder::Kind::ModalForm: return "modal form";
  }
  return "?";
}

// Searches the menu tree depth first, checking each item before its own children, so the first
// match in that order wins. Returns nullptr when no caption matches.
Menu* FindByCaption(Menu& root, const std::string& caption) {
  for (Menu* item : root.Items()) {
    if (item->Caption() == caption) return item;
    if (Menu* found = FindByCaption(*item, caption)) return found;
  }
  return nullptr;
}

}  // namespace

// Each scripting call appends one answer at the back of the queue, and the request overloads
// consume answers strictly from the front.
void ScriptedResponder::AnswerMessageBox(int button) {
  answers_.push_back({Kind::MessageBox, button, std::nullopt, {}});
}
void ScriptedResponder::AnswerInputBox(std::optional<std::string> text) {
  answers_.push_back({Kind::InputBox, 0, std::move(text), {}});
}
void ScriptedResponder::AnswerFileDialog(std::optional<std::string> path) {
  answers_.push_back({Kind::FileDialog, 0, std::move(path), {}});
}
void ScriptedResponder::AnswerPopupMenu(std::optional<std::string> caption) {
  answers_.push_back({Kind::PopupMenu, 0, std::move(caption), {}});
}
// The action is stored here and runs later inside RunModalForm against the shown form. A null
// action is accepted and does nothing.
void ScriptedResponder::DriveModalForm(std::function<void(Form&)> action) {
  answers_.push_back({Kind::ModalForm, 0, std::nullopt, std::move(action)});
}

// The question is recorded before any check, so asked_ also lists unexpected and mismatched
// requests. On a mismatch the front answer stays queued, so each later request of another kind
// also fails until a request of the expected kind takes it.
std::optional<ScriptedResponder::Answer> ScriptedResponder::Take(Kind kind, const Question& question) {
  asked_.push_back(question);
  if (answers_.empty()) {
    errors_.push_back(std::string("unexpected ") + KindName(kind) + ": \"" + question.Prompt + "\"");
    return std::nullopt;
  }
  if (answers_.front().What != kind) {
    errors_.push_back(std::string("expected ") + KindName(answers_.front().What) + ", was asked " +
                      KindName(kind) + ": \"" + question.Prompt + "\"");
    return std::nullopt;
  }
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

int ScriptedResponder::AnswerMessageBox(const MessageBoxRequest& request) {
  auto answer = Take(Kind::MessageBox, {Kind::MessageBox, request.Prompt, request.Title, request.Style});
  // With no usable answer, a style whose low four bits equal OkOnly gets Ok, and every other style
  // gets Cancel.
  if (!answer) return (request.Style & 0x0F) == OkOnly ? Ok : Cancel;
  return answer->Button;
}

std::optional<std::string> ScriptedResponder::AnswerInputBox(const InputBoxRequest& request) {
  auto answer = Take(Kind::InputBox, {Kind::InputBox, request.Prompt, request.Title, 0});
  // A scripted empty optional and a missing answer both come back as std::nullopt.
  return answer ? answer->Text : std::nullopt;
}

std::optional<std::string> ScriptedResponder::AnswerFileDialog(const FileDialogRequest& request) {
  auto answer = Take(Kind::FileDialog,
                     {Kind::FileDialog, request.FileName, request.Title, static_cast<int>(request.Kind)});
  return answer ? answer->Text : std::nullopt;
}

Menu* ScriptedResponder::AnswerPopupMenu(const PopupMenuRequest& request) {
  // Popup menus have no prompt. The root's caption is recorded as the title, or an empty string
  // when the root is null.
  auto answer = Take(Kind::PopupMenu,
                     {Kind::PopupMenu, "", request.Root != nullptr ? request.Root->Caption() : "", 0});
  // An answer with no text returns nullptr without logging an error. A null root also returns
  // nullptr, after the answer has already been consumed.
  if (!answer || !answer->Text || request.Root == nullptr) return nullptr;
  Menu* item = FindByCaption(*request.Root, *answer->Text);
  if (item == nullptr) errors_.push_back("popup menu has no item \"" + *answer->Text + "\"");
  return item;
}

void ScriptedResponder::RunModalForm(Form& form) {
  // Without an answer the form is hidden at once and no modal loop runs.
  auto answer = Take(Kind::ModalForm, {Kind::ModalForm, form.Caption(), "", 0});
  if (!answer) {
    form.Hide();
    return;
  }
  // The action runs inside the form's own modal loop, as a user would act.
  std::function<void(Form&)> action = std::move(answer->Action);
  // A zero-delay timer fires only once RunModalLoop is processing events, so the action sees the
  // form already shown. A form still visible after its action is recorded as an error and hidden.
  QTimer::singleShot(0, [this, &form, action] {
    Guarded([&] { if (action) action(form); });
    if (form.Visible()) {
      errors_.push_back("modal form \"" + form.Caption() + "\" still shown after its action");
      form.Hide();
    }
  });
  RunModalLoop(form);
}

}  // namespace platform
