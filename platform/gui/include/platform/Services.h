#pragma once

#include <string>

namespace platform {

// Message box styles: one button set, plus an icon, plus the default button.
enum MsgBoxStyle : int {
  OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
  Critical = 16, Question = 32, Exclamation = 48, Information = 64,
  DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512,
};
// The button pressed.
enum MsgBoxResult : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The system's own message box, modal, through the current Responder.
int MsgBox(const std::string& prompt, int style = OkOnly, const std::string& title = "");
// A one-line question; cancel gives an empty text.
std::string InputBox(const std::string& prompt, const std::string& title = "",
                     const std::string& defaultText = "");
void Beep();

}  // namespace platform
