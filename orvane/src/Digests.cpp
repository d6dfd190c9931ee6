/*
 * Computes MD4 (variant 0, by the code below) or MD5 (variant 1, through OpenSSL's EVP interface)
 * over a string or a file's bytes. The 16-byte digest comes back as 32 lowercase hex characters in
 * a malloc buffer that the caller releases with free. Digester hides the variant: construct it,
 * check Ok, feed pieces through Update, then call Finish once. Any other variant, a failed OpenSSL
 * step, a null argument or an unreadable file gives nullptr. Calc_CRC separately adds one
 * little-endian 32-bit word to a running sum.
 */
#include <orvane/Digests.h>

#include <orvane/DebugOutput.h>

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace orvane {
namespace {

// MD4 is only in OpenSSL 3's legacy provider, which installations often leave
// out; the algorithm is small enough to carry ourselves.
constexpr std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
constexpr std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (x & z) | (y & z); }
constexpr std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
// n must be 1 to 31; a shift by 32 would be undefined.
constexpr std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Md4Transform(std::uint32_t state[4], const unsigned char block[64]) {
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i) {
    // Words are read little-endian: bytes 01 02 03 04 give 0x04030201.
    x[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 |
           std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;
  }
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  static constexpr int kShift1[4] = {3, 7, 11, 19};
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t t = Rotl(a + F(b, c, d) + x[i], kShift1[i % 4]);
    // The names rotate instead of the values: after each step the new value becomes b and the old
    // d becomes a.
    a = d; d = c; c = b; b = t;
  }
  static constexpr int kShift2[4] = {3, 5, 9, 13};
  for (int i = 0; i < 16; ++i) {
    // Visits the words column-wise: i = 1 reads x[4] and i = 4 reads x[1], giving the order 0, 4,
    // 8, 12, 1, 5, and so on.
    const int k = (i % 4) * 4 + i / 4;
    const std::uint32_t t = Rotl(a + G(b, c, d) + x[k] + 0x5a827999u, kShift2[i % 4]);
    a = d; d = c; c = b; b = t;
  }
  static constexpr int kShift3[4] = {3, 9, 11, 15};
  static constexpr int kOrder3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t t = Rotl(a + H(b, c, d) + x[kOrder3[i]] + 0x6ed9eba1u, kShift3[i % 4]);
    a = d; d = c; c = b; b = t;
  }
  state[0] += a; state[1] += b; state[2] += c; state[3] += d;
}

char* HexText(const unsigned char digest[16]) {
  char* text = static_cast<char*>(std::malloc(33));
  if (text == nullptr) return nullptr;
  // Each snprintf writes two digits plus a terminator, and the last terminator lands in byte 32,
  // so the text is zero-terminated.
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
  return text;
}

// One digest over a stream of pieces, for either variant.
class Digester {
 public:
  explicit Digester(int variant) : variant_(variant) {
    if (variant_ == 0) {
      MD4Init(&md4_);
      ok_ = true;
    } else if (variant_ == 1) {
      md5_.reset(EVP_MD_CTX_new());
      // ok_ stays false for any variant other than 0 and 1, so MDString and MDFile return nullptr
      // for those.
      ok_ = md5_ && EVP_DigestInit_ex(md5_.get(), EVP_md5(), nullptr) == 1;
    }
  }
  bool Ok() const { return ok_; }
  void Update(const unsigned char* data, size_t length) {
    if (variant_ == 0) {
      MD4Update(&md4_, data, static_cast<unsigned int>(length));
    } else if (ok_) {
      // One failed update turns every later update into a no-op and makes Finish return nullptr.
      ok_ = EVP_DigestUpdate(md5_.get(), data, length) == 1;
    }
  }
  char* Finish() {
    unsigned char digest[16];
    if (variant_ == 0) {
      MD4Final(digest, &md4_);
    } else {
      unsigned int length = 0;
      if (!ok_ || EVP_DigestFinal_ex(md5_.get(), digest, &length) != 1 || length != 16) return nullptr;
    }
    return HexText(digest);
  }

