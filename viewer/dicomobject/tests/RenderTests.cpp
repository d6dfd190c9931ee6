// Loading and rendering files into bitmaps: every kind of image on the sample
// disc becomes a bitmap file Qt reads, refused kinds give their codes and
// texts with an empty picture, and windowed grey output agrees with DCMTK.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmimage/diregist.h>
#include <dcmtk/dcmimgle/dcmimage.h>
#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>
#include <testing/ToolRun.h>

#include <platform/RegistryStore.h>

#include "SuiteInstallation.h"
#include "DCMclass.h"
#include "LoadCode.h"
#include "clsWin.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing_fixtures::ImageSpec;
using testing_fixtures::ScratchDir;

const fs::path kDisc = KAVRIN_SAMPLE_DISC;

const auto* const kInstallation = ::testing::AddGlobalTestEnvironment(new SuiteInstallation("render-install"));

// One load as the image window does it: convert, save, read the file.
struct Load {
  int16_t code = 0;
  int32_t picSize = -1;
};

Load LoadFile(DCMclass& object, const std::string& file, const std::string& pathout, clsWin& win,
              int32_t frame = 1, bool useLut = true, bool subtract = false, int32_t picSize = -1) {
  Load load;
  bool lut = useLut;
  bool pixels = true;
  int32_t w = 0;
  int32_t h = 0;
  load.picSize = picSize;
  load.code = object.dLoadPicture1(file, pathout, win, true, true, frame, true, lut, true, load.picSize, w, h,
                                   subtract, 1, pixels);
  return load;
}

struct DiscCase {
  const char* name;
  const char* fileId;
  int width;
  int height;
  int depth;  // bits per pixel of the bitmap file
};

void PrintTo(const DiscCase& c, std::ostream* os) { *os << c.name; }

const DiscCase kDiscCases[] = {
    {"CtWithTwoWindows", "DICOM/PAT1/STUDY1/CTAX/IM0001", 512, 512, 8},
    {"CtLocalizer", "DICOM/PAT1/STUDY1/CTLOC/IM0001", 512, 512, 8},
    {"CtJpegLossless", "DICOM/PAT1/STUDY1/CTJPLL/IM0001", 512, 512, 8},
    {"Mr12Of16Bits", "DICOM/PAT1/STUDY2/MR/IM0001", 256, 256, 8},
    {"MrJpegLossless", "DICOM/PAT1/STUDY2/MRJPLL/IM0001", 256, 256, 8},
    {"CrMonochrome1", "DICOM/PAT2/STUDY1/CR/IM0001", 1024, 1024, 8},
    {"CrVoiLut", "DICOM/PAT2/STUDY1/CRVOI/IM0001", 512, 640, 8},
    {"UsRgb", "DICOM/PAT2/STUDY2/USRGB/IM0001", 640, 480, 24},
    {"UsJpegBaseline", "DICOM/PAT2/STUDY2/USJPEG/IM0001", 640, 480, 24},
    {"PaletteColour", "DICOM/PAT2/STUDY2/USPAL/IM0001", 256, 256, 24},
    {"XaMultiFrame", "DICOM/PAT3/STUDY1/XA/IM0001", 512, 512, 8},
    {"XaJpegBaseline", "DICOM/PAT3/STUDY1/XAJPEG/IM0001", 512, 512, 8},
};

class SampleDiscRender : public ::testing::TestWithParam<DiscCase> {};

