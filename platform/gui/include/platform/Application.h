#pragma once

#include <functional>
#include <string>

namespace platform {

// The one user-interface thread's message loop. The layer starts the
// application object itself on first use; a program calls Run once.
class Application {
 public:
  // Makes sure the window system is up (fonts mapped, one style for all).
  static void Ensure();
  // Runs the message loop until Quit.
  static int Run();
  static void Quit(int code = 0);
  // Runs the loop until done() holds or timeoutMs passes (a negative timeout
  // waits as long as it takes: a program that ends when its window is hidden
  // runs RunUntil([&] { return !frm.Visible(); }, -1)); true when done.
  static bool RunUntil(const std::function<bool()>& done, int timeoutMs);
  // Makes the toolkit's own texts (the buttons and captions of its standard
  // dialogues) speak the language given by its ISO 639-1 code ("pl"), from
  // the system's translation files; "" or "en" goes back to English. False
  // when the system has no translation for the language.
  static bool LoadToolkitTranslations(const std::string& language);
  // Processes pending events and returns; handlers may call it re-entrantly.
  static void DoEvents();
  // A handler that failed inside an event the window system delivered: the
  // failure cannot reach a caller, so its text is kept here (and written to
  // standard error); empty when none.
  static std::string LastUnhandledFailure();
  static void ClearUnhandledFailure();
};

inline void DoEvents() { Application::DoEvents(); }

}  // namespace platform
