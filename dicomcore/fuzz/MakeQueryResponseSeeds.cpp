// Writes seed inputs for QueryResponseFuzzer: records of (attribute index,
// length, value) that fill a few typical responses.
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

void Write(const std::string& folder, const std::string& name, const std::vector<std::pair<int, std::string>>& values) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  for (const auto& [index, value] : values) {
    out.put(static_cast<char>(index));
    out.put(static_cast<char>(value.size()));
    out << value;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string folder = argv[1];
  // Indices count through the patient (6), study (12), series (6) and image (6) tables.
  Write(folder, "patient", {{0, "Alpha^Anna"}, {1, "PAT001"}, {3, "2"}});
  Write(folder, "study", {{6, "20240101"}, {7, "101500"}, {10, "1.2.3.4"}, {11, "Beta^Bob "}, {15, "Head"}});
  Write(folder, "series-too-wide", {{18, "1.2.3.4.5"}, {19, "1234567890123"}, {20, "20240101-20241231"}});
  Write(folder, "image", {{24, "1.2.3.4.5.6"}, {26, "7"}, {29, std::string("2\0", 2)}});
  return 0;
}
