/*
 * Starts one Qt application on first use and runs the program's event loops through it. Ensure
 * chooses a window system, creates a QApplication that lasts for the whole program, and sets the
 * Fusion style, font substitutions, the default font and a key filter on the application. Every
 * other entry point calls Ensure first, so callers need no set order. Failures caught in event
 * handlers go into one shared string, which Application can read and clear. At most one toolkit
 * translator is installed at a time.
 */
#include <platform/Application.h>

#include <QEventLoop>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>
#include <QStyleFactory>
#include <QTimer>

#include <chrono>
#include <memory>
#include <iostream>

#include "GuiInternals.h"
#include "KeyPreview.h"
#include "WindowSystem.h"

namespace platform {
namespace {

// A function-local static, so the text exists before any handler reports.
std::string& LastFailure() {
  static std::string text;
  return text;
}

// Sees every key before the focused control does, for forms with key preview
// and for their default and cancel buttons.
class KeyPreviewFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace

// Only key presses and releases sent to the focused widget reach PreviewKey, and returning true
// stops the event before the widget sees it. A key that travels on to a parent is sent to a widget
// that is not the focused one, so it is not previewed a second time.
bool KeyPreviewFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget != QApplication::focusWidget()) return false;
  return PreviewKey(widget, static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
}

// Only the latest message is kept; each report overwrites the one before.
void ReportUnhandled(const char* what) {
  LastFailure() = what;
  std::cerr << "[platform::Application] unhandled failure in an event handler: " << what << "\n";
}

// The static flag makes later calls return at once. When a QApplication already exists it is
// reused, and no window system is chosen.
void Application::Ensure() {
  static bool ready = false;
  if (ready) return;
  if (QApplication::instance() == nullptr) {
    ChooseWindowSystem();
    // These are static because QApplication keeps referring to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "KavrinLite";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives as long as the program
  }
  ready = true;
  // One style everywhere, so that what a form shows does not depend on the desktop.
  if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
  // The forms name Windows fonts; the free metric-compatible families stand in.
  QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "Arial"});
  QFont::insertSubstitutions("Microsoft Sans Serif", {"Liberation Sans", "Arial"});
  QFont::insertSubstitutions("MS Serif", {"Liberation Serif", "Times New Roman"});
  QFont::insertSubstitutions("Tahoma", {"Liberation Sans", "Arial"});
  QFont::insertSubstitutions("Verdana", {"Liberation Sans", "Arial"});
  QFont::insertSubstitutions("Arial", {"Liberation Sans"});
  QFont::insertSubstitutions("Times New Roman", {"Liberation Serif"});
  QFont::insertSubstitutions("Courier New", {"Liberation Mono"});
  QFont::insertSubstitutions("Courier", {"Liberation Mono"});
  QApplication::setFont(ToQFont(platform::Font{}));
  qApp->installEventFilter(new KeyPreviewFilter(qApp));
}

int Application::Run() {
  Ensure();
  return QApplication::exec();
}

void Application::Quit(int code) {
  Ensure();
  QCoreApplication::exit(code);
}

// Returns at once if done already holds. Otherwise a nested loop checks done every 2 ms, or every
// 10 ms when timeoutMs is negative, and stops when done holds or, for a timeoutMs of zero or more,
// when the deadline has passed. A negative timeout waits without limit. Example: with timeoutMs
// 50, done is polled about every 2 ms and the wait gives up after at least 50 ms.
bool Application::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  Ensure();
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool reached = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) {
      reached = true;
      loop.quit();
    } else if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) {
      loop.quit();
    }
  });
  poll.start(timeoutMs < 0 ? 10 : 2);
  loop.exec();
  // Checking done once more catches a condition that became true on the tick that hit the
  // deadline.
  return reached || done();
}

void Application::DoEvents() {
  Ensure();
  // Posted events are delivered first, so events queued by the code that just ran are handled in
  // this same pass.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Each call removes the translator left by the call before. An empty language or "en" installs
// none and returns true. Otherwise qt_<language> and then qtbase_<language> are tried from Qt's
// translations folder; if neither loads, the result is false and no translator is installed.
bool Application::LoadToolkitTranslations(const std::string& language) {
  Ensure();
  static QTranslator* installed = nullptr;
  if (installed != nullptr) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  if (language.empty() || language == "en") return true;
  auto translator = std::make_unique<QTranslator>();
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // "qt_xx" bundles the base module's texts with the others the program uses.
  if (!translator->load(QString::fromStdString("qt_" + language), folder) &&
      !translator->load(QString::fromStdString("qtbase_" + language), folder))
    return false;
  // The static pointer takes ownership; the next call deletes it.
  installed = translator.release();
  QCoreApplication::installTranslator(installed);
  return true;
}

std::string Application::LastUnhandledFailure() { return LastFailure(); }
void Application::ClearUnhandledFailure() { LastFailure().clear(); }

}  // namespace platform
