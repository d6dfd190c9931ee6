/*
 * Tests modal message boxes, input boxes, file dialogues and modal forms. Most are answered by a
 * ScriptedResponder that ResponderScope installs for the test's scope. The platform's own
 * dialogues are driven by timers instead, which press a key in, or inspect, the dialogue while the
 * modal call runs its nested loop. Viewer raises its message box from inside a timer handler, so
 * the tests also check that the loop returns to the caller and that the timer does not tick again
 * meanwhile. Scripted answers are used in order, and a request with no matching answer is recorded
 * in Errors and answered as cancelled.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>

#include <platform/Application.h>
#include <platform/CommandButton.h>
#include <platform/FileDialog.h>
#include <platform/Form.h>
#include <platform/GuiError.h>
#include <platform/KeyCode.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <platform/Simulate.h>
#include <platform/Timer.h>

namespace platform {
namespace {

class Viewer : public Form {
 public:
  Timer tmrRunDelay{*this};
  int ticks = 0;
  int answer = 0;
  bool done = false;
  Viewer() {
    tmrRunDelay.SetInterval(5);
    // Starts disabled so that each test chooses when the first tick comes, after Show.
    tmrRunDelay.SetEnabled(false);
    tmrRunDelay.OnTimer = [this] {
      ++ticks;
      answer = MsgBox("Usunąć obraz z listy?", YesNo | Question | DefaultButton2, "KavrinLite");
      // Switched off only once MsgBox has returned, so ticks staying at 1 shows the timer did not
      // fire again during the box's nested loop.
      tmrRunDelay.SetEnabled(false);
      done = true;
    };
  }
};

TEST(ModalMessageBox, RaisedInATimerHandlerIsAnsweredByTheResponder) {
  ScriptedResponder responder;
  ResponderScope scope(responder);
  responder.AnswerMessageBox(Yes);
  Viewer form;
  form.Show();
  form.tmrRunDelay.SetEnabled(true);
  EXPECT_TRUE(Application::RunUntil([&] { return form.done; }, 3000));
  EXPECT_EQ(form.answer, Yes);
  EXPECT_EQ(form.ticks, 1);
  ASSERT_EQ(responder.Asked().size(), 1u);
  EXPECT_EQ(responder.Asked()[0].Prompt, "Usunąć obraz z listy?");
  EXPECT_EQ(responder.Asked()[0].Title, "KavrinLite");
  EXPECT_EQ(responder.Asked()[0].Style, YesNo | Question | DefaultButton2);
  EXPECT_TRUE(responder.Errors().empty());
  // The single scripted answer has been used up.
  EXPECT_EQ(responder.Pending(), 0u);
  // The loop was left cleanly: it runs again and the form still answers.
  form.done = false;
  form.tmrRunDelay.SetEnabled(true);
  EXPECT_TRUE(Application::RunUntil([&] { return form.done; }, 3000));
  // Nothing was scripted for the second box, so it gets Cancel and one recorded error.
  EXPECT_EQ(form.answer, Cancel);  // no answer left: recorded and cancelled
  EXPECT_EQ(responder.Errors().size(), 1u);
}

struct KeyAnswerCase {
  const char* name;
  int style;
  int key;
  int answer;
};

void PrintTo(const KeyAnswerCase& c, std::ostream* os) { *os << c.name; }
// Enter takes the default button: the first, unless DefaultButton2 or DefaultButton3 names
// another. Escape takes Cancel.
const KeyAnswerCase kKeyAnswers[] = {
    {"EnterTakesSecondDefault", YesNo | DefaultButton2, KeyReturn, No},
    {"EnterTakesFirstDefault", YesNoCancel, KeyReturn, Yes},
    {"EscapeCancels", OkCancel, KeyEscape, Cancel},
    {"EnterOnOkOnly", OkOnly | Exclamation, KeyReturn, Ok},
    {"EnterOnThirdDefault", AbortRetryIgnore | DefaultButton3, KeyReturn, Ignore},
};

class PlatformMessageBox : public ::testing::TestWithParam<KeyAnswerCase> {};

// The platform's own box in a nested loop: a second timer presses the key,
// the first timer does not tick again meanwhile.
TEST_P(PlatformMessageBox, ReturnsThePressedButtonAndNestsNoTicks) {
  const KeyAnswerCase& c = GetParam();
  Viewer form;
  int style = c.style;
  form.tmrRunDelay.OnTimer = [&] {
    ++form.ticks;
    form.answer = MsgBox("?", style);
    form.tmrRunDelay.SetEnabled(false);
    form.done = true;
  };
  Timer user(form);
  user.SetInterval(60);
  int presses = 0;
  user.OnTimer = [&] {
    // The key timer keeps firing every 60 until the box has returned, counting only the keys a
    // modal dialogue took; one press means the first key closed the box.
    if (!form.done && Simulate::KeyToModalDialog(c.key)) ++presses;
  };
  form.Show();
  form.tmrRunDelay.SetEnabled(true);
  EXPECT_TRUE(Application::RunUntil([&] { return form.done; }, 5000));
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(form.answer, c.answer);
  EXPECT_EQ(form.ticks, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlatformMessageBox, ::testing::ValuesIn(kKeyAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

class Dialog : public Form {
 public:
  CommandButton cmdOK{*this};
  std::string result;
  Dialog() {
    SetCaption("Okno ustawień");
    cmdOK.OnClick = [this] {
      result = "ok";
      Hide();
    };
  }
};

TEST(ModalForm, ShowReturnsWhenTheDrivenFormHides) {
  ScriptedResponder responder;
  ResponderScope scope(responder);
  Dialog dialog;
  responder.DriveModalForm([&](Form& f) {
    EXPECT_EQ(&f, &dialog);
    // The form is modal while it is driven; after Show returns it is hidden and no longer modal,
    // yet still loaded, because OK only hides it.
    EXPECT_TRUE(dialog.IsModal());
    Simulate::Click(dialog.cmdOK);
  });
  dialog.Show(ShowMode::Modal);
  EXPECT_EQ(dialog.result, "ok");
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(dialog.IsModal());
  EXPECT_TRUE(dialog.IsLoaded());
  ASSERT_EQ(responder.Asked().size(), 1u);
  // For a modal form the recorded Prompt is the form's caption.
  EXPECT_EQ(responder.Asked()[0].Prompt, "Okno ustawień");
  EXPECT_TRUE(responder.Errors().empty());
}

TEST(ModalForm, AnActionThatLeavesTheFormOpenIsAnErrorNotAHang) {
  ScriptedResponder responder;
  ResponderScope scope(responder);
  Dialog dialog;
  // The action leaves the form open; Show still returns with the form hidden and the case recorded
  // as an error.
  responder.DriveModalForm([](Form&) {});
  dialog.Show(ShowMode::Modal);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(responder.Errors().size(), 1u);
  // A form already shown cannot be shown modally.
  dialog.Show();
  try {
    dialog.Show(ShowMode::Modal);
    FAIL();
  } catch (const GuiError& e) {
    EXPECT_EQ(e.Number(), 400);
  }
}

TEST(ScriptedAnswers, AreGivenInOrderAndMismatchesRecorded) {
  ScriptedResponder responder;
  ResponderScope scope(responder);
  responder.AnswerInputBox("2,5");
  responder.AnswerFileDialog("C:\\Obrazy\\seria.bmp");
  responder.AnswerInputBox(std::nullopt);
  responder.AnswerMessageBox(Ok);
  EXPECT_EQ(InputBox("Podaj nowy współczynnik", "Wyostrzanie", "1,0"), "2,5");
  FileDialogRequest save;
  save.Kind = FileDialogKind::Save;
  save.Filter = "Bitmapy (*.bmp)|*.bmp";
  // The scripted path's backslashes come back as forward slashes.
  EXPECT_EQ(ShowFileDialog(save), std::optional<std::string>("C:/Obrazy/seria.bmp"));
  // The second scripted input-box answer is std::nullopt, and InputBox returns an empty string for
  // it.
  EXPECT_EQ(InputBox("Nazwisko"), "");
  // The script expected a message box: this file dialogue is answered with cancel.
  EXPECT_EQ(ShowFileDialog({}), std::nullopt);
  ASSERT_EQ(responder.Errors().size(), 1u);
  // The mismatched file dialogue still counts among the four requests; Asked[1] holds the save
  // dialogue's kind as its Style.
  EXPECT_EQ(responder.Asked().size(), 4u);
  EXPECT_EQ(responder.Asked()[1].Style, static_cast<int>(FileDialogKind::Save));
}

// The file types the platform's own file dialogue lists for a filter of the
// forms: each text as written when it names the patterns that follow it,
// with those patterns after it when it does not.
struct FilterCase {
  const char* name;
  const char* filter;
  std::vector<std::string> listed;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

const FilterCase kFilters[] = {
    {"TextNamesItsPatterns", "Pliki DICOM (*.dcm)|*.dcm|Wszystkie pliki (*)|*",
     {"Pliki DICOM (*.dcm)", "Wszystkie pliki (*)"}},
    {"TextNamesThemInAnotherOrder", "Obrazy (*.jpg *.bmp)|*.bmp;*.jpg", {"Obrazy (*.jpg *.bmp)"}},
    {"TextNamesNone", "Bitmapa|*.bmp|JPEG|*.jpg", {"Bitmapa (*.bmp)", "JPEG (*.jpg)"}},
    {"TextNamesOtherPatterns", "Pliki DICOM (*.dcm)|*", {"Pliki DICOM (*.dcm) (*)"}},
    {"BracketsThatNameNoPattern", "Tablice (kolorowe)|*.pal", {"Tablice (kolorowe) (*.pal)"}},
    {"PolishTextInBrackets", "Tablice (kolorów)|*.pal", {"Tablice (kolorów) (*.pal)"}},
};

class FileDialogOnScreen : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileDialogOnScreen, ListsEachFileTypeAsTheUserReadsIt) {
  // Makes sure the Qt application exists before the QTimer below is started.
  Application::Ensure();
  std::vector<std::string> listed;
  bool shown = false;
  // Looks at the dialogue once it is up, then cancels it.
  QTimer look;
  look.setInterval(10);
  QObject::connect(&look, &QTimer::timeout, [&] {
    // Polled every 10 until a QFileDialog is the active modal widget; ticks that come earlier
    // return without stopping the timer.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    look.stop();
    shown = true;
    // Without a child combo of that name, listed stays empty and the comparison at the end fails.
    if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
      for (int i = 0; i < types->count(); ++i) listed.push_back(types->itemText(i).toStdString());
    // Rejecting the dialogue is what makes ShowFileDialog return std::nullopt below.
    dialog->reject();
  });
  look.start();
  FileDialogRequest request;
  request.Title = "Otwórz plik DICOM";
  request.Filter = GetParam().filter;
  // Starts in TMPDIR when it is set; otherwise InitDir keeps its default.
  if (const char* tmp = std::getenv("TMPDIR")) request.InitDir = tmp;
  EXPECT_EQ(ShowFileDialog(request), std::nullopt);
  ASSERT_TRUE(shown);
  EXPECT_EQ(listed, GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(Filters, FileDialogOnScreen, ::testing::ValuesIn(kFilters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
