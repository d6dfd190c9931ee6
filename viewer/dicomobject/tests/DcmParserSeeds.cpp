// Writes the seed inputs of DcmParserFuzzer: small files in each encoding
// the parser meets, so the fuzzer starts from valid structure.
#include <filesystem>
#include <string>

#include "DicomBytes.h"

using viewer::test::DicomBytes;
using B = DicomBytes;

int main(int argc, char** argv) {
  // Takes exactly one argument, the output folder; otherwise exits with 2.
  if (argc != 2) return 2;
  std::filesystem::path folder(argv[1]);
  std::filesystem::create_directories(folder);
  // DicomBytes writes into its own Folder(); the copy puts the seed in the output folder,
  // replacing one left by an earlier run.
  auto save = [&](const std::string& name, const std::string& bytes) {
    DicomBytes().Add(bytes).Write(name);
    std::filesystem::copy_file(DicomBytes::Folder() / name, folder / name,
                               std::filesystem::copy_options::overwrite_existing);
  };
  // Rows 2 and Columns 2 at 16 bits allocated need 2*2*2 = 8 bytes, the length of the pixel data
  // given.
  std::string image = B::Explicit(0x0028, 0x0010, "US", B::U16(2)) + B::Explicit(0x0028, 0x0011, "US", B::U16(2)) +
                      B::Explicit(0x0028, 0x0100, "US", B::U16(16)) + B::Explicit(0x7FE0, 0x0010, "OW", std::string(8, '\1'));
  save("explicit.dcm", B().Meta("1.2.840.10008.1.2.1")
                           .Add(B::Explicit(0x0008, 0x0005, "CS", "ISO_IR 101"))
                           .Add(B::Explicit(0x0010, 0x0010, "PN", "NAME^X"))
                           .Add(B::Explicit(0x0028, 0x0030, "DS", "0.5\\0.25"))
                           .Add(B::Explicit(0x0028, 0x1050, "DS", "40\\400"))
                           .Add(image)
                           .Bytes());
  // Implicit VR with a sequence of undefined length (0xFFFFFFFF), closed by item and sequence
  // delimiters.
  save("implicit.dcm", B().Meta("1.2.840.10008.1.2")
                           .Add(B::Implicit(0x0008, 0x0060, "CT"))
                           .Add(B::ImplicitLength(0x0008, 0x1140, 0xFFFFFFFF) + B::OpenItem() +
                                B::Implicit(0x0008, 0x1155, "1.2") + B::ItemEnd() + B::SequenceEnd())
                           .Add(B::Implicit(0x7FE0, 0x0010, "ABCD"))
                           .Bytes());
  // No meta header at all, only two implicit elements.
  save("bare.dcm", B::Implicit(0x0008, 0x0020, "20240101") + B::Implicit(0x0010, 0x0020, "ID01"));
  // One sequence of defined length, one of undefined length, and an empty sequence.
  save("sequences.dcm", B().Meta("1.2.840.10008.1.2.1")
                            .Add(B::Explicit(0x0008, 0x1140, "SQ", B::Item(B::Explicit(0x0008, 0x1150, "UI", "1.2"))))
                            .Add(B::LongHeader(0x0008, 0x1115, "SQ", 0xFFFFFFFF) + B::OpenItem() +
                                 B::Explicit(0x0020, 0x4000, "UT", "text") + B::ItemEnd() + B::SequenceEnd())
                            .Add(B::Explicit(0x0028, 0x3010, "SQ", ""))
                            .Bytes());
  // Encapsulated pixel data: an empty first item, then a fragment holding only the JPEG start and
  // end markers.
  save("jpeg.dcm", B().Meta("1.2.840.10008.1.2.4.50")
                       .Add(B::LongHeader(0x7FE0, 0x0010, "OB", 0xFFFFFFFF) + B::Item("") + B::Item("\xFF\xD8\xFF\xD9") +
                            B::SequenceEnd())
                       .Bytes());
  // A pixel data length far beyond the bytes that follow it.
  save("lying.dcm", B().Meta("1.2.840.10008.1.2.1").Add(B::LongHeader(0x7FE0, 0x0010, "OW", 0x7FFFFFF0)).Bytes());
  return 0;
}
