#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ConfigRecord.h"

namespace viewer {

// Reads the key=value lines of a configuration file into a record.
class ConfigFileReader {
 public:
  // 1 when the file was read, -1 when there is none at `path` or it cannot
  // be read (the record keeps what it had, lines read so far included). An
  // empty `path` means the record's configuration file name ("Orvane.inf"
  // when empty) in its program folder, handed back in `path`.
  static int16_t ReadFile(ConfigRecord& record, std::string& path);

  // Applies every line of a decoded (UTF-8) text, then empties incomplete
  // shares.
  static void ReadText(ConfigRecord& record, std::string_view text);

  // One line as the reader splits it: nothing for a comment or a line
  // without "="; otherwise the lower-case key and the value in its case.
  struct Setting {
    std::string key;
    std::string value;
  };
  static bool SplitLine(std::string_view line, Setting& setting);
};

}  // namespace viewer
