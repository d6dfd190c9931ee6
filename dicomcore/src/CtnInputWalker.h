#pragma once

#include <cstddef>
#include <cstdint>

namespace dicomcore {

// The one road from outside bytes into CTN 3.2. CTN reads a file and a
// received data set with the same function, and it trusts what it reads:
// lengths it does not hold against the bytes left inside items of undefined
// length, values it swaps unit by unit until it meets their end exactly,
// values it reads for itself (a group's length, which it overwrites as four
// bytes; Bits Allocated, Pixel Representation, the meta group's length, the
// transfer syntax, the waveform's data VR), fragments it reads from a file it
// may already have closed. A hostile or damaged input makes it read or write
// outside its buffers in any of these ways.
//
// So nothing reaches CTN that this walker has not walked as CTN will read it
// and found well formed: a grammar of what CTN reads inside its buffers,
// stricter than CTN. A file is its meta group, then the same walk as a
// received data set. Where it cannot tell what CTN will do, it refuses.
// Every DCM_ImportStream of the library is routed here by the linker
// (--wrap), and every DCM_OpenFile through the copy CTN reads files from
// (CtnFileCopy), so there is no second road.
class CtnInputWalker {
 public:
  enum class Encoding { ImplicitLittle, ExplicitLittle, ExplicitBig };

  enum class Verdict {
    Sound,     // CTN reads it inside its buffers
    Refused,   // not proven so
    ModernVr,  // an explicit VR CTN predates (UC, UR, OD, OL, OV, SV, UV)
    Deflated,  // a Part 10 file in Deflated Explicit VR Little Endian, which CTN cannot inflate
  };

  // Sequences nested deeper are refused. CTN reads, writes, copies and frees
  // an object recursively, a call per sequence: its reader takes 0.6 KB of
  // stack a level, its writer 1.1 KB, so 32 levels stay far inside any
  // thread's stack. The library's own visit of values goes as deep.
  static constexpr int kMaxNesting = 32;

  // A data set CTN imports from memory with these options (DCM_ImportStream).
  static Verdict WalkDataSet(const std::uint8_t* data, std::size_t length, unsigned long ctnOptions);
  static bool IsSound(const std::uint8_t* data, std::size_t length, Encoding encoding);

  // A file's bytes as CTN reads them when opened with these options
  // (DCM_OpenFile): the meta group first where the options name a Part 10
  // file, then the data set.
  static Verdict WalkFile(const std::uint8_t* data, std::size_t length, unsigned long ctnOptions);

  // A file's bytes as the library opens them first: a Part 10 file when they
  // have the preamble's "DICM", else a data set in explicit VR little
  // endian. Tells apart what CTN is too old for (ModernVr, Deflated) from
  // what is damaged.
  static Verdict Classify(const std::uint8_t* data, std::size_t length);
};

}  // namespace dicomcore
