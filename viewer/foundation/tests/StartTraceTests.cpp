// The start's trace line, each case in a process of its own: the switch is
// read once per process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "StartTrace.h"

namespace viewer {
namespace {

struct TraceCase {
  const char* name;
  const char* debugOutput;  // nullptr: not set
  const char* stderrPattern;
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }

// One line however many panes paint, and none for a pane without a picture.
const TraceCase kTraces[] = {
    {"SwitchedOn", "1",
     "^[^ ]+ first image painted at [0-9]+\\.[0-9]{6} \\([0-9]+ ms after start\\)\n$"},
    {"SwitchedOffByZero", "0", "^$"},
    {"NotSet", nullptr, "^$"},
};

class StartTraceLine : public ::testing::TestWithParam<TraceCase> {};

TEST_P(StartTraceLine, FirstPaintedPictureOnly) {
  const TraceCase& c = GetParam();
  EXPECT_EXIT(
      {
        if (c.debugOutput) {
          setenv("KAVRIN_DEBUG_OUTPUT", c.debugOutput, 1);
        } else {
          unsetenv("KAVRIN_DEBUG_OUTPUT");
        }
        StartTrace::PanePainted(false);
        StartTrace::PanePainted(true);
        StartTrace::PanePainted(true);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), c.stderrPattern);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartTraceLine, ::testing::ValuesIn(kTraces),
                         [](const ::testing::TestParamInfo<TraceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace viewer
