// The element listing against a golden text for one fixture file.
#include <cstdio>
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

// Items of an encapsulated value as the file holds them: their count and
// the bytes from the end of the element's header to the end of its delimiter.
struct Encapsulated {
  std::size_t items = 0;
  std::size_t bytes = 0;
};

Encapsulated ItemsOfPixelData(const std::string& file) {
  const std::string header("\xE0\x7F\x10\x00OB\0\0\xFF\xFF\xFF\xFF", 12);
  const std::size_t at = file.find(header);
  Encapsulated found;
  if (at == std::string::npos) return found;
  auto u32 = [&file](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(file[i]) | static_cast<unsigned char>(file[i + 1]) << 8 |
                                      static_cast<unsigned char>(file[i + 2]) << 16 |
                                      static_cast<std::uint32_t>(static_cast<unsigned char>(file[i + 3])) << 24);
  };
  std::size_t i = at + header.size();
  while (i + 8 <= file.size() && file.compare(i, 4, std::string("\xFE\xFF\x00\xE0", 4)) == 0) {
    ++found.items;
    i += 8 + u32(i + 4);
  }
  found.bytes = i + 8 - (at + header.size());  // the delimiter closes the value
  return found;
}

// Compressed pixel data is listed as a value that is not read: its length
// undefined, its fragments counted, and its group as long as the file's bytes.
TEST_F(ElementListingTest, EncapsulatedPixelDataIsListedNotRead) {
  ImageSpec spec = Ramp(16, 16);
  spec.frames = 2;
  spec.transferSyntax = TransferSyntax::JpegLossless;
  const std::string file = ReadFile(Write(spec));
  const Encapsulated items = ItemsOfPixelData(file);
  ASSERT_GE(items.items, 3u) << "an offset table and a fragment per frame";
  const std::int32_t idx = Load(spec);
  const std::string path = PathOf("listing.txt");
  ASSERT_EQ(0, dcmDumpToFile(idx, path.c_str()));
  const std::string listing = WithoutCarriageReturns(ReadFile(path));
  char expected[256];
  std::snprintf(expected, sizeof expected,
                "Group: 7fe0, Length: %8zu\n"
                "7fe0 0010       -1 //                 PXL Pixel Data//Data on disk (%zu fragments)\n",
                items.bytes + 8, items.items);
  EXPECT_NE(listing.find(expected), std::string::npos) << expected << listing.substr(listing.rfind("Group:"));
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
