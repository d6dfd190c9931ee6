#pragma once

#include <filesystem>

namespace testing_fixtures {

// Each test program and fuzz replay runs in a temporary folder of its own
// ($TMPDIR points into it), made when the program starts under the TMPDIR
// it was given and removed with what is left in it when it ends: what the
// code under test keeps in the temporary folder by design (the per-user
// private folder, the toolkit's runtime folder) goes with the program, and
// two runs at once share no name.
//
// The temporary folder the program was started with, named to it by
// KAVRIN_TESTS_TMPDIR: what test runs share on purpose lives there (the
// model cluster of the database tests). The temporary folder when the
// program runs outside the tests' own folder.
std::filesystem::path SharedTempFolder();

inline constexpr const char* kSharedTempVariable = "KAVRIN_TESTS_TMPDIR";

}  // namespace testing_fixtures
