#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <testing/ImageSpec.h>
#include <testing/ScratchDir.h>

// Files written by the fixture builders and read back by DCMTK's dcmdump, the
// independent reader of what the library saved. Every test starts and ends
// with no held data set and no current object.
class HeldObjectTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Write(const testing_fixtures::ImageSpec& spec, const std::string& name = "image.dcm");
  // Loads a file written from spec; the index of the new data set.
  std::int32_t Load(const testing_fixtures::ImageSpec& spec, const std::string& name = "image.dcm");
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  // Saves data set idx and gives the path of the file.
  std::string Save(std::int32_t idx, const std::string& name = "saved.dcm");

  testing_fixtures::ScratchDir dir_{"dicomcore-objects"};
};

// One element as dcmdump prints it.
struct Dumped {
  bool found = false;
  std::string vr;
  std::string value;  // the text between [ ], or the numbers dcmdump prints
  std::int64_t length = -1;
};

// The first (group,element) that dcmdump finds in a file, at any depth.
Dumped DumpElement(const std::string& file, std::uint16_t group, std::uint16_t element);
// dcmdump's whole output for a file ("" when it could not read it).
std::string DumpFile(const std::string& file);

// The pixel values of frame 0 of a held data set, read through the library.
std::vector<std::uint16_t> HeldPixels16(std::int32_t idx);

// A grey 16-bit image of cols x rows with values row * 100 + column.
testing_fixtures::ImageSpec Ramp(std::uint16_t cols, std::uint16_t rows);
