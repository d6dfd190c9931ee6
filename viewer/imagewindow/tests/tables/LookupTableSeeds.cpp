// Writes the seed inputs of LookupTableFuzzer: table and palette files as the
// window's save button writes them, of each size the reader takes.
#include <filesystem>
#include <iostream>

#include "TableFixtures.h"

using namespace viewer::testing;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path folder(argv[1]);
  std::filesystem::create_directories(folder);
  try {
    SaveLutFile({{4096, 0, 12}, FallingTable(4095), {}, "FALLING"}, folder / "lut12.lut");
    SaveLutFile({{256, 0, 8}, FallingTable(255, 256), {}, "EIGHT"}, folder / "lut8.lut");
    SaveLutFile({{4, 0, 8}, {}, {0, 85, 170, 255}, "PACKED"}, folder / "packed.lut");
    SaveLutFile({{16, 64512, 16}, FallingTable(65535, 16), {}, "SIGNED"}, folder / "lut16.lut");
    SavePaletteFile({4, 0, 16}, {0, 0x5555, 0xAAAA, 0xFFFF}, {0, 1, 2, 3}, {0xFFFF, 0, 0, 0}, folder / "pal16.pal");
    SavePaletteFile({4, 0, 8}, {0, 85, 170, 255}, {0, 1, 2, 3}, {255, 0, 0, 0}, folder / "pal8.pal");
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
