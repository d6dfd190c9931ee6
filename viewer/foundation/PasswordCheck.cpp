/*
 * Checks a typed password against a stored value that is either clear text or a
 * "pbkdf2-sha256$iterations$salt$hash" record with a hex salt and a 32-byte hex hash. Both sides
 * are case-folded before hashing, so letter case does not matter. Hash makes such a record with a
 * fresh 16-byte random salt. Matches parses the stored value, derives again with its salt and
 * count, and compares with CRYPTO_memcmp; a value that does not parse is compared as clear text.
 * OpenSSL supplies PBKDF2-HMAC-SHA256, SHA-256 and the random bytes.
 */
#include "PasswordCheck.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <platform/Text.h>

namespace viewer {
namespace {

constexpr std::string_view kPrefix = "pbkdf2-sha256$";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// A stored value with absurd work would stall the login; one without any is forged.
constexpr long kMaxIterations = 10000000;

std::string ToHex(const unsigned char* bytes, size_t count) {
  static const char* const kDigits = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    // Lowercase hex, two digits per byte, high nibble first, e.g. byte 0xA5 gives "a5".
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  return text;
}

std::optional<std::vector<unsigned char>> FromHex(std::string_view text) {
  // Empty or odd-length text fails, so a record with an empty salt field does not parse.
  if (text.empty() || text.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]);
    const int low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  return bytes;
}

std::array<unsigned char, kHashBytes> Derive(const std::string& folded, const std::vector<unsigned char>& salt,
                                             long iterations) {
  std::array<unsigned char, kHashBytes> out{};
  // The count fits an int because ParseStored caps it at kMaxIterations. A failure throws, which
  // Matches turns into false.
  if (PKCS5_PBKDF2_HMAC(folded.data(), static_cast<int>(folded.size()), salt.data(), static_cast<int>(salt.size()),
                        static_cast<int>(iterations), EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}

std::array<unsigned char, kHashBytes> Digest(const std::string& text) {
  std::array<unsigned char, kHashBytes> out{};
  unsigned int length = 0;
  // `out` already has SHA-256's 32-byte size, so `length` is not checked.
  if (EVP_Digest(text.data(), text.size(), out.data(), &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return out;
}

struct StoredHash {
  long iterations;
  std::vector<unsigned char> salt;
  std::vector<unsigned char> hash;
};

std::optional<StoredHash> ParseStored(std::string_view stored) {
  // The prefix must match exactly, letter case included.
  if (stored.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  stored.remove_prefix(kPrefix.size());
  const size_t first = stored.find('$');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = stored.find('$', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view count = stored.substr(0, first);
  // At most 8 digits, so the value stays below 100,000,000 before the range check and cannot
  // overflow. Leading zeros pass, e.g. "0100" is 100.
  if (count.empty() || count.size() > 8) return std::nullopt;
  long iterations = 0;
  for (char c : count) {
    if (c < '0' || c > '9') return std::nullopt;
    iterations = iterations * 10 + (c - '0');
  }
  if (iterations < 1 || iterations > kMaxIterations) return std::nullopt;
  auto salt = FromHex(stored.substr(first + 1, second - first - 1));
  auto hash = FromHex(stored.substr(second + 1));
  // The salt may be any non-empty whole number of bytes, but the hash must be exactly 32 bytes (64
  // hex digits). A further '$' in the hash part makes FromHex fail.
  if (!salt || !hash || hash->size() != kHashBytes) return std::nullopt;
  return StoredHash{iterations, std::move(*salt), std::move(*hash)};
}

}  // namespace

std::string PasswordCheck::Hash(std::string_view password, int iterations) {
  std::vector<unsigned char> salt(kSaltBytes);
  // When no random bytes can be had, this throws and no record is made.
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) throw std::runtime_error("no random salt");
  // `iterations` is not checked here; a record parses again only when its count is 1 to
  // 10,000,000.
  const auto hash = Derive(platform::FoldCase(password), salt, iterations);
  return std::string(kPrefix) + std::to_string(iterations) + "$" + ToHex(salt.data(), salt.size()) + "$" +
         ToHex(hash.data(), hash.size());
}

// True for any well-formed record, whether or not Hash made it.
bool PasswordCheck::IsHashed(std::string_view stored) { return ParseStored(stored).has_value(); }

bool PasswordCheck::Matches(std::string_view typed, std::string_view stored) {
  try {
    const std::string folded = platform::FoldCase(typed);
    // A malformed record, e.g. a wrong prefix or a 31-byte hash, is no error: the whole stored
    // string is then compared as clear text.
    if (auto parsed = ParseStored(stored)) {
      const auto hash = Derive(folded, parsed->salt, parsed->iterations);
      return CRYPTO_memcmp(hash.data(), parsed->hash.data(), kHashBytes) == 0;
    }
    // Clear text: comparing digests keeps the time independent of where
    // (and whether) the two texts differ, their lengths included.
    const auto a = Digest(folded);
    const auto b = Digest(platform::FoldCase(stored));
    return CRYPTO_memcmp(a.data(), b.data(), kHashBytes) == 0;
  } catch (const std::exception&) {
    // Any exception from folding, derivation or the digest counts as a mismatch.
    return false;
  }
}

}  // namespace viewer
