#include <testing/FixtureUids.h>

#include <cstdint>

namespace testing_fixtures {

namespace {

uint64_t Fnv1a(std::string_view text, uint64_t seed) {
  uint64_t hash = seed;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::string MakeUid(std::string_view key) {
  // 18 digits without a leading zero: the root (44 characters), a dot and the
  // digits stay within the 64 characters a UID may have.
  constexpr uint64_t kLow = 100000000000000000ull;  // 10^17
  const uint64_t hash = Fnv1a(key, 14695981039346656037ull) ^ (Fnv1a(key, 0x9e3779b97f4a7c15ull) >> 7);
  const uint64_t suffix = kLow + hash % (9 * kLow);
  return std::string(kUidRoot) + "." + std::to_string(suffix);
}

}  // namespace testing_fixtures
