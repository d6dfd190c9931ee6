#pragma once

#include <string>

#include <gtest/gtest.h>

// Names each case of a value-parameterised test after its `name` field.
struct CaseName {
  template <typename Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return info.param.name;
  }
};
