// The structure-aware mutator of the fuzz targets that reach CTN: varied
// outputs from one input, the same output for the same seed, never more than
// the room given, and no fault on inputs that are not DICOM at all.
#include <gtest/gtest.h>

#include <testing/DicomMutator.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_fixtures::DicomFraming;
using testing_fixtures::MutateDicom;
using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits of v, low byte first; anything above bit 15 is dropped by the casts. For
// example, 0x0010 gives the bytes 10 00.
void Le16(Bytes& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Writes the low half first, then the high half, so 68 becomes 44 00 00 00. This is the
// little-endian order that implicit VR lengths use.
void Le32(Bytes& out, unsigned v) {
  Le16(out, v & 0xFFFF);
  Le16(out, v >> 16);
}
// Writes the most significant byte first, the order PDU and PDV lengths use, so 68 becomes 00 00
// 00 44.
void Be32(Bytes& out, unsigned v) {
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
// Copies the characters with no terminator, so "UI" adds exactly two bytes. A std::string built
// with an explicit length keeps its embedded NUL bytes.
void Text(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// Explicit little endian, short-length VRs only.
void Explicit(Bytes& out, unsigned group, unsigned element, const char* vr, const std::string& value) {
  Le16(out, group);
  Le16(out, element);
  Text(out, vr);
  // The length field is two bytes, so a value must stay under 65536 bytes; each caller here passes
  // a short value.
  Le16(out, static_cast<unsigned>(value.size()));
  Text(out, value);
}
// Implicit VR little endian: the tag, then a four-byte length with no VR, then the value bytes.
void Implicit(Bytes& out, unsigned group, unsigned element, const std::string& value) {
  Le16(out, group);
  Le16(out, element);
  Le32(out, static_cast<unsigned>(value.size()));
  Text(out, value);
}

// Builds a 128-byte zero preamble, then "DICM", then a meta group of one transfer syntax element
// with its group length patched in. Five explicit little endian dataset elements follow, then
// pixel data.
Bytes ExplicitFile() {
  Bytes group;
  // The transfer syntax is padded with a trailing NUL to the even length 20. The explicit
  // std::string length keeps that NUL, which a plain C string would lose.
  Explicit(group, 0x0002, 0x0010, "UI", std::string("1.2.840.10008.1.2.1\0", 20));
  Bytes file(128, 0);
  Text(file, "DICM");
  // Four zero bytes reserve the group length value; the next line fills them in once the size of
  // group is known.
  Explicit(file, 0x0002, 0x0000, "UL", std::string(4, '\0'));
  // Only the low byte is written: group is 2+2+2+2+20 = 28 bytes, so the other three length bytes
  // are correctly zero.
  file[file.size() - 4] = static_cast<std::uint8_t>(group.size());
  file.insert(file.end(), group.begin(), group.end());
  Explicit(file, 0x0008, 0x0016, "UI", "1.2.3.4");
  Explicit(file, 0x0010, 0x0010, "PN", "Nowak^Anna");
  Explicit(file, 0x0028, 0x0010, "US", std::string("\x02\x00", 2));
  Explicit(file, 0x0028, 0x0011, "US", std::string("\x02\x00", 2));
  Explicit(file, 0x0028, 0x0100, "US", std::string("\x08\x00", 2));
  // OB uses the long explicit form: VR, two reserved zero bytes, then a four-byte length. Explicit
  // cannot write this because it only writes a two-byte length.
  Le16(file, 0x7FE0);
  Le16(file, 0x0010);
  Text(file, "OB");
  Le16(file, 0);
  Le32(file, 4);
  Text(file, "ABCD");
  return file;
}

// One byte comes ahead of the elements, as the SyntaxByte framing in kCases is paired with. Four
// implicit VR elements follow, among them an odd-length UID value.
Bytes ImplicitStream() {
  Bytes stream{0};
  Implicit(stream, 0x0008, 0x0000, std::string("\x10\x00\x00\x00", 4));
  Implicit(stream, 0x0008, 0x0016, "1.2.3.4");
  Implicit(stream, 0x0010, 0x0020, "ID01");
  Implicit(stream, 0x0028, 0x0103, std::string("\x00\x00", 2));
  return stream;
}

// A leading zero byte, then an A-ASSOCIATE-AC PDU of type 0x02 with a zeroed 68-byte body. A
// P-DATA-TF PDU of type 0x04 follows, carrying one command in implicit VR.
Bytes EchoAnswer() {
  Bytes out{0};
  // A-ASSOCIATE-AC: fixed fields only, enough to be walked as a PDU.
  out.push_back(0x02);
  out.push_back(0);
  // Big-endian PDU length; the resize on the next line supplies exactly those 68 body bytes as
  // zeros.
  Be32(out, 68);
  out.resize(out.size() + 68, 0);
  Bytes command;
  Implicit(command, 0x0000, 0x0002, "1.2.840.10008.1.1");
  Implicit(command, 0x0000, 0x0100, std::string("\x30\x80", 2));
  Implicit(command, 0x0000, 0x0900, std::string("\x00\x00", 2));
  Bytes withLength;
  // Command group length placeholder. In implicit VR the value starts at byte 8, after four tag
  // bytes and four length bytes.
  Implicit(withLength, 0x0000, 0x0000, std::string(4, '\0'));
  // Only the low byte is set. The command is (8+17)+(8+2)+(8+2) = 45 bytes, so the other three
  // bytes stay zero.
  withLength[8] = static_cast<std::uint8_t>(command.size());
  withLength.insert(withLength.end(), command.begin(), command.end());
  out.push_back(0x04);
  out.push_back(0);
  // The PDU length covers the four-byte PDV length, the context ID byte and the control header
  // byte as well as the data, hence size + 6.
  Be32(out, static_cast<unsigned>(withLength.size() + 6));
  // The PDV item length counts the context ID and control header bytes plus the data, hence size +
  // 2.
  Be32(out, static_cast<unsigned>(withLength.size() + 2));
  out.push_back(1);
  // Control header 3 has bits 0 and 1 set, marking a command fragment that is also the last one.
  out.push_back(3);
  out.insert(out.end(), withLength.begin(), withLength.end());
  return out;
}

// Each record is a byte, then a byte equal to the length of the text that follows: 8 for
// "Nowak^Jo", and 4 for CT\M, whose backslash is one character.
Bytes QueryRecords() {
  Bytes out{3, 8};
  Text(out, "Nowak^Jo");
  out.push_back(7);
  out.push_back(4);
  Text(out, "CT\\M");
  return out;
}

// The buffer is one byte longer than both maxSize and the input, and filled with 0xAA. The byte
// just past the room is a sentinel that must survive. With a 10-byte input and maxSize 5, the
// buffer is 11 bytes and index 10 is checked.
Bytes Mutate(DicomFraming framing, const Bytes& input, std::size_t maxSize, unsigned seed) {
  Bytes room(std::max(maxSize, input.size()) + 1, 0xAA);
  std::copy(input.begin(), input.end(), room.begin());
  // The current size passed is input.size() even when it exceeds maxSize; the mutator must then
  // cut its output to maxSize.
  const std::size_t size = MutateDicom(framing, room.data(), input.size(), maxSize, seed);
  EXPECT_LE(size, maxSize);
  EXPECT_EQ(room[std::max(maxSize, input.size())], 0xAA) << "wrote past the room given";
  // min keeps the result within maxSize even after a failed EXPECT above, so resize never grows
  // the vector with zeros past the room.
  room.resize(std::min(size, maxSize));
  return room;
}

// Pairs a test label and a framing with a factory for the seed input; each call to input builds a
// fresh copy.
struct Case {
  const char* name;
  DicomFraming framing;
  Bytes (*input)();
};

const Case kCases[] = {
    {"File", DicomFraming::File, ExplicitFile},
    {"SyntaxByte", DicomFraming::SyntaxByte, ImplicitStream},
    {"Pdus", DicomFraming::SelectorThenPdus, EchoAnswer},
    {"QueryRecords", DicomFraming::QueryRecords, QueryRecords},
};

class DicomMutator : public ::testing::TestWithParam<Case> {};

// Each of 400 seeds must give the same output twice, and at least 150 of the 400 outputs must
// differ as byte strings. Sixty-four bytes of headroom leave the mutator room to grow its input.
TEST_P(DicomMutator, VariesStaysWithinRoomAndRepeatsPerSeed) {
  const Bytes input = GetParam().input();
  std::set<Bytes> outputs;
  for (unsigned seed = 0; seed < 400; ++seed) {
    const Bytes out = Mutate(GetParam().framing, input, input.size() + 64, seed);
    ASSERT_EQ(out, Mutate(GetParam().framing, input, input.size() + 64, seed)) << "seed " << seed;
    outputs.insert(out);
  }
  EXPECT_GE(outputs.size(), 150u);
  // Less room than the input has: the output is cut to it.
  for (unsigned seed = 0; seed < 100; ++seed) (void)Mutate(GetParam().framing, input, input.size() / 2, seed);
}

// Twenty chains of 200 steps each feed every output back in. The seed chain*1000+step never
// repeats, because step stays below 1000. Only the checks inside Mutate can fail; the final data
// is dropped.
TEST_P(DicomMutator, OwnOutputsFedBackNeverFault) {
  // Mutants of mutants reach shapes no seed has: unbalanced delimiters,
  // lengths past the end, nesting several levels deep.
  for (unsigned chain = 0; chain < 20; ++chain) {
    Bytes data = GetParam().input();
    for (unsigned step = 0; step < 200; ++step) data = Mutate(GetParam().framing, data, 4096, chain * 1000 + step);
  }
}

// Names each instance after Case::name, so a failure reads like
// Framings/DicomMutator.OwnOutputsFedBackNeverFault/Pdus.
INSTANTIATE_TEST_SUITE_P(Framings, DicomMutator, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DicomMutatorGarbage, InputsThatAreNotDicomNeverFault) {
  // The inputs include empty, one and two bytes, all-0xFF and all-zero runs, and lengths on either
  // side of common header sizes.
  std::vector<Bytes> inputs = {{}, {0}, {1, 2}, Bytes(7, 0xFF), Bytes(8, 0), Bytes(12, 0xFF), Bytes(300, 0xFF)};
  Bytes preambleOnly(128, 0);
  Text(preambleOnly, "DICM");
  inputs.push_back(preambleOnly);
  Bytes cutHeader = preambleOnly;
  // The header is cut right after the transfer syntax tag and its VR, before any length bytes.
  Text(cutHeader, "\x02\x00\x10\x00UI");
  inputs.push_back(cutHeader);
  // A xorshift generator with shifts 13, 17 and 5 yields the same noise on every run, so a failure
  // can be reproduced.
  std::uint32_t state = 2463534242u;
  // The state carries on from one buffer to the next, so the 5-, 64- and 700-byte buffers hold
  // different bytes.
  for (std::size_t length : {5u, 64u, 700u}) {
    Bytes noise(length);
    for (auto& byte : noise) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      byte = static_cast<std::uint8_t>(state);
    }
    inputs.push_back(noise);
  }
  // Every framing is tried on every input, including inputs shaped for other framings.
  for (const Case& c : kCases) {
    for (const Bytes& input : inputs) {
      for (unsigned seed = 0; seed < 200; ++seed) (void)Mutate(c.framing, input, input.size() + 32, seed);
    }
  }
}

// Over 600 seeds, at least one output must still be a file whose transfer syntax value differs
// from the input. At least one must contain the little-endian item tag FFFE,E000.
TEST(DicomMutatorStructure, ChangesTheTransferSyntaxAndNestsElements) {
  const Bytes file = ExplicitFile();
  const std::string original = "1.2.840.10008.1.2.1";
  bool syntaxChanged = false, nested = false;
  for (unsigned seed = 0; seed < 600; ++seed) {
    const Bytes out = Mutate(DicomFraming::File, file, file.size() + 256, seed);
    const std::string text(out.begin(), out.end());
    // The && short-circuit means compare runs only when at least 133 bytes exist, so it cannot be
    // asked for an offset past the end.
    const bool stillAFile = out.size() > 132 && text.compare(128, 4, "DICM") == 0;
    // The transfer syntax's value: after its tag and VR, and its 2-byte length.
    const std::size_t at = text.find(std::string("\x02\x00\x10\x00UI", 6));
    // at + 8 <= size ensures both length bytes can be read.
    if (stillAFile && at != std::string::npos && at + 8 <= text.size()) {
      // Builds a little-endian 16-bit length from two bytes; the input gives 20.
      const std::size_t length = static_cast<std::uint8_t>(text[at + 6]) | static_cast<std::uint8_t>(text[at + 7]) << 8;
      // Compares at most the bytes that remain against the 20-byte padded UID. The unmutated file
      // matches exactly. A changed length or character makes them differ, because compare checks
      // the full 20 characters.
      if (text.compare(at + 8, std::min(length, text.size() - at - 8), original + '\0') != 0) syntaxChanged = true;
    }
    if (text.find(std::string("\xFE\xFF\x00\xE0", 4)) != std::string::npos) nested = true;
  }
  EXPECT_TRUE(syntaxChanged);
  EXPECT_TRUE(nested);
}

}  // namespace
