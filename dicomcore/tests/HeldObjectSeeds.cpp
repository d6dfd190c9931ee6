// Writes the seed files of the held-object fuzz target: images in each
// encoding, with a sequence, compressed, and with a VR the toolkit refuses.
#include <filesystem>
#include <iostream>

#include <testing/Element.h>
#include <testing/ImageWriter.h>

using namespace testing_fixtures;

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
  return 0;
}
