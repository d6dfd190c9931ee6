// Writes seed inputs for CtnStreamFuzzer: an encoding byte, then a C-FIND
// identifier, a command set or a data set as a peer sends them.
#include <cstdint>
#include <fstream>
#include <string>

namespace {

// Output is little-endian unless big is set; U16 and U32 write tags, lengths and binary values in
// that order.
struct Bytes {
  std::string s;
  bool big = false;
  Bytes& U16(std::uint16_t v) {
    s += static_cast<char>(big ? v >> 8 : v & 0xFF);
    s += static_cast<char>(big ? v & 0xFF : v >> 8);
    return *this;
  }
  Bytes& U32(std::uint32_t v) {
    // When big is set the high half goes first: 0x00010002 becomes 00 01 00 02, and in
    // little-endian it becomes 02 00 01 00.
    const auto low = static_cast<std::uint16_t>(v), high = static_cast<std::uint16_t>(v >> 16);
    return big ? U16(high).U16(low) : U16(low).U16(high);
  }
  Bytes& Implicit(std::uint16_t group, std::uint16_t element, const std::string& value) {
    U16(group).U16(element).U32(static_cast<std::uint32_t>(value.size()));
    s += value;
    return *this;
  }
  // Always uses the 2-byte length form of explicit VR, written after the 2-character VR.
  Bytes& Explicit(std::uint16_t group, std::uint16_t element, const char* vr, const std::string& value) {
    U16(group).U16(element);
    s += vr;
    U16(static_cast<std::uint16_t>(value.size()));
    s += value;
    return *this;
  }
};

// Private sequences nested `levels` deep, of undefined length.
Bytes& PrivateNesting(Bytes& bytes, int levels, bool explicitVr) {
  // Each level opens with the private creator (0009,0010). Level 0 ends in a leaf element. Every
  // other level opens an undefined-length sequence holding one undefined-length item, recurses,
  // then writes the item and sequence delimiters.
  if (explicitVr) {
    bytes.Explicit(0x0009, 0x0010, "LO", "ACME");
  } else {
    bytes.Implicit(0x0009, 0x0010, "ACME");
  }
  if (levels == 0) return explicitVr ? bytes.Explicit(0x0009, 0x1001, "LO", "LEAF") : bytes.Implicit(0x0009, 0x1001, "LEAF");
  bytes.U16(0x0009).U16(0x1010);
  // An explicit SQ takes two reserved zero bytes after the VR, followed by a 32-bit length.
  if (explicitVr) bytes.s += std::string("SQ\0\0", 4);
  bytes.U32(0xFFFFFFFF).U16(0xFFFE).U16(0xE000).U32(0xFFFFFFFF);
  PrivateNesting(bytes, levels - 1, explicitVr);
  return bytes.U16(0xFFFE).U16(0xE00D).U32(0).U16(0xFFFE).U16(0xE0DD).U32(0);
}

void Write(const std::string& path, char encoding, const Bytes& bytes) {
  // The encoding byte precedes the data set, in the position where CtnStreamFuzzer takes its
  // selector.
  std::ofstream(path, std::ios::binary) << encoding << bytes.s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string folder = argv[1];
  // A study-level identifier with an undefined-length (0008,1115) sequence of one item, closed by
  // delimiters, between two plain elements.
  Write(folder + "/find-response", 0,
        Bytes()
            .Implicit(0x0008, 0x0052, "STUDY ")
            .U16(0x0008).U16(0x1115).U32(0xFFFFFFFF).U16(0xFFFE).U16(0xE000).U32(0xFFFFFFFF)
            .Implicit(0x0020, 0x000E, "1.2.34")
            .U16(0xFFFE).U16(0xE00D).U32(0).U16(0xFFFE).U16(0xE0DD).U32(0)
            .Implicit(0x0010, 0x0010, "DOE^JOHN"));
  // The command field bytes 30 80 read as 0x8030 in little-endian order; they follow a UID padded
  // with NUL to an even length of 18.
  Write(folder + "/command", 0,
        Bytes().Implicit(0x0000, 0x0002, std::string("1.2.840.10008.1.1\0", 18)).Implicit(0x0000, 0x0100,
                                                                                          std::string("\x30\x80", 2)));
  Write(folder + "/explicit", 1, Bytes().Explicit(0x0008, 0x0052, "CS", "STUDY ").Explicit(0x0010, 0x0010, "PN", "DOE^JOHN"));
  // Big endian, where CTN swaps the bytes of binary values.
  Bytes big;
  // Set before the first element, so tags and lengths are big-endian too.
  big.big = true;
  Write(folder + "/explicit-big", 2,
        big.Explicit(0x0008, 0x0052, "CS", "STUDY ")
            .Explicit(0x0009, 0x1001, "UL", std::string("\0\0\0\1", 4))
            .Explicit(0x0028, 0x0010, "US", std::string("\0\2", 2)));
  // Private sequences as deep as the check lets them through.
  Bytes nested, nestedExplicit;
  // Writes 32 nested sequences plus the leaf.
  Write(folder + "/private-sequences-32-deep", 0, PrivateNesting(nested, 32, false));
  Write(folder + "/private-sequences-32-deep-explicit", 1, PrivateNesting(nestedExplicit, 32, true));
  return 0;
}
