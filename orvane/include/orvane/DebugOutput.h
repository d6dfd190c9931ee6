#pragma once

// The suite's debug output: one line per trace, "<executable> <text>", sent
// while the process-wide switch is on (it is on when the library loads).
// Linux has no debugger output channel: the lines go to a sink, by default
// standard error when KAVRIN_DEBUG_OUTPUT is set in the environment, and
// nowhere otherwise.

namespace orvane {

extern "C" {
[[gnu::format(printf, 1, 2)]] void OUTPUTDEBUGSTRING(const char* format, ...);
void SwitchDebugString(bool on);
int getSwitchDebugString();
}

// Adds " - SystemError <errno>, (<its text>)"; errno is read before anything else.
[[gnu::format(printf, 1, 2)]] void OUTPUTSYSTEMDEBUGSTRING(const char* format, ...);
// Adds " - OrvaneError <code>, (<GetErrorDesc(code)>)".
[[gnu::format(printf, 2, 3)]] void OUTPUTERRORDEBUGSTRING(int code, const char* format, ...);

// Where the lines go; each line ends with "\n". Returns the previous sink.
// A null sink restores the default one.
using DebugOutputSink = void (*)(const char* line);
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

// The executable's file name (its path after the last "/"), empty when the
// system cannot tell it.
const char* ExecutableFileName();

}  // namespace orvane
