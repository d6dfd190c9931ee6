/*
 * Checks three parts of error reporting: GetErrorDesc's table of codes and texts, CError's stored
 * message and its message-box hook, and the debug-trace macros. Each table case runs as its own
 * parameterised test, and a sweep over a range of codes counts how many have a text other than the
 * unknown-error text. The CError test swaps in Box::Show through SetBoxHandler and puts the
 * previous handler back at the end. The trace tests read the lines gathered by a TraceCapture
 * while it is alive.
 */
#include <orvane/CError.h>
#include <orvane/DebugOutput.h>
#include <orvane/ErrorTexts.h>

#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace orvane {
namespace {

using testing::TraceCapture;

struct ErrorTextCase {
  int code;
  const char* text;
};
// gtest builds a parameter name from this output and accepts only letters, digits and underscores,
// so -1 is named Minus1 and 6 is named Code6.
void PrintTo(const ErrorTextCase& c, std::ostream* os) {
  if (c.code < 0) *os << "Minus" << -c.code;
  else *os << "Code" << c.code;
}

// Negative codes, 0 and the codes next to known ones (23, 27, 58, 255, 293) must all give the
// generic unknown-error text.
const ErrorTextCase kErrorTexts[] = {
    {6, "Błędny format pliku DICOM"},
    {13, "Błąd odczytu pliku"},
    {18, "Skaner OREX nie został uruchi=omiony"},
    {22, "Program nie został właściwie zainstalowany - brak zdefiniowanej ścieżki instalacyjnej"},
    {24, "Wystąpił błąd alokacji pamięci"},
    {26, "Zbyt krótki plik"},
    {56, "Blędna wartość rekordu STUDYINSTA"},
    {57, "Błąd tworzenia pamięci dzielonej"},
    {256, "Rimage - Główny wątek już jest uruchomiony"},
    {258, "Rimage - błąd  tworzenia wątku"},
    {292, "Rimage - zadanie zostało już wysłane"},
    {0, "Nieznany błąd"},
    {-1, "Nieznany błąd"},
    {23, "Nieznany błąd"},
    {27, "Nieznany błąd"},
    {34, "Nieznany błąd"},
    {58, "Nieznany błąd"},
    {255, "Nieznany błąd"},
    {293, "Nieznany błąd"},
};

class ErrorTextTest : public ::testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorTextTest, GivesTheTableText) { EXPECT_STREQ(GetErrorDesc(GetParam().code), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Codes, ErrorTextTest, ::testing::ValuesIn(kErrorTexts),
                         ::testing::PrintToStringParamName());

TEST(ErrorTextTest, TableHoldsEightySixCodes) {
  int known = 0;
  // Counts every code in -10..399 whose text differs from the unknown-error text, so adding or
  // dropping any code in that range moves the count away from 86.
  for (int code = -10; code < 400; ++code) {
    if (std::strcmp(GetErrorDesc(code), "Nieznany błąd") != 0) ++known;
  }
  EXPECT_EQ(known, 86);
}

// Records the last caption and text given to the box handler and how often it ran. The members are
// static because the handler is passed as a plain function pointer.
struct Box {
  static inline std::string caption;
  static inline std::string text;
  static inline int shown = 0;
  static void Show(const char* c, const char* t) {
    caption = c;
    text = t;
    ++shown;
  }
};

TEST(CErrorTest, ShowsAndKeepsTheText) {
  // Static state outlives each test, so the counter is reset before the handler is installed.
  Box::shown = 0;
  const auto previous = CError::SetBoxHandler(&Box::Show);
  CError error;
  // Code 0 is returned, stores no text and never reaches the box handler.
  EXPECT_EQ(error.SetError(0, "%s", "nothing"), 0);
  EXPECT_EQ(Box::shown, 0);
  EXPECT_EQ(error.GetCode(), 0);
  EXPECT_TRUE(error.GetText().IsEmpty());

  // A non-zero code is returned, stored, and shown once under the caption ERROR.
  EXPECT_EQ(error.SetError(43, "%s", "OrvaneDicomService"), 43);
  EXPECT_EQ(Box::shown, 1);
  EXPECT_EQ(Box::caption, "ERROR");
  EXPECT_EQ(Box::text, "OrvaneDicomService");
  EXPECT_EQ(error.GetCode(), 43);
  EXPECT_EQ(error.GetText(), "OrvaneDicomService");
  CError copy = error;
  EXPECT_EQ(copy.GetText(), "OrvaneDicomService");

  // 10000 characters check that the stored text is not cut to a fixed buffer.
  const std::string longText(10000, 'x');
  error.SetError(1, "%s", longText.c_str());
  EXPECT_EQ(error.GetText().Str(), longText);
  CError::SetBoxHandler(previous);
}

TEST(DebugOutputTest, LinesCarryExecutableAndSuffixes) {
  TraceCapture traces;
  OUTPUTDEBUGSTRING("x=%d", 5);
  ASSERT_EQ(traces.All().size(), 1u);
  // Each line is the executable name, a blank, the formatted text and a newline.
  EXPECT_EQ(traces.All()[0], std::string(ExecutableFileName()) + " x=5\n");

  OUTPUTERRORDEBUGSTRING(26, "[F] - file %s", "a.inf");
  EXPECT_EQ(traces.All()[1], std::string(ExecutableFileName()) +
                                 " [F] - file a.inf - OrvaneError 26, (Zbyt krótki plik)\n");

  // The macro reads errno, so it is set just before the call; ENOENT gives the suffix SystemError
  // 2 with the strerror text.
  errno = ENOENT;
  OUTPUTSYSTEMDEBUGSTRING("[F] - open");
  EXPECT_EQ(traces.All()[2], std::string(ExecutableFileName()) + " [F] - open - SystemError 2, (" +
                                 std::strerror(ENOENT) + ")\n");
}

TEST(DebugOutputTest, SwitchOffSendsNothing) {
  TraceCapture traces;
  SwitchDebugString(false);
  EXPECT_EQ(getSwitchDebugString(), 0);
  OUTPUTDEBUGSTRING("a");
  OUTPUTERRORDEBUGSTRING(13, "b");
  OUTPUTSYSTEMDEBUGSTRING("c");
  // Tracing is switched back on before the check, so a failed expectation cannot leave it off for
  // later tests.
  SwitchDebugString(true);
  EXPECT_TRUE(traces.All().empty());
}

TEST(DebugOutputTest, LongTextIsCutButKeepsSuffixAndLineEnd) {
  TraceCapture traces;
  const std::string longText(10000, 'y');
  OUTPUTDEBUGSTRING("%s", longText.c_str());
  OUTPUTERRORDEBUGSTRING(13, "%s", longText.c_str());
  ASSERT_EQ(traces.All().size(), 2u);
  // A plain line is cut to 2047 characters and still ends in its newline.
  EXPECT_EQ(traces.All()[0].size(), 2047u);
  EXPECT_EQ(traces.All()[0].back(), '\n');
  // A line with an error suffix may reach 4095 characters, and the whole suffix survives the cut.
  EXPECT_LE(traces.All()[1].size(), 4095u);
  EXPECT_NE(traces.All()[1].find(" - OrvaneError 13, (Błąd odczytu pliku)\n"), std::string::npos);
}

}  // namespace
}  // namespace orvane