TEST_P(SampleDiscRender, WritesABitmapQtReads) {
  const DiscCase& c = GetParam();
  ScratchDir dir("render");
  DCMclass object;
  clsWin win;
  const std::string pathout = (dir / "pane1").string();
  Load load = LoadFile(object, (kDisc / c.fileId).string(), pathout, win);
  ASSERT_EQ(load.code, 0) << object.ReadStatus();
  EXPECT_EQ(object.ReadStatus(), "");
  QImage image(QString::fromStdString(pathout + ".bmp"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), c.width);
  EXPECT_EQ(image.height(), c.height);
  EXPECT_EQ(image.depth() == 8 ? 8 : 24, c.depth);
  // Something was drawn: a picture of one colour means the pixels were lost.
  QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int> colours;
  for (int y = 0; y < rgb.height(); y += 7)
    for (int x = 0; x < rgb.width(); x += 7) colours[rgb.pixel(x, y)]++;
  EXPECT_GT(colours.size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, SampleDiscRender, ::testing::ValuesIn(kDiscCases),
                         [](const ::testing::TestParamInfo<DiscCase>& info) { return std::string(info.param.name); });

// Files that a load refuses: its code, its status text, the empty 64 x 64
// picture, and a blank bitmap where the pane looks for one.
struct RefusedCase {
  const char* name;
  std::function<void(ImageSpec&)> make;
  std::function<void(std::vector<uint8_t>&)> patch;  // bytes changed after writing
  int16_t code;
  const char* status;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

ImageSpec SmallCt() {
  ImageSpec s;
  s.modality = "CT";
  s.rows = 32;
  s.columns = 40;
  s.bitsAllocated = 16;
  s.bitsStored = 12;
  return s;
}

void ReplaceOnce(std::vector<uint8_t>& bytes, const std::string& from, const std::string& to) {
  auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  ASSERT_NE(at, bytes.end());
  std::copy(to.begin(), to.end(), at);
}

using testing_fixtures::Removed;
using testing_fixtures::Text;
using testing_fixtures::Words;

// Pixel data of another depth, as it stands in the file.
void ChangeDepth(ImageSpec& s, uint16_t bits, size_t bytes) {
  s.rawPixelData.assign(bytes + (bytes & 1), 0x5A);
  s.attributes.push_back(Words({0x0028, 0x0100}, {bits}));
  s.attributes.push_back(Words({0x0028, 0x0101}, {bits}));
  s.attributes.push_back(Words({0x0028, 0x0102}, {static_cast<uint16_t>(bits - 1)}));
}

void Colour(ImageSpec& s, const std::string& photometric) {
  s.photometric = photometric;
  s.samplesPerPixel = 3;
  s.bitsAllocated = 8;
  s.bitsStored = 8;
}

// The same file in the deflated transfer syntax, written by DCMTK.
void Deflate(std::vector<uint8_t>& bytes) {
  ScratchDir dir("deflate");
  const fs::path in = dir / "in.dcm";
  const fs::path out = dir / "out.dcm";
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<std::streamsize>(bytes.size()));
  const auto run = testing_fixtures::RunTool({"dcmconv", "+td", in.string(), out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::ifstream file(out, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  const std::string uid = "1.2.840.10008.1.2.1.99";
  ASSERT_NE(std::search(bytes.begin(), bytes.end(), uid.begin(), uid.end()), bytes.end());
}

const RefusedCase kRefused[] = {
    {"BigEndian", [](ImageSpec& s) { s.transferSyntax = testing_fixtures::TransferSyntax::ExplicitBig; }, nullptr,
     LoadCode::BigEndian, "Plik DCM jest kodowany w formacie BigEndian - nieobsługiwane"},
    {"Rle", nullptr,
     [](std::vector<uint8_t>& b) { ReplaceOnce(b, "1.2.840.10008.1.2.1", "1.2.840.10008.1.2.5"); }, LoadCode::Rle,
     "Plik skompresowany metodą RLE - nie obsługiwane"},
    {"RowsZero", [](ImageSpec& s) { s.attributes.push_back(Words({0x0028, 0x0010}, {0})); }, nullptr,
     LoadCode::NoImage, "Plik DCM nie zawiera obrazu"},
    {"NotDicom", nullptr, [](std::vector<uint8_t>& b) { b.assign(10, 0); }, LoadCode::ReadFailure,
     "Błąd odczytu pliku DCM"},
    // Pixel data shorter than the picture reads as compressed data that
    // nothing can decode.
    {"TruncatedPixelData", [](ImageSpec& s) { s.rawPixelData.assign(100, 7); }, nullptr,
     LoadCode::CompressedUnknown, "Plik DCM skompresowany nieznanym formatem"},
    // Cut short inside the pixel data: damaged, not a black image.
    {"CutShortInsidePixelData", nullptr, [](std::vector<uint8_t>& b) { b.resize(b.size() - 20); }, LoadCode::Damaged,
     LoadCode::DamagedText},
    {"RowsLieAboveData", [](ImageSpec& s) { s.attributes.push_back(Words({0x0028, 0x0010}, {30000})); }, nullptr,
     LoadCode::CompressedUnknown, "Plik DCM skompresowany nieznanym formatem"},
    {"LutCountZeroWithShortData",
     [](ImageSpec& s) {
       s.attributes.push_back(Words({0x0028, 0x3002}, {0, 0, 16}));
       s.attributes.push_back(Words({0x0028, 0x3006}, {1, 2, 3, 4}, "OW"));
     },
     nullptr, LoadCode::RenderFailure, "Błąd odczytu pliku DCM"},
    {"BitsAllocated32", [](ImageSpec& s) { s.attributes.push_back(Words({0x0028, 0x0100}, {32})); }, nullptr,
     LoadCode::UnsupportedBits, "Plik DCM zawiera obraz 32-bitowy - nieobsługiwane"},
    {"Bits32WithItsData", [](ImageSpec& s) { ChangeDepth(s, 32, s.rows * s.columns * 4); }, nullptr,
     LoadCode::UnsupportedBits, "Plik DCM zawiera obraz 32-bitowy - nieobsługiwane"},
    // Eight pixels a byte: the short value must not pass for compressed data.
    {"OneBit", [](ImageSpec& s) { ChangeDepth(s, 1, s.rows * s.columns / 8); }, nullptr, LoadCode::UnsupportedBits,
     "Plik DCM zawiera obraz 1-bitowy - nieobsługiwane"},
    {"Deflated", nullptr, Deflate, LoadCode::Deflated, "Plik skompresowany metodą Deflate - nie obsługiwane"},
    {"YbrFull422Wide",
     [](ImageSpec& s) {
       Colour(s, "YBR_FULL_422");
       ChangeDepth(s, 16, s.rows * s.columns * 4);
     },
     nullptr, LoadCode::UnsupportedPhotometric,
     "Plik DCM zawiera obraz w formacie YBR_FULL_422 (16 bitów) - nieobsługiwane"},
    // Wide palette indices are not looked up: refused rather than drawn grey.
    {"Palette16",
     [](ImageSpec& s) {
       s.photometric = "PALETTE COLOR";
       ChangeDepth(s, 16, s.rows * s.columns * 2);
     },
     nullptr, LoadCode::UnsupportedPhotometric,
     "Plik DCM zawiera obraz w formacie PALETTE COLOR (16 bitów) - nieobsługiwane"},
    {"Cmyk",
     [](ImageSpec& s) {
       Colour(s, "CMYK");
       s.samplesPerPixel = 4;
       s.bitsAllocated = s.bitsStored = 8;
     },
     nullptr, LoadCode::UnsupportedPhotometric, "Plik DCM zawiera obraz w formacie CMYK - nieobsługiwane"},
};

class RefusedFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, GivesItsCodeAndAnEmptyPicture) {
  const RefusedCase& c = GetParam();
  ScratchDir dir("refused");
  ImageSpec spec = SmallCt();
  if (c.make) c.make(spec);
  std::vector<uint8_t> bytes = testing_fixtures::EncodeImage(spec);
  if (c.patch) c.patch(bytes);
  const fs::path file = dir / "in.dcm";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  DCMclass object;
  // A picture loaded before must not survive in the pane's bitmap.
  clsWin first;
  const std::string pathout = (dir / "pane").string();
  ASSERT_EQ(LoadFile(object, (kDisc / "DICOM/PAT1/STUDY2/MR/IM0001").string(), pathout, first).code, 0);

  clsWin win;
  EXPECT_EQ(LoadFile(object, file.string(), pathout, win).code, c.code);
  EXPECT_EQ(object.ReadStatus(), c.status);
  EXPECT_EQ(object.GetCols(), 64);
  EXPECT_EQ(object.GetRows(), 64);
  QImage image(QString::fromStdString(pathout + ".bmp"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(64, 64));
  EXPECT_EQ(image.convertToFormat(QImage::Format_Grayscale8).pixelColor(10, 10).value(), 0);
  // The empty picture can be re-rendered.
  object.DCM_Cwindow(pathout, 100, 200, -1, 0, false, true, 1, false, 1.0, 0, 0, 1.0f, false, false, false);
  EXPECT_EQ(object.WindowBitmap().size(), 64u * 64u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusedFile, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(LoadFailure, MissingFileAndMissingPixelData) {
  ScratchDir dir("missing");
  DCMclass object;
  clsWin win;
  EXPECT_EQ(LoadFile(object, (dir / "none.dcm").string(), (dir / "p").string(), win).code, LoadCode::NoFile);
  EXPECT_EQ(object.ReadStatus(), "Brak pliku DCM");
  EXPECT_EQ(object.GetCols(), 64);

  ImageSpec spec = SmallCt();
  spec.attributes.push_back(Removed({0x7FE0, 0x0010}));
  testing_fixtures::WriteImage(spec, dir / "nopixels.dcm");
  EXPECT_EQ(LoadFile(object, (dir / "nopixels.dcm").string(), (dir / "p").string(), win).code,
            LoadCode::NoPixelData);
  EXPECT_EQ(object.ReadStatus(), "Brak pliku DCM") << "the status of the call before stays";
}

TEST(RowsZero, MarksTheObjectAsHoldingNoImage) {
  ScratchDir dir("noimage");
  ImageSpec spec = SmallCt();
  spec.attributes.push_back(Words({0x0028, 0x0011}, {0}));
  testing_fixtures::WriteImage(spec, dir / "in.dcm");
  DCMclass object;
  clsWin win;
  EXPECT_EQ(LoadFile(object, (dir / "in.dcm").string(), (dir / "p").string(), win).code, LoadCode::NoImage);
  EXPECT_EQ(object.NoImageFlag(), -1);
}

// --- agreement with DCMTK --------------------------------------------------------------------

// Differences ours - DCMTK's, counted by size; the run prints them, so a log
// shows how close the two are even when the test passes.
class Differences {
 public:
  void Add(int ours, int theirs) {
    const int d = ours - theirs;
    histogram_[d]++;
    worst_ = std::max(worst_, std::abs(d));
  }
  int Worst() const { return worst_; }
  std::string Print(const char* name, const char* unit) const {
    std::string report;
    for (const auto& [d, n] : histogram_) report += " " + std::to_string(d) + ":" + std::to_string(n);
    std::printf("[ %s ] ours - dcmtk, difference:%s%s\n", name, unit, report.c_str());
    return report;
  }

 private:
  std::map<int, size_t> histogram_;
  int worst_ = 0;
};

struct WindowCase {
  const char* name;
  const char* fileId;
  int32_t centre;
  int32_t width;
  int32_t frame;
  bool voiLut = false;  // the file's VOI LUT instead of the window
  // Grey levels the two may differ by: the file's table is scaled by its last
  // entry and truncated, DCMTK scales by the table's bits and rounds.
  int maxDifference = 1;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

const WindowCase kWindows[] = {
    {"CtMediastinum", "DICOM/PAT1/STUDY1/CTAX/IM0010", 40, 400, 1},
    {"CtLung", "DICOM/PAT1/STUDY1/CTAX/IM0010", -600, 1500, 1},
    {"CtNarrow", "DICOM/PAT1/STUDY1/CTAX/IM0003", 60, 2, 1},
    {"CtJpegLossless", "DICOM/PAT1/STUDY1/CTJPLL/IM0001", 40, 400, 1},
    {"CtLocalizer", "DICOM/PAT1/STUDY1/CTLOC/IM0001", 400, 1800, 1},
    {"MrFileWindow", "DICOM/PAT1/STUDY2/MR/IM0002", 700, 1400, 1},
    {"MrDark", "DICOM/PAT1/STUDY2/MR/IM0004", 200, 300, 1},
    {"CrMonochrome1", "DICOM/PAT2/STUDY1/CR/IM0001", 2300, 3400, 1},
    {"CrVoiLutFileByWindow", "DICOM/PAT2/STUDY1/CRVOI/IM0001", 2000, 4000, 1},
    {"CrVoiLutFileByItsLut", "DICOM/PAT2/STUDY1/CRVOI/IM0001", 0, 0, 1, true, 2},
    {"XaFrame1", "DICOM/PAT3/STUDY1/XA/IM0001", 128, 256, 1},
    {"XaFrame6", "DICOM/PAT3/STUDY1/XA/IM0001", 100, 120, 6},
};

// Grey levels as the pane shows them (through the palette), top row first.
std::vector<uint8_t> ShownGreys(const DCMclass& object) {
  const int32_t cols = object.GetCols();
  const int32_t rows = object.GetRows();
  const int32_t stride = (cols + 3) / 4 * 4;
  std::vector<uint8_t> out(static_cast<size_t>(cols) * rows);
  const auto& bitmap = object.LoadBitmap();
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < cols; ++x) {
      uint8_t level = bitmap[static_cast<size_t>(rows - 1 - y) * stride + x];
      out[static_cast<size_t>(y) * cols + x] = object.BitmapPalette()[level] & 0xFF;
    }
  return out;
}

class DcmtkWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(DcmtkWindow, AgreesWithinAGreyLevelOrTwo) {
  const WindowCase& c = GetParam();
  const std::string file = (kDisc / c.fileId).string();
  ScratchDir dir("agree");
  DCMclass object;
  clsWin win;
  win.Center = c.centre;
  win.Width = c.width;
  win.bLoaded = !c.voiLut;
  Load load = LoadFile(object, file, (dir / "p").string(), win, c.frame, c.voiLut, false, -1);
  ASSERT_EQ(load.code, 0) << object.ReadStatus();
  ASSERT_EQ(object.GetCols(), object.GetOrgCols()) << "no resampling in this comparison";
  const std::vector<uint8_t> ours = ShownGreys(object);

  std::string path = file;
  if (std::string(c.fileId).find("JPLL") != std::string::npos) path = (dir / "p.dcm").string();
  DicomImage image(path.c_str(), CIF_UsePartialAccessToPixelData, c.frame - 1, 1);
  ASSERT_EQ(image.getStatus(), EIS_Normal);
  if (c.voiLut) {
    ASSERT_TRUE(object.isLUTexists());
    ASSERT_TRUE(image.setVoiLut(0));  // the first table of the sequence
  } else {
    ASSERT_TRUE(image.setWindow(c.centre, c.width));
  }
  const auto* theirs = static_cast<const uint8_t*>(image.getOutputData(8, 0));
  ASSERT_NE(theirs, nullptr);
  ASSERT_EQ(static_cast<size_t>(image.getWidth() * image.getHeight()), ours.size());

  Differences differences;
  for (size_t i = 0; i < ours.size(); ++i) differences.Add(ours[i], theirs[i]);
  const std::string report = differences.Print(c.name, "pixels");
  EXPECT_LE(differences.Worst(), c.maxDifference) << report;
}

INSTANTIATE_TEST_SUITE_P(SampleDisc, DcmtkWindow, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// --- fixtures drawn as DCMTK draws them -----------------------------------------------------

// Writes the fixture's image file and loads it at its own size, as a pane would.
struct FixtureLoad {
  ScratchDir dir{"fixture"};
  DCMclass object;
  clsWin win;
  std::string file;
  int16_t code = 0;

  // `convert` rewrites the written file before the load.
  FixtureLoad(const ImageSpec& spec, int32_t frame, const std::function<void(const std::string&)>& convert = nullptr) {
    file = (dir / "in.dcm").string();
    testing_fixtures::WriteImage(spec, file);
    if (convert) convert(file);
    code = LoadFile(object, file, (dir / "pane").string(), win, frame, false, false, spec.columns).code;
  }
};

// Samples that differ from pixel to pixel and from channel to channel over
// the whole stored range.
int32_t Scattered(uint32_t frame, uint32_t row, uint32_t column, uint32_t sample, int32_t range) {
  const int64_t k = int64_t{frame} * 977 + int64_t{row} * 7919 + int64_t{column} * 104729 + int64_t{sample} * 30011;
  return static_cast<int32_t>((k * 2654435761LL) % range);
}

ImageSpec ColourSpec(const std::string& photometric, uint16_t bits, uint16_t stored, uint32_t frames) {
  ImageSpec s;
  s.rows = 5;
  s.columns = 12;  // a multiple of 4: colour pictures of other widths are resampled
  s.photometric = photometric;
  s.samplesPerPixel = 3;
  s.bitsAllocated = bits;
  s.bitsStored = stored;
  s.frames = frames;
  s.pixel = [stored](uint32_t f, uint32_t r, uint32_t c, uint32_t k) { return Scattered(f, r, c, k, 1 << stored); };
  return s;
}

// YBR_FULL_422 as the file holds it: Y1 Y2 Cb Cr for each pair of pixels.
ImageSpec Ybr422Spec(uint32_t frames) {
  ImageSpec s = ColourSpec("YBR_FULL_422", 8, 8, frames);
  const size_t pixels = size_t{s.rows} * s.columns;
  for (uint32_t f = 0; f < frames; ++f) {
    for (size_t p = 0; p < pixels; p += 2) {
      for (uint32_t k = 0; k < 4; ++k) {
        s.rawPixelData.push_back(static_cast<uint8_t>(Scattered(f, static_cast<uint32_t>(p), 1, k, 256)));
      }
    }
  }
  return s;
}

struct ColourCase {
  const char* name;
  std::function<ImageSpec()> make;
  int32_t frame;
  int maxDifference;  // YBR: DCMTK centres the colour differences on 127.5 and truncates
  bool rleRoundTrip = false;  // compressed and decompressed again by DCMTK's RLE tools
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

// The file as DCMTK's RLE tools leave it after compressing and decompressing.
void RleRoundTrip(const std::string& file) {
  const std::string rle = file + ".rle";
  auto run = testing_fixtures::RunTool({"dcmcrle", file, rle});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = testing_fixtures::RunTool({"dcmdrle", rle, file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

const ColourCase kColours[] = {
    {"Rgb16", [] { return ColourSpec("RGB", 16, 16, 1); }, 1, 0},
    {"Rgb16Planar",
     [] {
       ImageSpec s = ColourSpec("RGB", 16, 16, 1);
       s.planarConfiguration = 1;
       return s;
     },
     1, 0},
    {"Rgb16Stored12", [] { return ColourSpec("RGB", 16, 12, 1); }, 1, 0},
    {"Rgb16MultiFrameFirst", [] { return ColourSpec("RGB", 16, 16, 3); }, 1, 0},
    {"Rgb16MultiFrameThird", [] { return ColourSpec("RGB", 16, 16, 3); }, 3, 0},
    {"Rgb16DecodedRle", [] { return ColourSpec("RGB", 16, 16, 1); }, 1, 0, true},
    {"Rgb16DecodedRleMultiFrame", [] { return ColourSpec("RGB", 16, 16, 2); }, 2, 0, true},
    {"Rgb8", [] { return ColourSpec("RGB", 8, 8, 1); }, 1, 0},
    {"YbrFull422", [] { return Ybr422Spec(1); }, 1, 2},
    {"YbrFull422MultiFrameSecond", [] { return Ybr422Spec(2); }, 2, 2},
    {"YbrFull", [] { return ColourSpec("YBR_FULL", 8, 8, 1); }, 1, 2},
    {"YbrFullPlanar",
     [] {
       ImageSpec s = ColourSpec("YBR_FULL", 8, 8, 1);
       s.planarConfiguration = 1;
       return s;
     },
     1, 2},
};

class DcmtkColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(DcmtkColour, DrawsTheColoursDcmtkDraws) {
  const ColourCase& c = GetParam();
  const ImageSpec spec = c.make();
  FixtureLoad load(spec, c.frame, c.rleRoundTrip ? RleRoundTrip : nullptr);
  ASSERT_EQ(load.code, 0) << load.object.ReadStatus();
  ASSERT_TRUE(load.object.IsColorBitmap());
  QImage ours(QString::fromStdString((load.dir / "pane.bmp").string()));
  ASSERT_EQ(ours.size(), QSize(spec.columns, spec.rows));

  DicomImage theirs(load.file.c_str(), CIF_UsePartialAccessToPixelData, static_cast<unsigned long>(c.frame - 1), 1);
  ASSERT_EQ(theirs.getStatus(), EIS_Normal);
  ASSERT_FALSE(theirs.isMonochrome());
  const auto* rgb = static_cast<const uint8_t*>(theirs.getOutputData(8, 0, 0));
  ASSERT_NE(rgb, nullptr);
  Differences differences;
  for (int y = 0; y < spec.rows; ++y)
    for (int x = 0; x < spec.columns; ++x) {
      const QRgb p = ours.pixel(x, y);
      const int mine[3] = {qRed(p), qGreen(p), qBlue(p)};
      for (int k = 0; k < 3; ++k) differences.Add(mine[k], rgb[(static_cast<size_t>(y) * spec.columns + x) * 3 + k]);
    }
  const std::string report = differences.Print(c.name, "samples");
  EXPECT_LE(differences.Worst(), c.maxDifference) << report;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DcmtkColour, ::testing::ValuesIn(kColours),
                         [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

// Windows given in modality units over rescaled values: the file's window,
// taken as the pane's, against DCMTK's window of the same values.
struct RescaleCase {
  const char* name;
  uint16_t bits;
  const char* slope;
  const char* intercept;
  const char* centre;
  const char* width;
};
void PrintTo(const RescaleCase& c, std::ostream* os) { *os << c.name; }

const RescaleCase kRescales[] = {
    {"Slope32_12On8Bits", 8, "32.12", "-1024", "3000", "5000"},
    {"Slope32_12NarrowWindow", 8, "32.12", "0", "2011", "700"},
    {"Slope0_684On8Bits", 8, "0.684", "7.3", "90", "120"},
    {"Slope0_684On16Bits", 16, "0.684", "-1024.4", "-300.5", "901"},
    {"SlopeOneFractionalIntercept", 16, "1", "-1023.5", "40", "400"},
};

class DcmtkRescaledWindow : public ::testing::TestWithParam<RescaleCase> {};

TEST_P(DcmtkRescaledWindow, AgreesWithinAGreyLevel) {
  const RescaleCase& c = GetParam();
  ImageSpec spec;
  spec.modality = "CT";
  spec.rows = 16;
  spec.columns = 16;
  spec.bitsAllocated = c.bits;
  spec.bitsStored = c.bits == 8 ? 8 : 12;
  spec.pixel = [&spec](uint32_t, uint32_t r, uint32_t col, uint32_t) {
    return static_cast<int32_t>((r * 16 + col) * ((1 << spec.bitsStored) - 1) / 255);
  };
  spec.attributes = {Text({0x0028, 0x1053}, c.slope), Text({0x0028, 0x1052}, c.intercept),
                     Text({0x0028, 0x1050}, c.centre), Text({0x0028, 0x1051}, c.width)};
  FixtureLoad load(spec, 1);
  ASSERT_EQ(load.code, 0) << load.object.ReadStatus();
  ASSERT_EQ(load.object.GetCols(), 16);
  const std::vector<uint8_t> ours = ShownGreys(load.object);

  DicomImage image(load.file.c_str());
  ASSERT_EQ(image.getStatus(), EIS_Normal);
  ASSERT_TRUE(image.setWindow(std::stod(c.centre), std::stod(c.width)));
  const auto* theirs = static_cast<const uint8_t*>(image.getOutputData(8, 0));
  ASSERT_NE(theirs, nullptr);
  Differences differences;
  for (size_t i = 0; i < ours.size(); ++i) differences.Add(ours[i], theirs[i]);
  const std::string report = differences.Print(c.name, "pixels");
  EXPECT_LE(differences.Worst(), 1) << report;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DcmtkRescaledWindow, ::testing::ValuesIn(kRescales),
                         [](const ::testing::TestParamInfo<RescaleCase>& info) { return std::string(info.param.name); });

// A JPEG-coded file is decoded once: a later load of the same unchanged file
// reads the decompressed copy again, and any change to the file or to the
// copy has it decoded anew, so a pane never shows a stale picture.
namespace decoded_copy {

enum class Between { Nothing, FileReplaced, CopyRemoved, CopyDamaged };

struct DecodedCase {
  const char* name;
  Between between;
  bool decodedAgain;
  const char* secondPicture;  // file id of the picture the second load must show
};

void PrintTo(const DecodedCase& c, std::ostream* os) { *os << c.name; }

const DecodedCase kDecodedCases[] = {
    {"UnchangedFileReadsItsCopy", Between::Nothing, false, "DICOM/PAT1/STUDY1/CTJPLL/IM0001"},
    {"ReplacedFileIsDecodedAgain", Between::FileReplaced, true, "DICOM/PAT1/STUDY1/CTJPLL/IM0002"},
    {"RemovedCopyIsDecodedAgain", Between::CopyRemoved, true, "DICOM/PAT1/STUDY1/CTJPLL/IM0001"},
    {"DamagedCopyIsDecodedAgain", Between::CopyDamaged, true, "DICOM/PAT1/STUDY1/CTJPLL/IM0001"},
};

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bitmap file of a load of `file` into a new object.
std::string Picture(const std::string& file, const fs::path& pathout) {
  DCMclass object;
  clsWin win;
  const Load load = LoadFile(object, file, pathout.string(), win);
  EXPECT_EQ(load.code, 0) << object.ReadStatus();
  return FileBytes(pathout.string() + ".bmp");
}

class DecodedCopy : public ::testing::TestWithParam<DecodedCase> {};

TEST_P(DecodedCopy, LaterLoadsShowTheFileAsItIsNow) {
  const DecodedCase& c = GetParam();
  ScratchDir dir("decoded-copy");
  const fs::path file = dir / "in.dcm";
  const fs::path pathout = dir / "p";
  const fs::path copy = dir / "p.dcm";
  fs::copy_file(kDisc / "DICOM/PAT1/STUDY1/CTJPLL/IM0001", file);
  Picture(file.string(), pathout);
  ASSERT_TRUE(fs::exists(copy));
  struct stat before {};
  ASSERT_EQ(::stat(copy.c_str(), &before), 0);

  switch (c.between) {
    case Between::Nothing: break;
    case Between::FileReplaced:
      fs::copy_file(kDisc / "DICOM/PAT1/STUDY1/CTJPLL/IM0002", file, fs::copy_options::overwrite_existing);
      break;
    case Between::CopyRemoved: fs::remove(copy); break;
    case Between::CopyDamaged: std::ofstream(copy, std::ios::binary | std::ios::trunc) << "DICM"; break;
  }
  const std::string second = Picture(file.string(), pathout);
  // The expected picture comes from a load that decodes on its own.
  const std::string expected = Picture((kDisc / c.secondPicture).string(), dir / "fresh");
  EXPECT_EQ(second, expected);
  EXPECT_FALSE(second.empty());
  struct stat after {};
  ASSERT_EQ(::stat(copy.c_str(), &after), 0);
  // A decode writes a new file beside the old copy and renames it over it.
  if (!c.decodedAgain) EXPECT_EQ(after.st_ino, before.st_ino) << "the unchanged file was decoded again";
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodedCopy, ::testing::ValuesIn(kDecodedCases),
                         [](const ::testing::TestParamInfo<DecodedCase>& info) { return info.param.name; });

}  // namespace decoded_copy

}  // namespace
}  // namespace viewer
