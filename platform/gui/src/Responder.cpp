/*
 * Answers message boxes, input boxes, file dialogues and popup menus, and runs modal forms,
 * through whichever Responder is current. Responder::Current returns the one installed by the
 * innermost live ResponderScope, or else the Interactive one, which shows Qt dialogues. A scope
 * saves the previous slot and puts it back when destroyed, so scopes must end in reverse order.
 */
#include <platform/Responder.h>

#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <platform/Menu.h>
#include <platform/Services.h>

#include "GuiInternals.h"

namespace platform {

QMenu* MenuOf(Menu& menu);
Menu* MenuOfAction(QAction* action);

namespace {

// The patterns Qt's file dialogue filters a name filter by: those in the
// brackets that end it, or else the whole text, split at blanks.
QStringList PatternsQtReads(const QString& nameFilter) {
  static const QRegularExpression bracketed(
      QStringLiteral("^(.*)\\(([a-zA-Z0-9_.,*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:\\|]*)\\)$"));
  // A filter such as "Obrazy (*.png *.jpg)" gives "*.png" and "*.jpg"; one that does not end in a
  // bracketed list is split whole.
  const QRegularExpressionMatch match = bracketed.match(nameFilter);
  return (match.hasMatch() ? match.captured(2) : nameFilter).split(' ', Qt::SkipEmptyParts);
}

// A pair "Text", "pattern;pattern" as Qt's name filter "Text (pattern
// pattern)". A text that already names its patterns ("Pliki DICOM (*.dcm)")
// is shown as written.
QString NameFilter(const QString& text, const QString& patterns) {
  // Patterns are compared as sorted sets, so their order and blanks around semicolons do not
  // matter. "Obrazy" with "*.png;*.jpg" becomes "Obrazy (*.jpg *.png)". An empty pattern list
  // never matches and gives "Obrazy ()".
  QStringList wanted = patterns.split(';', Qt::SkipEmptyParts);
  for (QString& pattern : wanted) pattern = pattern.trimmed();
  wanted.removeAll(QString());
  QStringList named = PatternsQtReads(text);
  wanted.sort();
  named.sort();
  if (!wanted.isEmpty() && named == wanted) return text;
  return text + " (" + wanted.join(' ') + ")";
}

// The platform's own dialogues.
class InteractiveResponder : public Responder {
 public:
  int AnswerMessageBox(const MessageBoxRequest& request) override {
    QMessageBox box(QApplication::activeWindow());
    box.setText(ToQ(request.Prompt));
    box.setWindowTitle(request.Title.empty() ? QCoreApplication::applicationName() : ToQ(request.Title));
    // Style packs three fields: bits 4 to 7 choose the icon, bits 0 to 3 the buttons, and bits 8
    // and 9 the default button's position among them.
    switch (request.Style & 0xF0) {
      case Critical: box.setIcon(QMessageBox::Critical); break;
      case Question: box.setIcon(QMessageBox::Question); break;
      case Exclamation: box.setIcon(QMessageBox::Warning); break;
      case Information: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    struct Choice { QMessageBox::StandardButton button; int result; };
    std::vector<Choice> choices;
    switch (request.Style & 0x0F) {
      case OkCancel: choices = {{QMessageBox::Ok, Ok}, {QMessageBox::Cancel, Cancel}}; break;
      case AbortRetryIgnore:
        choices = {{QMessageBox::Abort, Abort}, {QMessageBox::Retry, Retry}, {QMessageBox::Ignore, Ignore}};
        break;
      case YesNoCancel:
        choices = {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}, {QMessageBox::Cancel, Cancel}};
        break;
      case YesNo: choices = {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}}; break;
      case RetryCancel: choices = {{QMessageBox::Retry, Retry}, {QMessageBox::Cancel, Cancel}}; break;
      default: choices = {{QMessageBox::Ok, Ok}}; break;
    }
    for (const Choice& c : choices) box.addButton(c.button);
    // A default position beyond the buttons shown falls back to the first, for example position 2
    // with only Yes and No.
    const std::size_t defaultIndex = static_cast<std::size_t>((request.Style >> 8) & 0x3);
    box.setDefaultButton(choices[defaultIndex < choices.size() ? defaultIndex : 0].button);
    box.exec();
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const Choice& c : choices)
      if (c.button == pressed) return c.result;
    // Closed by the title bar: what Esc would give.
    return choices.size() == 1 ? Ok : (request.Style & 0x0F) == YesNo ? No : Cancel;
  }

