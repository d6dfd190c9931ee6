// The element listing against a golden text for one fixture file.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dicomcore/ObjectExports.h>
#include <dicomcore/ObjectResultCodes.h>
#include <testing/Element.h>

#include "HeldObjectFixture.h"

namespace {

namespace Result = dicomcore::Result;
using namespace testing_fixtures;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string WithoutCarriageReturns(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

// Every kind of value line: numbers with and without a value list, bytes,
// texts cut at 127, a sequence of two items, pixel data on disk and in memory.
ImageSpec ListingFixture() {
  ImageSpec spec = Ramp(2, 2);
  std::vector<std::uint16_t> twenty;
  for (std::uint16_t i = 1; i <= 20; ++i) twenty.push_back(i);
  std::vector<std::uint8_t> hundred(100);
  for (std::size_t i = 0; i < hundred.size(); ++i) hundred[i] = static_cast<std::uint8_t>(i);
  spec.attributes.push_back(Words({0x0028, 0x1201}, twenty, "US"));
  spec.attributes.push_back(Words({0x0028, 0x1101}, {20, 0, 16}));
  spec.attributes.push_back(Bytes({0x0028, 0x0701}, hundred));
  spec.attributes.push_back(Text({0x0020, 0x4000}, std::string(130, 'x') + "END"));
  spec.attributes.push_back(Sequence({0x0028, 0x3010},
                                     {{Words({0x0028, 0x3002}, {2, 0, 16}), Words({0x0028, 0x3006}, {5, 6})},
                                      {Text({0x0028, 0x3003}, "SECOND")}}));
  return spec;
}

using ElementListingTest = HeldObjectTest;

TEST_F(ElementListingTest, MatchesTheGoldenListing) {
  const std::int32_t idx = Load(ListingFixture());
  ASSERT_EQ(1, idx);
  const std::string path = PathOf("listing.txt");
  ASSERT_EQ(0, dcmDumpToFile(idx, path.c_str()));
  const std::string listing = ReadFile(path);
  const std::string golden = ReadFile(std::string(KAVRIN_SOURCE_DIR) + "/dicomcore/tests/golden/ElementListing.txt");
  EXPECT_EQ(golden, WithoutCarriageReturns(listing));
  // A text file of the system it was made for: every line ends in CR LF.
  for (std::size_t at = listing.find('\n'); at != std::string::npos; at = listing.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && listing[at - 1] == '\r') << "line end at " << at;
  }
}

TEST_F(ElementListingTest, PixelDataInMemoryIsUnimplemented) {
  const std::int32_t idx = Load(Ramp(2, 2));
  const std::uint16_t values[4] = {1, 2, 3, 4};
  ASSERT_EQ(0, dcmInsertArray(idx, values, 4));
  const std::string path = PathOf("listing.txt");
  ASSERT_EQ(0, dcmDumpToFile(idx, path.c_str()));
  EXPECT_NE(std::string::npos,
            ReadFile(path).find("7fe0 0010        8 //                 PXL Pixel Data//Unimplemented\r\n"));
}

TEST_F(ElementListingTest, CurrentObjectIsListedToo) {
  ASSERT_EQ(0, DCM2_LoadFile(Write(ListingFixture()).c_str()));
  const std::string path = PathOf("current.txt");
  ASSERT_EQ(0, DCM2_ImageDumpToFile(path.c_str()));
  const std::string golden = ReadFile(std::string(KAVRIN_SOURCE_DIR) + "/dicomcore/tests/golden/ElementListing.txt");
  EXPECT_EQ(golden, WithoutCarriageReturns(ReadFile(path)));
}

TEST_F(ElementListingTest, FileThatCannotBeCreated) {
  ASSERT_EQ(1, Load(Ramp(2, 2)));
  EXPECT_EQ(Result::ListingNotCreated, dcmDumpToFile(1, PathOf("missing/listing.txt").c_str()));
  EXPECT_EQ(Result::ListingNotCreated, dcmDumpToFile(1, nullptr));
  ASSERT_EQ(0, DCM2_LoadFile(PathOf("image.dcm").c_str()));
  EXPECT_EQ(Result::ListingNotCreated, DCM2_ImageDumpToFile(PathOf("missing/listing.txt").c_str()));
}

}  // namespace
