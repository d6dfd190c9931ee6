#pragma once

#include <cstdint>
#include <string>

namespace dicomcore {

struct NodeAddress;

// C-ECHO: one association carrying two echoes, of which the second counts.
class Verification {
 public:
  // role: "SCU", "SCP", "SCUSCP" or anything else (no role selection).
  static std::int32_t Echo(const NodeAddress& node, const std::string& role);
};

}  // namespace dicomcore
