#pragma once

#include <functional>
#include <string>

namespace viewer {

// The system message box (OK button only, the program's title) that the study
// model and the DICOMDIR reader use for the failures they report and go on.
// The main window installs the real box; until then messages go to stderr.
using SystemMessageHandler = std::function<void(const std::string& text)>;

void ShowSystemMessage(const std::string& text);
// Installs `handler` (none restores the default) and gives the previous one.
SystemMessageHandler SetSystemMessageHandler(SystemMessageHandler handler);

}  // namespace viewer
