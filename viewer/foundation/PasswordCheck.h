#pragma once

#include <string>
#include <string_view>

namespace viewer {

// Stored login passwords. A password is kept as a salted PBKDF2-SHA256 hash
// of its lower-case form ("pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>");
// a clear-text value written by an older program is still accepted. Letter
// case never matters, and comparisons take the same time whatever matches.
class PasswordCheck {
 public:
  static constexpr int kIterations = 120000;

  // A new stored form of `password` with a fresh random salt.
  static std::string Hash(std::string_view password, int iterations = kIterations);
  static bool IsHashed(std::string_view stored);
  // True when `typed` is the password `stored` (hashed or clear text) holds.
  static bool Matches(std::string_view typed, std::string_view stored);
};

}  // namespace viewer