  std::optional<std::string> AnswerInputBox(const InputBoxRequest& request) override {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(),
                                               request.Title.empty() ? QCoreApplication::applicationName()
                                                                     : ToQ(request.Title),
                                               ToQ(request.Prompt), QLineEdit::Normal,
                                               ToQ(request.DefaultText), &ok);
    // A cancelled dialogue gives no value, while an accepted empty line gives an empty string.
    if (!ok) return std::nullopt;
    return FromQ(text);
  }

  std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request) override {
    auto choice = AnswerFileDialogChoice(request);
    if (!choice) return std::nullopt;
    return choice->Path;
  }

  std::optional<FileDialogChoice> AnswerFileDialogChoice(const FileDialogRequest& request) override {
    QStringList filters;
    // Filter has the form "Text|patterns|Text|patterns"; a trailing text without its pattern part
    // is dropped.
    const QStringList parts = ToQ(request.Filter).split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2) filters << NameFilter(parts[i], parts[i + 1]);
    QFileDialog dialog(QApplication::activeWindow(), ToQ(request.Title), ToQ(request.InitDir));
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1; an index outside the built list preselects nothing.
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
      dialog.selectNameFilter(filters[request.FilterIndex - 1]);
    if (!request.FileName.empty()) dialog.selectFile(ToQ(request.FileName));
    if (request.Kind == FileDialogKind::Save) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      if (!request.OverwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
      dialog.setFileMode(request.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The chosen filter is reported counting from 1; if the selected filter is not in the list,
    // the request's own index is returned.
    const int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    return FileDialogChoice{FromQ(dialog.selectedFiles().front()), chosen >= 0 ? chosen + 1 : request.FilterIndex};
  }

  Menu* AnswerPopupMenu(const PopupMenuRequest& request) override {
    // A null root, or one with no QMenu behind it, gives null; so does a menu closed without a
    // choice.
    QMenu* menu = request.Root != nullptr ? MenuOf(*request.Root) : nullptr;
    if (menu == nullptr) return nullptr;
    QAction* chosen = nullptr;
    {
      // The PopupExec object lives only while the menu's exec loop runs.
      PopupExec running;
      chosen = menu->exec(QPoint(request.X, request.Y));
    }
    return chosen != nullptr ? MenuOfAction(chosen) : nullptr;
  }

  void RunModalForm(Form& form) override { RunModalLoop(form); }
};

// Null means no scope is active, so Current falls back to Interactive.
Responder*& CurrentSlot() {
  static Responder* current = nullptr;
  return current;
}

}  // namespace

// The base version asks AnswerFileDialog and reports the request's own filter index, since a bare
// path does not say which filter was chosen.
std::optional<FileDialogChoice> Responder::AnswerFileDialogChoice(const FileDialogRequest& request) {
  auto path = AnswerFileDialog(request);
  if (!path) return std::nullopt;
  return FileDialogChoice{*path, request.FilterIndex};
}

Responder& Responder::Interactive() {
  static InteractiveResponder responder;
  return responder;
}

Responder& Responder::Current() {
  Responder* current = CurrentSlot();
  return current != nullptr ? *current : Interactive();
}

// The previous responder is captured before the new one is installed, so the destructor restores
// what was current when this scope began.
ResponderScope::ResponderScope(Responder& responder) : previous_(CurrentSlot()) {
  CurrentSlot() = &responder;
}

ResponderScope::~ResponderScope() { CurrentSlot() = previous_; }

}  // namespace platform
