/*
 * Helpers shared by the held-object tests. Files are written from an ImageSpec into a scratch
 * folder, opened as held data sets, saved again, and then read either by the dcmdump tool or
 * through the library's own pixel export. Setup and teardown run one routine that empties the list
 * and closes the current object.
 */
#include "HeldObjectFixture.h"

#include <regex>
#include <sstream>

#include <dicomcore/ObjectExports.h>
#include <testing/ImageWriter.h>
#include <testing/ToolRun.h>

void HeldObjectTest::SetUp() { TearDown(); }

// Index 1 is removed each time, because removal renumbers the later data sets. A failed removal
// returns through ASSERT rather than looping forever.
void HeldObjectTest::TearDown() {
  while (dcmCount() > 0) ASSERT_EQ(0, dcmRemoveItem(1));
  DCM2_CloseTheObject();
}

std::string HeldObjectTest::Write(const testing_fixtures::ImageSpec& spec, const std::string& name) {
  const std::string path = PathOf(name);
  testing_fixtures::WriteImage(spec, path);
  return path;
}

std::int32_t HeldObjectTest::Load(const testing_fixtures::ImageSpec& spec, const std::string& name) {
  return dcmAddItem1(Write(spec, name).c_str());
}

std::string HeldObjectTest::Save(std::int32_t idx, const std::string& name) {
  const std::string path = PathOf(name);
  EXPECT_EQ(0, dcmSaveFile(idx, path.c_str(), 0));
  return path;
}

std::string DumpFile(const std::string& file) {
  const auto result = testing_fixtures::RunTool({"dcmdump", "-q", "-Un", file});
  return result.exitCode == 0 ? result.out : std::string();
}

Dumped DumpElement(const std::string& file, std::uint16_t group, std::uint16_t element) {
  char tag[16];
  // The tag is passed as lower-case hex, for example 0028,0010. found stays false and length stays
  // -1 when no line matches.
  std::snprintf(tag, sizeof tag, "%04x,%04x", group, element);
  const auto result = testing_fixtures::RunTool({"dcmdump", "-q", "-Un", "+P", tag, file});
  Dumped dumped;
  std::istringstream lines(result.out);
  std::string line;
  // (0010,0010) PN [DOE^JOHN]                               #   8, 1 PatientName
  static const std::regex kLine(R"(^\s*\(([0-9a-f]{4}),([0-9a-f]{4})\) (\w\w) (.*?)\s+#\s*(\d+),)");
  while (std::getline(lines, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, kLine)) continue;
    dumped.found = true;
    dumped.vr = m[3];
    std::string value = m[4];
    if (value.size() >= 2 && value.front() == '[' && value.back() == ']') value = value.substr(1, value.size() - 2);
    dumped.value = value;
    dumped.length = std::stoll(m[5]);
    break;
  }
  return dumped;
}

std::vector<std::uint16_t> HeldPixels16(std::int32_t idx) {
  const std::int32_t rows = dcmRows(idx), cols = dcmColumns(idx);
  // The result is empty when either size is not positive or the read does not answer 1; the
  // product is taken in size_t.
  if (rows <= 0 || cols <= 0) return {};
  std::vector<std::uint16_t> pixels(std::size_t(rows) * std::size_t(cols));
  if (dcmGetDCMArray(idx, pixels.data(), 0, 16) != 1) return {};
  return pixels;
}

testing_fixtures::ImageSpec Ramp(std::uint16_t cols, std::uint16_t rows) {
  testing_fixtures::ImageSpec spec;
  spec.columns = cols;
  spec.rows = rows;
  spec.bitsAllocated = 16;
  spec.bitsStored = 16;
  // A value is unique to its position only while cols is at most 100; for example, row 2, column 3
  // gives 203.
  spec.pixel = [](std::uint32_t, std::uint32_t row, std::uint32_t column, std::uint32_t) {
    return static_cast<std::int32_t>(row * 100 + column);
  };
  return spec;
}
