#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <pellora/Pellora.h>

namespace pellora {

// Where the flowing text stands when a page starts: enough to lay that page
// out without laying out the pages before it again. The item's alignment and
// indents are kept because a resumed item goes on from what its previous box
// left in them.
struct PageStart {
  enum class Phase {
    Begin,       // item `item` is next, before its page-break test
    AfterBreak,  // item `item` starts on this page after its page break
    Resume,      // item `item` goes on at `resume`
  };
  Phase phase = Phase::Begin;
  std::int32_t item = 1;
  std::int32_t resume = 0;
  std::int16_t printedLines = 0;
  qePrinterAlign alignment = eLeft;
  float tagIndentLeft = 0;
  float tagIndentRight = 0;
  float lineIndentLeft = 0;
  float lineIndentRight = 0;
};

// The page starts found so far, valid while everything the layout reads is
// as it was when they were found (`key` describes that).
struct PageStartCache {
  std::string key;
  std::map<std::int16_t, PageStart> starts;
};

}  // namespace pellora
