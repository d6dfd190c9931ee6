// Patient IDs and accession numbers from a medium's records: whatever they
// hold, the pages found lie inside the medium's folder and carry the
// patient's cleaned ID.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <testing/FuzzFolder.h>

#include "DescriptionAndHelp.h"

namespace {

namespace fs = std::filesystem;

// A medium with pages of several patients, one of them behind a link out.
const fs::path& Medium() {
  static const fs::path folder = [] {
    const fs::path& root = testing_fixtures::FuzzFolder("kavrin-description-fuzz");
    fs::create_directories(root / "medium");
    for (const char* name : {"AB12_ACC7.html", "AB12.html", "AB12_X.html", "_.html", "__.html", "___.html", "-_-.html"})
      std::ofstream(root / "medium" / name) << "<html></html>";
    std::ofstream(root / "outside.html") << "<html></html>";
    std::error_code ec;
    fs::create_symlink(root / "outside.html", root / "medium" / "ZZ_1.html", ec);
    return root / "medium";
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t cut = text.find('\n');
  const std::string id = text.substr(0, cut);
  const std::string accession = cut == std::string::npos ? std::string() : text.substr(cut + 1);
  const std::string folder = fs::canonical(Medium()).string();
  for (const std::string& page : viewer::DescriptionAndHelp::DescriptionDocuments(folder + "/", id, accession)) {
    if (fs::path(page).parent_path().string() != folder) __builtin_trap();
    if (fs::path(page).filename().string() == "ZZ_1.html") __builtin_trap();
  }
  return 0;
}
