/*
 * Tests PageBitmapName, which builds a file name for each page from a base path, and
 * SavePageBitmap, which writes a page picture as a BMP. The name cases show that the base's last
 * four characters are dropped whatever they are. The page number is then appended unpadded,
 * followed by .bmp, and backslashes become slashes. A base shorter than four characters throws
 * RuntimeFailure with kBadCallOrArgument.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <platform/Picture.h>
#include <platform/RuntimeFailure.h>

#include "PageBitmaps.h"

namespace pellora {
namespace {

struct NameCase {
  const char* name;
  const char* base;
  int page;
  const char* expected;  // nullptr: refused
};

const NameCase kNames[] = {
    {"DropsExtension", "/tmp/page.bmp", 1, "/tmp/page1.bmp"},
    {"NumberNotPadded", "/tmp/page.bmp", 12, "/tmp/page12.bmp"},
    {"AnyLastFourCharacters", "/tmp/strona", 2, "/tmp/st2.bmp"},
    {"BackslashesBecomeSlashes", "C:\\wydruki\\page.bmp", 3, "C:/wydruki/page3.bmp"},
    {"PolishLettersAreCharacters", "żółć", 1, "1.bmp"},
    {"ExactlyFour", ".bmp", 1, "1.bmp"},
    {"ThreeCharactersRefused", "a.b", 1, nullptr},
    {"EmptyRefused", "", 1, nullptr},
};

class PageBitmapNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PageBitmapNameTest, NamesEachPage) {
  const NameCase& c = GetParam();
  if (c.expected == nullptr) {
    try {
      PageBitmapName(c.base, c.page);
      FAIL() << "accepted";
    } catch (const platform::RuntimeFailure& e) {
      EXPECT_EQ(e.Number(), platform::failure::kBadCallOrArgument);
    }
  } else {
    EXPECT_EQ(PageBitmapName(c.base, c.page), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, PageBitmapNameTest, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SavePageBitmapTest, ReplacesAFileOfThatName) {
  // The folder name carries the process id so that simultaneous runs do not collide.
  const auto dir = std::filesystem::temp_directory_path() / ("pellora-bmp-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = (dir / "page1.bmp").string();
  { std::ofstream(path) << "not a bitmap"; }
  auto page = platform::Picture::Create24Bit(8, 4);
  SavePageBitmap(path, page);
  const auto back = platform::Picture::Load(path);
  EXPECT_EQ(back.GetObject().Width, 8);
  EXPECT_EQ(back.GetObject().Height, 4);
  EXPECT_EQ(back.GetObject().BitsPixel, 24);
  SavePageBitmap("", page);  // writes nothing, fails nothing
  std::filesystem::remove_all(dir);
}

TEST(SavePageBitmapTest, UnwritableFolderFails) {
  EXPECT_THROW(SavePageBitmap("/nonexistent-folder/page1.bmp", platform::Picture::Create24Bit(2, 2)),
               platform::RuntimeFailure);
}

}  // namespace
}  // namespace pellora
