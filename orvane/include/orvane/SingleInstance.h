#pragma once

// The single-instance test of the suite's programs and their operator alerts.

#include <cstdint>

namespace orvane {

class CConfigFile;
class CLog;

// True when no other process of this user runs under the name. Otherwise the
// running instance is asked to come to the front and false is returned.
// The first instance keeps an endpoint (a Unix socket in the user's private
// folder) for the rest of its life; the other two arguments are kept for the
// callers' sake (the search is always among this user's processes).
bool OneInstance(const char* name, bool unused, bool global);

// What the first instance runs when a later one asks it to come to the
// front; called on the endpoint's own thread.
using RaiseHandler = void (*)();
void SetRaiseHandler(RaiseHandler handler);

// The answer the first instance gives to a later one: its process id.
std::intptr_t OnAreYouMe(std::uintptr_t, std::intptr_t);

// Operator alerts. Linux has no Messenger service: the alert is written to the
// given log at level 3 ("Send message: <text> to <host>") and traced.
void SendMessengerMsg(const char* host, const char* text, CLog* log);
// Sends the text to each host of the key "ReportSystemErrorByMessenger" of
// section "Main" (hosts separated by ","); nothing without a configuration.
void SendMessengerSystemMsg(const char* text, CConfigFile* config, CLog* log);

}  // namespace orvane
