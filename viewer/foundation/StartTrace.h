#pragma once

namespace viewer {

// The moments of a start that a speed check measures from outside, written
// as debug lines ("<executable> <text>") on standard error while
// KAVRIN_DEBUG_OUTPUT is set (not empty, not "0"); nothing otherwise.
class StartTrace {
 public:
  // The first time a pane is painted holding a picture: "first image
  // painted at <seconds.microseconds> (<ms> ms after start)", the time on
  // the system's real-time clock, so that a script that started the
  // program can subtract its own start time. Later calls write nothing.
  static void PanePainted(bool holdsPicture);
};

}  // namespace viewer
