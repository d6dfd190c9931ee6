// Writes the seed files of the held-object fuzz target: images in each
// encoding, with a sequence, compressed, and with a VR the toolkit refuses;
// meta groups without their length or with a wrong one, one in implicit VR
// (opened the eFilm way) whose item has an element ending 144 bytes in, and
// private sequences nested as deep as the library takes them.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <testing/Element.h>
#include <testing/ImageWriter.h>

using namespace testing_fixtures;

namespace {

constexpr std::size_t kMetaStart = 132;  // after the preamble and "DICM"

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The file's meta group (explicit VR, its length first) written again in
// implicit VR.
std::vector<std::uint8_t> ImplicitMeta(const std::vector<std::uint8_t>& file) {
  const std::size_t end = kMetaStart + 12 + Le32(file, kMetaStart + 8);
  std::vector<std::uint8_t> meta;
  for (std::size_t at = kMetaStart + 12; at < end;) {
    const std::string vr(reinterpret_cast<const char*>(&file[at + 4]), 2);
    const bool longForm = vr == "OB" || vr == "OW" || vr == "UN" || vr == "SQ" || vr == "UT";
    const std::uint32_t length = longForm ? Le32(file, at + 8) : (file[at + 6] | file[at + 7] << 8);
    const std::size_t value = at + (longForm ? 12 : 8);
    meta.insert(meta.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at) + 4);
    meta.resize(meta.size() + 4);
    PutLe32(meta, meta.size() - 4, length);
    meta.insert(meta.end(), file.begin() + static_cast<std::ptrdiff_t>(value),
                file.begin() + static_cast<std::ptrdiff_t>(value + length));
    at = value + length;
  }
  std::vector<std::uint8_t> out = file;
  out.erase(out.begin() + kMetaStart, out.begin() + static_cast<std::ptrdiff_t>(end));
  std::vector<std::uint8_t> group{0x02, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
  PutLe32(group, 8, static_cast<std::uint32_t>(meta.size()));
  group.insert(group.end(), meta.begin(), meta.end());
  out.insert(out.begin() + kMetaStart, group.begin(), group.end());
  return out;
}

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Private sequences nested `levels` deep.
Element PrivateNesting(int levels) {
  std::vector<Element> inner{Text({0x0009, 0x0010}, "LO", "ACME"), Text({0x0009, 0x1001}, "LO", "LEAF")};
  for (int i = 1; i < levels; ++i) {
    inner = {Text({0x0009, 0x0010}, "LO", "ACME"), Sequence({0x0009, 0x1010}, {inner})};
  }
  return Sequence({0x0009, 0x1010}, {inner});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: held_object_seeds <folder>\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  ImageSpec plain;
  plain.rows = 4;
  plain.columns = 4;
  WriteImage(plain, out / "explicit.dcm");
  ImageSpec implicit = plain;
  implicit.transferSyntax = TransferSyntax::ImplicitLittle;
  WriteImage(implicit, out / "implicit.dcm");
  ImageSpec big = plain;
  big.transferSyntax = TransferSyntax::ExplicitBig;
  WriteImage(big, out / "big.dcm");
  ImageSpec lut = plain;
  lut.attributes.push_back(Sequence({0x0028, 0x3010}, {{Words({0x0028, 0x3002}, {2, 0, 16}),
                                                        Words({0x0028, 0x3006}, {1, 2})}}));
  WriteImage(lut, out / "voilut.dcm");
  ImageSpec jpeg = plain;
  jpeg.transferSyntax = TransferSyntax::JpegLossless;
  WriteImage(jpeg, out / "jpeg.dcm");
  ImageSpec rgb = plain;
  rgb.photometric = "RGB";
  rgb.samplesPerPixel = 3;
  rgb.bitsAllocated = 8;
  rgb.bitsStored = 8;
  WriteImage(rgb, out / "rgb.dcm");
  ImageSpec modern = plain;
  modern.attributes.push_back(Text({0x0008, 0x0119}, "UC", "code"));
  WriteImage(modern, out / "uc.dcm");

  // Without the meta group's length CTN reads on in explicit VR little endian.
  for (const auto& [spec, name] : {std::pair{plain, "no-meta-length.dcm"}, std::pair{implicit, "implicit-no-meta-length.dcm"}}) {
    std::vector<std::uint8_t> bytes = EncodeImage(spec);
    bytes.erase(bytes.begin() + kMetaStart, bytes.begin() + kMetaStart + 12);
    Write(out / name, bytes);
  }
  std::vector<std::uint8_t> twoLong = EncodeImage(plain);
  PutLe32(twoLong, kMetaStart + 8, Le32(twoLong, kMetaStart + 8) + 2);
  Write(out / "meta-length-two-long.dcm", twoLong);

  ImageSpec item144 = implicit;
  item144.attributes.push_back(Sequence({0x0008, 0x1115}, {{Text({0x0010, 0x4000}, "LT", std::string(136, 'A')),
                                                            Text({0x0020, 0x000E}, "UI", "1.2.34")}}));
  Write(out / "efilm-item-element-ending-144-bytes-in.dcm", ImplicitMeta(EncodeImage(item144)));

  ImageSpec nested = plain;
  nested.attributes = {Text({0x0009, 0x0010}, "LO", "ACME"), PrivateNesting(32)};
  WriteImage(nested, out / "private-sequences-32-deep.dcm");
  return 0;
}
