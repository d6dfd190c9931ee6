// Writes seed DICOMDIRs for the reader's fuzz target into the given folder:
// one tree in each encoding, with nested files, other record types and
// hostile File IDs among its records.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <testing/DicomdirVariant.h>

// Expects exactly one argument, the output folder, and returns 2 otherwise; the folder may already
// exist, and seed files already in it are overwritten.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_dicomdir_seeds <folder>\n";
    return 2;
  }
  using namespace testing_dicomdir;
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  // The first study mixes an ordinary File ID, one with parent-folder steps and backslashes, and a
  // record of another type among the images.
  Record study = Study("1.2.1", {Series("1.2.1.1", "CT", {Image("N", "1.2.1.1.1"), Image("..\\..\\ETC\\X", "1.2.1.1.2"),
                                                           Record{"PRESENTATION", {{0x00041500, "PR"}}, {}}})});
  // Gives the study record a File ID too, which the builders otherwise set only on image records.
  study.attributes.push_back({0x00041500, "N"});
  Record nested = Series("1.2.1.9", "MR", {Image("/etc/passwd", "1.2.1.9.1")});
  // This series names the directory file itself as its File ID, and its image uses an absolute
  // path.
  nested.attributes.push_back({0x00041500, "DICOMDIR"});
  // The third root is a study placed where the other roots are patients.
  const std::vector<Record> tree = {Patient("Kowalski^Jan", "P1", {study, Study("1.2.2", {nested})}),
                                    Patient("Nowak^Anna", "P2", {Study("1.3.1", {Series("1.3.1.1", "CR")})}),
                                    Study("1.4.1", {Series("1.4.1.1", "US", {Image("IM1", "1.4.1.1.1")})})};
  struct Seed {
    const char* name;
    Encoding encoding;
  };
  const Seed seeds[] = {
      {"explicit", {}},
      {"explicit-undefined", {Syntax::ExplicitLittle, true}},
      {"implicit", {Syntax::ImplicitLittle, false}},
      {"implicit-undefined", {Syntax::ImplicitLittle, true}},
      {"big-endian", {Syntax::ExplicitBig, false}},
      {"no-offsets", {Syntax::ExplicitLittle, false, false}},
      {"bare", {Syntax::ExplicitLittle, true, true, false}},
      {"reordered", {Syntax::ExplicitLittle, false, true, true, Order::Reversed}},
  };
  for (const auto& seed : seeds) WriteDicomdir(folder / seed.name, tree, seed.encoding);
  // An empty tree in the default Encoding gives a directory with no records and zero first and
  // last offsets.
  WriteDicomdir(folder / "empty", {});
  return 0;
}
