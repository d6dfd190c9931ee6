/*
 * Checks the MD4 and MD5 digest functions and the word-adding checksum. MDString and MDFile return
 * hex strings that Take frees with std::free and copies, so each check compares plain std::string
 * values. Variant 0 selects MD4 and 1 selects MD5; other variants, unreadable files and a null
 * text give null. Parameterised suites run the RFC vectors through both entry points, and further
 * tests compare file and text digests around block boundaries, incremental MD4 feeding and the
 * checksum's little-endian word addition.
 */
#include <orvane/Digests.h>

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace orvane {
namespace {

// Deleter for unique_ptr that releases with std::free, the way these tests release every returned
// digest string.
struct FreeText {
  void operator()(char* text) const { std::free(text); }
};
using Text = std::unique_ptr<char, FreeText>;

// Takes ownership and copies the text out; null becomes the literal "(null)", so a failed call
// shows as a readable mismatch instead of building a string from a null pointer.
std::string Take(char* text) { return text ? std::string(Text(text).get()) : std::string("(null)"); }

struct DigestCase {
  const char* name;
  int variant;
  const char* message;
  const char* digest;
};

const char kDigits[] = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
const char kAlnum[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The test suites of RFC 1320 (MD4) and RFC 1321 (MD5).
const DigestCase kDigestCases[] = {
    {"Md4Empty", 0, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
    {"Md4A", 0, "a", "bde52cb31de33e46245e05fbdbd6fb24"},
    {"Md4Abc", 0, "abc", "a448017aaf21d8525fc10ae87aa6729d"},
    {"Md4MessageDigest", 0, "message digest", "d9130a8164549fe818874806e1c7014b"},
    {"Md4Alphabet", 0, "abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
    {"Md4Alnum", 0, kAlnum, "043f8582f241db351ce627e153e7f0e4"},
    {"Md4Digits", 0, kDigits, "e33b4ddc9c38f2199c3e7b164fcc0536"},
    {"Md5Empty", 1, "", "d41d8cd98f00b204e9800998ecf8427e"},
    {"Md5A", 1, "a", "0cc175b9c0f1b6a831c399e269772661"},
    {"Md5Abc", 1, "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"Md5MessageDigest", 1, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"Md5Alphabet", 1, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"Md5Alnum", 1, kAlnum, "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"Md5Digits", 1, kDigits, "57edf4a22be3c955ac49da2e2107b67a"},
};

// Makes gtest print the case name in failure messages instead of the struct's raw bytes.
void PrintTo(const DigestCase& c, std::ostream* os) { *os << c.name; }

class DigestTest : public ::testing::TestWithParam<DigestCase> {};

// Each vector is checked twice: as a C string, and as the same bytes written to a file without a
// terminating NUL.
TEST_P(DigestTest, TextAndFileGiveTheStandardDigest) {
  const DigestCase& c = GetParam();
  EXPECT_EQ(Take(MDString(c.message, c.variant)), c.digest);
  testing::TestFolder folder;
  const std::string path = folder.File("message.bin");
  testing::WriteFile(path, c.message);
  EXPECT_EQ(Take(MDFile(path.c_str(), c.variant)), c.digest);
}

// The name generator turns each case name into the test's suffix, e.g.
// Rfc/DigestTest.TextAndFileGiveTheStandardDigest/Md5Abc.
INSTANTIATE_TEST_SUITE_P(Rfc, DigestTest, ::testing::ValuesIn(kDigestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Files read in 1024-byte blocks and texts fed at once must agree around
// the block and 64-byte boundaries.
TEST(DigestTest, LongFileEqualsText) {
  testing::TestFolder folder;
  // The sizes sit just below, at and above the 56-byte padding limit, the 64-byte block and the
  // 1024-byte read block; 5000 is four full reads plus 904 bytes.
  for (size_t size : {55u, 56u, 63u, 64u, 1023u, 1024u, 1025u, 5000u}) {
    std::string text(size, 'x');
    // Repeats the alphabet so neighbouring bytes differ and a misplaced block changes the digest.
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    const std::string path = folder.File("long.bin");
    testing::WriteFile(path, text);
    for (int variant : {0, 1}) {
      EXPECT_EQ(Take(MDFile(path.c_str(), variant)), Take(MDString(text.c_str(), variant)))
          << size << " bytes, variant " << variant;
    }
  }
}

// Only variants 0 and 1 are accepted, and a missing file or null text never yields a digest.
TEST(DigestTest, UnknownVariantOrMissingFileGivesNull) {
  testing::TestFolder folder;
  const std::string path = folder.File("m.bin");
  testing::WriteFile(path, "abc");
  EXPECT_EQ(MDString("abc", 2), nullptr);
  EXPECT_EQ(MDString("abc", -1), nullptr);
  EXPECT_EQ(MDFile(path.c_str(), 2), nullptr);
  EXPECT_EQ(MDFile(folder.File("missing").c_str(), 0), nullptr);
  EXPECT_EQ(MDFile(folder.File("missing").c_str(), 1), nullptr);
  EXPECT_EQ(MDString(nullptr, 0), nullptr);
}

// Feeding a message in uneven pieces gives the digest of the whole.
TEST(DigestTest, Md4InPiecesEqualsWhole) {
  MD4_CTX context;
  MD4Init(&context);
  const std::string text = kDigits;
  size_t at = 0;
  // The pieces of 1, 62, 3 and 14 bytes add up to the 80 digits. 1 + 62 = 63, so the first 64-byte
  // block is completed partway into the third piece, exercising a carried-over partial block.
  for (size_t piece : {1u, 62u, 3u, 14u}) {
    MD4Update(&context, reinterpret_cast<const unsigned char*>(text.data() + at), static_cast<unsigned>(piece));
    at += piece;
  }
  unsigned char digest[16];
  MD4Final(digest, &context);
  char hex[33];
  // Two hex digits per byte; the size 3 leaves room for the NUL, and the last write ends at
  // hex[32].
  for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  EXPECT_STREQ(hex, "e33b4ddc9c38f2199c3e7b164fcc0536");
  // MD4Final must leave the whole context zeroed, compared byte for byte against a
  // value-initialised one.
  const MD4_CTX cleared{};
  EXPECT_EQ(std::memcmp(&context, &cleared, sizeof context), 0);
}

// Calc_CRC reads four bytes at position as a little-endian word and adds it to sum.
struct CrcCase {
  const char* name;
  std::vector<unsigned char> bytes;
  int position;
  int sum;
  int expected;
};

// LittleEndian reads bytes 1 to 4 (04 03 02 01) as 0x01020304. Wraps adds 1 to 0x7FFFFFFF, giving
// 0x80000000. NegativeWord reads all-ones as -1, so 5 + (-1) = 4.
const CrcCase kCrcCases[] = {
    {"AddsOne", {1, 0, 0, 0}, 0, 1, 2},
    {"LittleEndian", {0xAA, 0x04, 0x03, 0x02, 0x01}, 1, 0, 0x01020304},
    {"Wraps", {0xFF, 0xFF, 0xFF, 0x7F}, 0, 1, static_cast<int>(0x80000000u)},
    {"NegativeWord", {0xFF, 0xFF, 0xFF, 0xFF}, 0, 5, 4},
};

void PrintTo(const CrcCase& c, std::ostream* os) { *os << c.name; }

class CrcTest : public ::testing::TestWithParam<CrcCase> {};

TEST_P(CrcTest, AddsTheWordAtThePosition) {
  const CrcCase& c = GetParam();
  EXPECT_EQ(Calc_CRC(c.bytes.data(), c.position, c.sum), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Words, CrcTest, ::testing::ValuesIn(kCrcCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
