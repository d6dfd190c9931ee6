#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

// Names each case of a value-parameterised test after its `name` field.
struct CaseName {
  template <typename Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return info.param.name;
  }
};

namespace {
// Prints a case as its name rather than as bytes. The case tables live in
// each test file's unnamed namespace, where this is found.
template <typename Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}
}  // namespace
