/*
 * Table-driven checks of PictureNames: SingleTarget gives a chosen path the extension of the
 * chosen picture type, while BaseName, SeriesFile and VideoFile turn one chosen path into numbered
 * per-picture names and a video name. Each table row carries its own name. PrintTo and the
 * instantiation's name generator both use that name, so a failing row is reported by it rather
 * than by its bytes.
 */
#include <gtest/gtest.h>

#include "PictureNames.h"

namespace viewer {
namespace {

using Type = PictureNames::Type;

// A chosen path and type in, the expected written path out. Only .bmp, .jpg and .jpeg count as
// known endings, in any letter case, and they are replaced. Any other ending stays and the new one
// is appended, so "/x/scan.png" with Bmp gives "/x/scan.png.bmp". A name that is only ".bmp"
// counts as a plain name.
struct TargetCase {
  const char* name;
  const char* chosen;
  Type type;
  const char* written;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

const TargetCase kTargets[] = {
    {"BmpKept", "/x/scan.bmp", Type::Bmp, "/x/scan.bmp"},
    {"JpegChoiceTurnsBmpName", "/x/scan.bmp", Type::Jpeg, "/x/scan.jpg"},
    {"BmpChoiceTurnsUpperJpgName", "/x/scan.JPG", Type::Bmp, "/x/scan.bmp"},
    {"BmpChoiceTurnsJpegName", "/x/scan.jpeg", Type::Bmp, "/x/scan.bmp"},
    {"JpegNameKept", "/x/scan.jpeg", Type::Jpeg, "/x/scan.jpeg"},
    {"NoExtensionGetsJpg", "/x/scan", Type::Jpeg, "/x/scan.jpg"},
    {"NoExtensionGetsBmp", "/x/scan", Type::Bmp, "/x/scan.bmp"},
    {"NameEndingInBmpLettersOnly", "/x/notabmp", Type::Jpeg, "/x/notabmp.jpg"},
    {"OtherExtensionStays", "/x/scan.png", Type::Bmp, "/x/scan.png.bmp"},
    {"DotsInsideTheName", "/x/a.b.c", Type::Jpeg, "/x/a.b.c.jpg"},
    {"BareExtensionIsAName", "/x/.bmp", Type::Jpeg, "/x/.bmp.jpg"},
};

class SingleTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(SingleTarget, EndsInTheChosenType) {
  EXPECT_EQ(PictureNames::SingleTarget(GetParam().chosen, GetParam().type), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Names, SingleTarget, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

// In the expected file name, study and series are padded to two digits and the picture number is
// not: 1, 2 and 3 give "_01_02_3". Wider numbers keep all their digits: 10, 123 and 7 give
// "_10_123_7".
struct SeriesCase {
  const char* name;
  const char* chosen;
  int study;
  int series;
  int picture;
  Type type;
  const char* file;
  const char* video;
};

void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }

const SeriesCase kSeries[] = {
    {"BmpName", "/e/scan.bmp", 1, 2, 3, Type::Bmp, "/e/scan_01_02_3.bmp", "/e/scan.avi"},
    {"JpgNameGivesJpeg", "/e/scan.jpg", 1, 2, 1, Type::Jpeg, "/e/scan_01_02_1.jpg", "/e/scan.avi"},
    {"PlainName", "/e/scan", 1, 3, 12, Type::Jpeg, "/e/scan_01_03_12.jpg", "/e/scan.avi"},
    {"UnknownEndingIsKept", "/e/scanfile", 1, 1, 1, Type::Bmp, "/e/scanfile_01_01_1.bmp", "/e/scanfile.avi"},
    {"VideoNameNotDoubled", "/e/film.AVI", 1, 1, 1, Type::Bmp, "/e/film_01_01_1.bmp", "/e/film.avi"},
    {"TwoDigitNumbersOwnDigits", "/e/s", 10, 123, 7, Type::Bmp, "/e/s_10_123_7.bmp", "/e/s.avi"},
};

class SeriesNames : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(SeriesNames, NumberTheFilesAndNameTheVideo) {
  const auto& c = GetParam();
  // SeriesFile gets the BaseName of the chosen path, not the raw path, so a known ending is
  // dropped before the numbers are added: "/e/scan.jpg" gives "/e/scan_01_02_1.jpg". VideoFile
  // always ends in lower-case ".avi", so "/e/film.AVI" gives "/e/film.avi".
  EXPECT_EQ(PictureNames::SeriesFile(PictureNames::BaseName(c.chosen), c.study, c.series, c.picture, c.type), c.file);
  EXPECT_EQ(PictureNames::VideoFile(c.chosen), c.video);
}

INSTANTIATE_TEST_SUITE_P(Names, SeriesNames, ::testing::ValuesIn(kSeries),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
