#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ConfigRecord.h"

namespace viewer {

// The vocabulary of the configuration file: each key's field, default and the
// rule that turns the value text into the field's value.
class ConfigKeys {
 public:
  // Every field gets its default. The record's program folder must be set;
  // `tempDir` is the default temporary folder (ends in "/").
  static void SetDefaults(ConfigRecord& record, const std::string& tempDir);

  // Applies one pair: `key` in lower case, `value` trimmed, in the file's
  // letter case. Unknown keys and values that cannot be converted change
  // nothing and report nothing.
  static void ProcessKey(ConfigRecord& record, std::string_view key, std::string_view value);

  // The names of the keys with a rule of their own, as the file writes them.
  static std::vector<std::string> KeyNames();
};

}  // namespace viewer