 private:
  struct EvpFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
  };
  int variant_;
  bool ok_ = false;
  MD4_CTX md4_{};
  std::unique_ptr<EVP_MD_CTX, EvpFree> md5_;
};

}  // namespace

void MD4Init(MD4_CTX* context) {
  context->count[0] = context->count[1] = 0;
  context->state[0] = 0x67452301u;
  context->state[1] = 0xefcdab89u;
  context->state[2] = 0x98badcfeu;
  context->state[3] = 0x10325476u;
}

void MD4Update(MD4_CTX* context, const unsigned char* input, unsigned int length) {
  // count holds the message length in bits across two 32-bit words. Bits 3 to 8 of the low word
  // give the bytes already buffered, 0 to 63.
  unsigned int index = (context->count[0] >> 3) & 0x3F;
  const std::uint32_t bits = std::uint32_t(length) << 3;
  context->count[0] += bits;
  // Carries into the high word when the low one wraps; the shift by 29 adds the length's own top
  // bits.
  if (context->count[0] < bits) ++context->count[1];
  context->count[1] += std::uint32_t(length) >> 29;
  const unsigned int partLength = 64 - index;
  unsigned int i = 0;
  if (length >= partLength) {
    std::memcpy(context->buffer + index, input, partLength);
    Md4Transform(context->state, context->buffer);
    // Example: with 60 bytes buffered and 10 new ones, 4 bytes fill the block and it is
    // transformed. No whole block remains, so the last 6 bytes go to the start of the buffer.
    for (i = partLength; i + 63 < length; i += 64) Md4Transform(context->state, input + i);
    index = 0;
  }
  if (length > i) std::memcpy(context->buffer + index, input + i, length - i);
}

void MD4Final(unsigned char digest[16], MD4_CTX* context) {
  unsigned char bits[8];
  // The bit count is captured before padding, since the padding's own updates change it.
  for (int i = 0; i < 8; ++i) bits[i] = static_cast<unsigned char>(context->count[i / 4] >> (8 * (i % 4)));
  const unsigned int index = (context->count[0] >> 3) & 0x3F;
  // Pads to 56 bytes past a block boundary: 10 buffered bytes get 46, and 60 get 60. The 8 length
  // bytes then complete the last block.
  const unsigned int padLength = index < 56 ? 56 - index : 120 - index;
  static const unsigned char kPadding[64] = {0x80};
  MD4Update(context, kPadding, padLength);
  MD4Update(context, bits, 8);
  for (int i = 0; i < 16; ++i) digest[i] = static_cast<unsigned char>(context->state[i / 4] >> (8 * (i % 4)));
  // The context is wiped and needs MD4Init again before reuse.
  std::memset(context, 0, sizeof *context);
}

char* MDString(const char* text, int variant) {
  if (text == nullptr) return nullptr;
  Digester digester(variant);
  if (!digester.Ok()) return nullptr;
  digester.Update(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
  return digester.Finish();
}

char* MDFile(const char* path, int variant) {
  if (path == nullptr) return nullptr;
  Digester digester(variant);
  if (!digester.Ok()) return nullptr;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
  if (!file) {
    OUTPUTSYSTEMDEBUGSTRING("[MDFile] - cannot open %s", path);
    return nullptr;
  }
  unsigned char block[1024];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) digester.Update(block, got);
  // A read error discards the partial digest.
  if (std::ferror(file.get())) return nullptr;
  return digester.Finish();
}

// Reads buffer[position] to buffer[position + 3] as a little-endian word and returns sum plus that
// word, wrapping modulo 2^32. All four bytes must exist.
int Calc_CRC(const unsigned char* buffer, int position, int sum) {
  const std::uint32_t word = std::uint32_t(buffer[position]) | std::uint32_t(buffer[position + 1]) << 8 |
                             std::uint32_t(buffer[position + 2]) << 16 | std::uint32_t(buffer[position + 3]) << 24;
  return static_cast<int>(static_cast<std::uint32_t>(sum) + word);
}

}  // namespace orvane
