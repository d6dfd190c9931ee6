/*
 * Builds a synthetic DICOM sample disc of three fictional patients. Every image starts as an
 * ImageSpec from Base, which fills in patient and study fields, UIDs made with MakeUid from nested
 * path-like keys, and three equipment attributes. Pixels are not stored in memory: each spec
 * carries a PixelFunction that analytic phantoms (torso CT, head MR, chest and knee radiographs,
 * ultrasound, palette, angiography run) evaluate per frame, row, column and sample. DiscWriter
 * writes each spec as soon as it is added and records its file id, modality, transfer syntax and
 * purpose. Finish must come last, because it writes the DICOMDIR over the files recorded so far.
 */
#include <testing/SampleDisc.h>

#include <testing/DicomDirWriter.h>
#include <testing/Element.h>
#include <testing/FixtureError.h>
#include <testing/FixtureUids.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

namespace testing_fixtures {

namespace fs = std::filesystem;

namespace {

// Used only to turn the ultrasound sector half-angle from degrees to radians.
constexpr double kPi = 3.14159265358979323846;
// SOP class set explicitly on the localizer so that the axial slices can copy it into their
// Referenced SOP Class UID.
constexpr const char* kCtImageStorage = "1.2.840.10008.5.1.4.1.1.2";

// Tags used below, by name, so the descriptions read like a header dump.
constexpr Tag kImageType{0x0008, 0x0008};
constexpr Tag kManufacturer{0x0008, 0x0070};
constexpr Tag kInstitutionName{0x0008, 0x0080};
constexpr Tag kStationName{0x0008, 0x1010};
constexpr Tag kReferencedImageSequence{0x0008, 0x1140};
constexpr Tag kReferencedSopClassUid{0x0008, 0x1150};
constexpr Tag kReferencedSopInstanceUid{0x0008, 0x1155};
constexpr Tag kBodyPartExamined{0x0018, 0x0015};
constexpr Tag kScanningSequence{0x0018, 0x0020};
constexpr Tag kSequenceVariant{0x0018, 0x0021};
constexpr Tag kScanOptions{0x0018, 0x0022};
constexpr Tag kMrAcquisitionType{0x0018, 0x0023};
constexpr Tag kSliceThickness{0x0018, 0x0050};
constexpr Tag kKvp{0x0018, 0x0060};
constexpr Tag kRepetitionTime{0x0018, 0x0080};
constexpr Tag kEchoTime{0x0018, 0x0081};
constexpr Tag kEchoTrainLength{0x0018, 0x0091};
constexpr Tag kMagneticFieldStrength{0x0018, 0x0087};
constexpr Tag kSpacingBetweenSlices{0x0018, 0x0088};
constexpr Tag kFrameTime{0x0018, 0x1063};
constexpr Tag kCineRate{0x0018, 0x0040};
constexpr Tag kImagerPixelSpacing{0x0018, 0x1164};
constexpr Tag kConvolutionKernel{0x0018, 0x1210};
constexpr Tag kPositionerPrimaryAngle{0x0018, 0x1510};
constexpr Tag kPositionerSecondaryAngle{0x0018, 0x1511};
constexpr Tag kPatientPosition{0x0018, 0x5100};
constexpr Tag kViewPosition{0x0018, 0x5101};
constexpr Tag kAcquisitionNumber{0x0020, 0x0012};
constexpr Tag kImagePositionPatient{0x0020, 0x0032};
constexpr Tag kImageOrientationPatient{0x0020, 0x0037};
constexpr Tag kFrameOfReferenceUid{0x0020, 0x0052};
constexpr Tag kPositionReferenceIndicator{0x0020, 0x1040};
constexpr Tag kSliceLocation{0x0020, 0x1041};
// Written as the text "(0018,1063)" in the XA run, pointing at kFrameTime as the per-frame
// increment.
constexpr Tag kFrameIncrementPointer{0x0028, 0x0009};
constexpr Tag kPixelSpacing{0x0028, 0x0030};
constexpr Tag kPixelPaddingValue{0x0028, 0x0120};
constexpr Tag kPixelIntensityRelationship{0x0028, 0x1040};
constexpr Tag kWindowCenter{0x0028, 0x1050};
constexpr Tag kWindowWidth{0x0028, 0x1051};
constexpr Tag kRescaleIntercept{0x0028, 0x1052};
constexpr Tag kRescaleSlope{0x0028, 0x1053};
constexpr Tag kRescaleType{0x0028, 0x1054};
constexpr Tag kWindowExplanation{0x0028, 0x1055};
constexpr Tag kRecommendedViewingMode{0x0028, 0x1090};
constexpr Tag kRedDescriptor{0x0028, 0x1101};
constexpr Tag kGreenDescriptor{0x0028, 0x1102};
constexpr Tag kBlueDescriptor{0x0028, 0x1103};
constexpr Tag kRedData{0x0028, 0x1201};
constexpr Tag kGreenData{0x0028, 0x1202};
constexpr Tag kBlueData{0x0028, 0x1203};
constexpr Tag kLutDescriptor{0x0028, 0x3002};
constexpr Tag kLutExplanation{0x0028, 0x3003};
constexpr Tag kLutData{0x0028, 0x3006};
constexpr Tag kVoiLutSequence{0x0028, 0x3010};
constexpr Tag kMaskSubtractionSequence{0x0028, 0x6100};
constexpr Tag kMaskOperation{0x0028, 0x6101};
constexpr Tag kMaskFrameNumbers{0x0028, 0x6110};

// Small deterministic noise in [-1, 1] from integer coordinates.
double Noise(uint32_t a, uint32_t b, uint32_t c) {
  // Multiplication binds tighter than ^, so each coordinate is scaled first and then all are
  // xored; unsigned 32-bit overflow wraps, which is defined and keeps results repeatable across
  // runs.
  uint32_t h = a * 73856093u ^ b * 19349663u ^ c * 83492791u ^ 0x5bd1e995u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The low 16 bits span 0..65535; dividing by 32767.5 gives 0..2 and subtracting 1 gives -1..1,
  // so 0 maps to -1 and 65535 to exactly 1.
  return static_cast<double>(h & 0xffffu) / 32767.5 - 1.0;
}

// UTF-8 to ISO-8859-2 for the Polish letters used on the disc.
std::string Latin2(std::string_view utf8) {
  // Lookup table from Unicode code point to single output byte; only letters listed here can pass
  // through.
  struct Letter { char32_t code; unsigned char byte; };
  static constexpr Letter kLetters[] = {
      {U'Ą', 0xA1}, {U'Ć', 0xC6}, {U'Ę', 0xCA}, {U'Ł', 0xA3}, {U'Ń', 0xD1}, {U'Ó', 0xD3}, {U'Ś', 0xA6},
      {U'Ź', 0xAC}, {U'Ż', 0xAF}, {U'ą', 0xB1}, {U'ć', 0xE6}, {U'ę', 0xEA}, {U'ł', 0xB3}, {U'ń', 0xF1},
      {U'ó', 0xF3}, {U'ś', 0xB6}, {U'ź', 0xBC}, {U'ż', 0xBF}};
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // ASCII bytes are copied as they are; only two-byte UTF-8 sequences (lead byte 110xxxxx) are
    // accepted, so longer sequences or a lead byte at the end of the input throw.
    if ((c & 0xE0) != 0xC0 || i + 1 >= utf8.size()) throw FixtureError("not a Polish letter in \"" + std::string(utf8) + "\"");
    // Standard two-byte UTF-8 decode: the lead's low 5 bits go above the continuation's low 6
    // bits. For example, bytes C5 81 give (0x05 << 6) | 0x01 = U+0141, 'Ł'.
    const char32_t code = (char32_t{c & 0x1Fu} << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    const auto it = std::find_if(std::begin(kLetters), std::end(kLetters), [&](const Letter& l) { return l.code == code; });
    // Any decodable letter missing from kLetters throws, so every name or description passed here
    // may hold only ASCII plus the table's letters.
    if (it == std::end(kLetters)) throw FixtureError("not a Polish letter in \"" + std::string(utf8) + "\"");
    out += static_cast<char>(it->byte);
    i += 2;
  }
  return out;
}

// Formats with two decimals, then drops trailing zeros and a bare dot. For example, 5.0 gives
// "5.00", then "5.", then "5"; -178.85 stays "-178.85"; -0.001 gives "-0.00", which becomes "-0"
// and is normalised to "0".
std::string Fmt(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// Reinterprets a value in int16 range as its two's-complement word for SS-typed elements; for
// example, -2000 becomes 65536 - 2000 = 63536.
uint16_t SignedWord(int v) { return static_cast<uint16_t>(static_cast<int16_t>(v)); }

// Charset is empty for ASCII names; a non-empty value declares the character set whose bytes the
// name already holds.
struct Patient {
  std::string name;  // as stored
  std::string id;
  std::string birthDate;
  std::string sex;
  std::string charset;
};

// key only feeds UID derivation in Base and is never written as an attribute; id, date, time and
// accession are copied into each spec.
struct Study {
  std::string key;
  std::string id;
  std::string date;
  std::string time;
  std::string description;  // as stored
  std::string accession;
};

// UID keys nest as "sample/<patient id>/<study key>", with "/<series key>" and "/<instance>"
// added, so two series of one study differ only by seriesKey. Callers must append to attributes
// rather than assign, or the three equipment attributes set here are lost.
ImageSpec Base(const Patient& p, const Study& s, const std::string& seriesKey, int seriesNumber,
               const std::string& seriesDescription, const std::string& modality, int instance) {
  ImageSpec spec;
  spec.modality = modality;
  spec.specificCharacterSet = p.charset;
  spec.patientName = p.name;
  spec.patientId = p.id;
  spec.patientBirthDate = p.birthDate;
  spec.patientSex = p.sex;
  spec.studyInstanceUid = MakeUid("sample/" + p.id + "/" + s.key);
  spec.studyId = s.id;
  spec.studyDate = s.date;
  spec.studyTime = s.time;
  spec.studyDescription = s.description;
  spec.accessionNumber = s.accession;
  spec.seriesInstanceUid = MakeUid("sample/" + p.id + "/" + s.key + "/" + seriesKey);
  spec.seriesNumber = seriesNumber;
  spec.seriesDescription = seriesDescription;
  spec.instanceNumber = instance;
  spec.sopInstanceUid = MakeUid("sample/" + p.id + "/" + s.key + "/" + seriesKey + "/" + std::to_string(instance));
  spec.attributes = {Text(kManufacturer, "Kavrin Synthetic"), Text(kInstitutionName, "Szpital Testowy"),
                     Text(kStationName, "SYNTH01")};
  return spec;
}

// ---------------------------------------------------------------- CT phantom

bool InEllipsoid(double x, double y, double z, double cx, double cy, double cz, double ax, double ay, double az) {
  const double dx = (x - cx) / ax, dy = (y - cy) / ay, dz = (z - cz) / az;
  return dx * dx + dy * dy + dz * dz <= 1.0;
}

// Hounsfield units of a torso phantom at patient coordinates in mm (x to the
// patient's left, y to the back, z to the head).
double TorsoHu(double x, double y, double z) {
  // The body outline is an ellipse (semi-axes 150 and 105 mm, centred at y = 10) that ignores z,
  // so the torso is a cylinder. Organs are then painted in order and each later match overwrites:
  // lungs, liver, heart, aorta, spine, sternum.
  const double bx = x / 150.0, by = (y - 10.0) / 105.0;
  const double body = bx * bx + by * by;
  // Outside the body, a 10 mm band at y 125..135 within |x| < 200 is the table (300 HU). For
  // example, x = 0, y = 130 gives body = (120/105)^2 ≈ 1.31, so the point is table.
  if (body > 1.0) return y > 125.0 && y < 135.0 && std::abs(x) < 200.0 ? 300.0 : -1000.0;  // air, table top
  // The outer ring where the normalised radius squared exceeds 0.86 is fat; the inside defaults to
  // muscle.
  double hu = body > 0.86 ? -100.0 : 40.0;                                          // subcutaneous fat, muscle
  // Two lung ellipsoids mirrored at x = ±80 mm.
  if (InEllipsoid(x, y, z, -80, 5, 40, 55, 70, 120) || InEllipsoid(x, y, z, 80, 5, 40, 55, 70, 120)) hu = -850.0;
  if (InEllipsoid(x, y, z, -55, 0, -70, 85, 75, 60)) hu = 60.0;  // liver under the right lung
  if (InEllipsoid(x, y, z, 20, -15, 0, 55, 45, 55)) hu = 45.0;   // heart
  const double ax = x - 15.0, ay = y - 45.0;
  if (ax * ax + ay * ay <= 144.0) hu = 180.0;  // aorta with contrast
  const double sx = x, sy = y - 80.0;
  const double r2 = sx * sx + sy * sy;
  // The spine is a cylinder of radius 18 mm centred at x = 0, y = 80.
  if (r2 <= 18.0 * 18.0) {
    // Adding 300 keeps the fmod argument positive for z > -300, so the 30 mm period starts with a
    // 6 mm disc. For example, z = -47.5 gives 252.5 mod 30 = 12.5, which is bone: cortical between
    // radius 14 and 18 mm, cancellous inside.
    const double inDisc = std::fmod(z + 300.0, 30.0);
    hu = inDisc < 6.0 ? 80.0 : (r2 > 14.0 * 14.0 ? 700.0 : 250.0);  // disc, cortical and cancellous bone
  }
  // Evaluated at z = 0 with a 1 mm z semi-axis, so the sternum is an elliptic cylinder at y = -88,
  // cut off below z = -25.
  if (z > -25.0 && InEllipsoid(x, y, 0, 0, -88, 0, 12, 7, 1)) hu = 450.0;  // sternum
  return hu;
}

constexpr int kCtSize = 512;
constexpr double kCtSpacing = 0.7;
// -(511 × 0.7) / 2 = -178.85, so column 0 lies at x = -178.85 mm and column 511 at +178.85 mm.
constexpr double kCtOrigin = -(kCtSize - 1) * kCtSpacing / 2.0;  // centre of the image at x = y = 0
constexpr int kCtSlices = 20;
constexpr double kCtThickness = 5.0;

// Slice 0 is at z = -47.5 and slice 19 at +47.5, so the 20 slices are centred on z = 0 at 5 mm
// steps.
double CtSliceZ(int slice) { return -47.5 + kCtThickness * slice; }

// The returned closure ignores the frame and sample arguments; the slice index also seeds the
// noise, so each slice gets its own noise pattern.
PixelFunction CtSlicePixels(int slice) {
  const double z = CtSliceZ(slice);
  return [z, slice](uint32_t, uint32_t row, uint32_t column, uint32_t) -> int32_t {
    const double cr = row - (kCtSize - 1) / 2.0, cc = column - (kCtSize - 1) / 2.0;
    // Pixels more than 256 pixels from the image centre (only the corners) get -2000, the same raw
    // value declared as Pixel Padding Value.
    if (cr * cr + cc * cc > 256.0 * 256.0) return -2000;  // outside the reconstruction circle
    // Columns map to +x and rows to +y, matching the axial orientation 1\0\0\0\1\0 written for
    // these slices.
    const double x = kCtOrigin + column * kCtSpacing, y = kCtOrigin + row * kCtSpacing;
    const double hu = TorsoHu(x, y, z) + 8.0 * Noise(row, column, static_cast<uint32_t>(slice));
    // The stored value is HU + 1024, which the rescale intercept of -1024 undoes; for example, air
    // at -1000 HU is stored as 24.
    return static_cast<int32_t>(std::lround(hu)) + 1024;
  };
}

// A projection through the phantom along y, as water-equivalent path length.
PixelFunction CtLocalizerPixels() {
  return [](uint32_t, uint32_t row, uint32_t column, uint32_t) -> int32_t {
    const double x = kCtOrigin + column * kCtSpacing;
    const double z = -kCtOrigin - row * kCtSpacing;
    double path = 0.0;
    constexpr int kSteps = 64;
    // 64 samples from y = -100 to 120 mm, each 220 / 64 = 3.4375 mm long.
    constexpr double kFrom = -100.0, kTo = 120.0, kStep = (kTo - kFrom) / kSteps;
    // Each sample sits at a noise-driven fraction between 0.05 and 0.95 of its step instead of the
    // step centre.
    const double jitter = 0.5 + 0.45 * Noise(row, column, 98);  // hides the sampling steps
    for (int i = 0; i < kSteps; ++i) {
      const double hu = TorsoHu(x, kFrom + (i + jitter) * kStep, z);
      // Weights each step by (HU + 1000) / 1000, clipped at 0: air adds nothing and water adds one
      // step length. An all-water ray sums to 220, which is stored as 1760 before noise.
      path += std::max(0.0, (hu + 1000.0) / 1000.0) * kStep;
    }
    return static_cast<int32_t>(std::lround(path * 8.0 + 4.0 * Noise(row, column, 99)));
  };
}

// ---------------------------------------------------------------- MR phantom

PixelFunction MrHeadPixels(double z) {
  return [z](uint32_t, uint32_t row, uint32_t column, uint32_t) -> int32_t {
    // 256 pixels at 0.9 mm span -114.75 to +114.75, centring the image as its Image Position
    // states.
    const double x = -114.75 + column * 0.9, y = -114.75 + row * 0.9;
    // Scales every ellipse to a rounded head profile that is widest at z = 20. For example, z = 60
    // gives sqrt(1 - (40/110)^2) ≈ 0.93.
    const double shrink = std::sqrt(std::max(0.0, 1.0 - ((z - 20.0) / 110.0) * ((z - 20.0) / 110.0)));
    auto ring = [&](double ax, double ay) {
      const double dx = x / (ax * shrink), dy = y / (ay * shrink);
      return dx * dx + dy * dy;
    };
    // Background is 8; the rings go from outermost to innermost, and each smaller match overwrites
    // the value from the ring outside it.
    double v = 8.0;
    if (ring(82, 100) <= 1.0) v = 1400.0;  // scalp fat
    if (ring(77, 95) <= 1.0) v = 120.0;    // skull
    if (ring(72, 90) <= 1.0) v = 320.0;    // cerebrospinal fluid
    if (ring(69, 87) <= 1.0) v = 880.0;    // grey matter
    if (ring(58, 76) <= 1.0) v = 1180.0;   // white matter
    const double vx = std::abs(x) - 9.0, vy = y + 5.0;
    // Ventricles appear only below z = 50, that is in the slices at z = 20, 30 and 40.
    if (z < 50.0 && (vx / 6.0) * (vx / 6.0) + (vy / 25.0) * (vy / 25.0) <= 1.0) v = 320.0;  // ventricles
    v += 25.0 * Noise(row, column, static_cast<uint32_t>(z));
    // Clamps at 0; the largest tissue value plus noise stays far below the 12-bit limit of 4095.
    return static_cast<int32_t>(std::max(0.0, std::lround(v) * 1.0));
  };
}

// ---------------------------------------------------------------- CR chest

// MONOCHROME1: high values are dark, so direct exposure is high and bone low.
int32_t ChestExposure(uint32_t row, uint32_t column) {
  // Normalised coordinates: (column - 511.5) / 512 runs from about -0.999 to 0.999 across the 1024
  // columns.
  const double u = (column - 511.5) / 512.0, v = (row - 511.5) / 512.0;  // -1..1
  double e = 3900.0;
  const double trunk = (u / 0.78) * (u / 0.78) + ((v - 0.25) / 1.05) * ((v - 0.25) / 1.05);
  // Direct exposure of 3900 is replaced inside the trunk ellipse and the shoulder band; later
  // regions then overwrite in order: lungs, heart, spine, clavicles.
  if (trunk <= 1.0 || (v < -0.45 && std::abs(u) < 0.95 && v > -0.75)) e = 1900.0;  // trunk and shoulders
  const bool rightLung = ((u + 0.36) / 0.27) * ((u + 0.36) / 0.27) + ((v + 0.02) / 0.55) * ((v + 0.02) / 0.55) <= 1.0;
  const bool leftLung = ((u - 0.36) / 0.27) * ((u - 0.36) / 0.27) + ((v + 0.05) / 0.52) * ((v + 0.05) / 0.52) <= 1.0;
  if (rightLung || leftLung) {
    e = 3000.0;
    // Ribs are bands with a period of 0.16 in v, bent downwards with |u|^2 towards the sides;
    // where the remainder is below 0.035 the lung exposure drops by 650.
    const double rib = std::fmod(v + 0.6 + 0.12 * std::abs(u) * std::abs(u) * 4.0, 0.16);
    if (rib < 0.035) e -= 650.0;
  }
  if (((u - 0.12) / 0.26) * ((u - 0.12) / 0.26) + ((v - 0.22) / 0.22) * ((v - 0.22) / 0.22) <= 1.0) e = 1750.0;  // heart
  if (std::abs(u) < 0.05 && v > -0.75) e = 1000.0;                                                                 // spine
  const double clav = v + 0.52 - 0.15 * std::abs(u);
  if (std::abs(clav) < 0.025 && std::abs(u) > 0.08 && std::abs(u) < 0.55) e = 1100.0;  // clavicles
  e += 30.0 * Noise(row, column, 7);
  // Clamped to 0..4095 to fit the 12 stored bits.
  return static_cast<int32_t>(std::clamp(e, 0.0, 4095.0));
}

// Knee radiograph for the VOI LUT image, MONOCHROME2 (bone bright).
int32_t KneeValue(uint32_t row, uint32_t column) {
  // The 640 × 512 image is normalised like the chest: v is -1..1 over the rows and u is -1..1 over
  // the columns.
  const double u = (column - 255.5) / 256.0, v = (row - 319.5) / 320.0;
  double value = 300.0;
  if (std::abs(u) < 0.55 - 0.1 * v * v) value = 1700.0;  // soft tissue
  const double femur = std::abs(u) - (v < -0.1 ? 0.22 : 0.22 + (v + 0.1) * 1.2);
  // The femur exists only for v < -0.04 and the tibia only for v > 0.04, which leaves a 0.08 joint
  // space. Each bone's half-width flares towards the joint, and its outer 0.04 band is brighter
  // cortex.
  if (v < -0.04 && femur < 0.0) value = femur > -0.04 ? 3400.0 : 2700.0;
  const double tibia = std::abs(u) - (v > 0.1 ? 0.2 : 0.2 + (0.1 - v) * 1.3);
  if (v > 0.04 && tibia < 0.0) value = tibia > -0.04 ? 3300.0 : 2600.0;
  value += 25.0 * Noise(row, column, 11);
  return static_cast<int32_t>(std::clamp(value, 0.0, 4095.0));
}

// One entry per 12-bit input value: a logistic curve centred at 2200 with scale 420. For example,
// entry 2200 is lround(4095 / 2) = 2048 and entry 0 is about 4095 / 189.3, which rounds to 22.
std::vector<uint16_t> SigmoidLut() {
  std::vector<uint16_t> lut(4096);
  for (size_t i = 0; i < lut.size(); ++i)
    lut[i] = static_cast<uint16_t>(std::lround(4095.0 / (1.0 + std::exp(-(static_cast<double>(i) - 2200.0) / 420.0))));
  return lut;
}

// ---------------------------------------------------------------- ultrasound

int32_t UltrasoundRgb(uint32_t row, uint32_t column, uint32_t sample) {
  // The sector's apex is at column 320, row 40; the angle is measured from straight down, so
  // positive angles lie to the right.
  const double dx = column - 320.0, dy = row - 40.0;
  const double r = std::sqrt(dx * dx + dy * dy), angle = std::atan2(dx, dy);
  // The grey bar and marker are tested before the sector cut-off so they are drawn outside the
  // fan. The bar's rows 60..315 give 255 down to 0 in all three samples; the marker is 220/220/0
  // across samples 0, 1 and 2.
  if (column >= 12 && column < 22 && row >= 60 && row < 316) return static_cast<int32_t>(315 - row);  // grey bar
  if (row >= 12 && row < 20 && column >= 560 && column < 620) return sample == 2 ? 0 : 220;            // marker
  if (r < 20.0 || r > 420.0 || std::abs(angle) > 38.0 * kPi / 180.0) return 0;
  // Brighter near field within 45 px of the apex; beyond it, a sinusoidal banding with depth.
  double grey = r < 45.0 ? 140.0 : 85.0 + 20.0 * std::sin(r / 35.0);
  const double cx = column - 300.0, cy = row - 250.0;
  const double cyst = std::sqrt(cx * cx + cy * cy);
  // Anechoic cyst of radius 40 at (300, 250); the strip below it (cy > 0, |cx| < 40) is
  // brightened.
  if (cyst < 40.0) grey = 12.0;
  else if (std::abs(cx) < 40.0 && cy > 0.0) grey += 30.0;  // enhancement behind the cyst
  // Speckle multiplies by 0.6..1.4; the noise is sampled on 2-row by 3-column blocks so the grain
  // is coarser than one pixel.
  grey *= 0.6 + 0.4 * (Noise(row / 2, column / 3, 3) + 1.0);
  const double bx = (column - 380.0) / 40.0, by = (row - 180.0) / 20.0;
  // Inside the 40 × 20 px ellipse, flow strength runs from 160 at the rim to 250 at the centre.
  // The upper half (rows < 180) is red-dominant, with green at one fifth; the lower half is blue
  // with green at one quarter. The result stays within 255 without clamping.
  if (bx * bx + by * by <= 1.0) {  // colour Doppler: flow towards (red) and away (blue)
    const int flow = static_cast<int>(160.0 + 90.0 * (1.0 - bx * bx - by * by));
    if (row < 180) return sample == 0 ? flow : (sample == 1 ? flow / 5 : 0);
    return sample == 2 ? flow : (sample == 1 ? flow / 4 : 0);
  }
  return static_cast<int32_t>(std::clamp(grey, 0.0, 255.0));
}

std::vector<uint16_t> HotIronChannel(int channel) {
  std::vector<uint16_t> lut(256);
  for (int i = 0; i < 256; ++i) {
    // Red ramps over the first half (i × 2, capped at 255), green starts rising at i = 128 and
    // blue at i = 192. For example, i = 200 gives 255, 145 and 35.
    int v = channel == 0 ? std::min(255, i * 2) : channel == 1 ? std::clamp(i * 2 - 255, 0, 255) : std::clamp(i * 4 - 765, 0, 255);
    // Multiplying by 257 maps 255 to exactly 65535, matching the 16 bits per entry in the palette
    // descriptors.
    lut[i] = static_cast<uint16_t>(v * 257);  // 16-bit entries
  }
  return lut;
}

int32_t PaletteIndex(uint32_t row, uint32_t column) {
  // Sum of two Gaussian blobs, centred at (100, 120) and (180, 160), plus noise; the result is
  // clamped to 0..255 so it always indexes the 256-entry palette.
  const double a = (column - 100.0) / 55.0, b = (row - 120.0) / 70.0;
  const double c = (column - 180.0) / 40.0, d = (row - 160.0) / 40.0;
  const double v = 230.0 * std::exp(-(a * a + b * b)) + 160.0 * std::exp(-(c * c + d * d)) + 8.0 * Noise(row, column, 5);
  return static_cast<int32_t>(std::clamp(v, 0.0, 255.0));
}

// ---------------------------------------------------------------- XA run

constexpr int kXaSize = 512;
constexpr int kXaFrames = 10;

// Contrast depth and the place along the vessel tree where each pixel fills.
struct VesselMap {
  std::vector<float> depth = std::vector<float>(kXaSize * kXaSize, 0.0f);
  std::vector<float> fill = std::vector<float>(kXaSize * kXaSize, 2.0f);

  VesselMap() {
    // Each branch is a quadratic Bézier curve (x0,y0)-(x1,y1)-(x2,y2) whose radius tapers from r0
    // to r1; t0 is the fill time at its start.
    struct Branch { double x0, y0, x1, y1, x2, y2, r0, r1, t0; };
    const Branch branches[] = {
        {150, 120, 230, 140, 300, 230, 7.0, 5.0, 0.0},   // main stem into the anterior descending artery
        {300, 230, 330, 330, 360, 450, 5.0, 3.0, 0.35},
        {230, 150, 170, 250, 120, 380, 5.0, 3.0, 0.25},  // circumflex
        {300, 230, 380, 250, 430, 330, 3.5, 2.0, 0.45},  // diagonal
        {195, 213, 240, 300, 220, 400, 3.0, 2.0, 0.385},  // marginal, off the circumflex
    };
    for (const auto& b : branches) {
      // 401 samples along each curve; fill time rises from t0 to t0 + 0.45 along the branch.
      for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0, s = 1.0 - t;
        const double x = s * s * b.x0 + 2 * s * t * b.x1 + t * t * b.x2;
        const double y = s * s * b.y0 + 2 * s * t * b.y1 + t * t * b.y2;
        const double r = b.r0 + (b.r1 - b.r0) * t;
        const float at = static_cast<float>(b.t0 + 0.45 * t);
        // Scans the bounding square of the disc at each sample with a one-pixel margin, skipping
        // pixels outside the image.
        for (int py = static_cast<int>(y - r) - 1; py <= static_cast<int>(y + r) + 1; ++py) {
          for (int px = static_cast<int>(x - r) - 1; px <= static_cast<int>(x + r) + 1; ++px) {
            if (px < 0 || py < 0 || px >= kXaSize || py >= kXaSize) continue;
            const double d2 = ((px - x) * (px - x) + (py - y) * (py - y)) / (r * r);
            if (d2 > 1.0) continue;
            const size_t k = static_cast<size_t>(py) * kXaSize + px;
            // sqrt(1 - d2) is the circular cross-section's relative thickness. Overlapping discs
            // keep the deepest depth and the earliest fill time.
            depth[k] = std::max(depth[k], static_cast<float>(std::sqrt(1.0 - d2)));
            fill[k] = std::min(fill[k], at);
          }
        }
      }
    }
  }
};

// The map is shared through shared_ptr so the closures stored in both runs' specs keep one copy
// alive.
PixelFunction XaPixels(std::shared_ptr<const VesselMap> map) {
  return [map](uint32_t frame, uint32_t row, uint32_t column, uint32_t) -> int32_t {
    const double hx = (column - 250.0) / 150.0, hy = (row - 300.0) / 130.0;
    // Background of 175, darkened by a broad blob and a vertical band at column 400.
    double v = 175.0 - 45.0 * std::exp(-(hx * hx + hy * hy)) - 25.0 * std::exp(-((column - 400.0) / 30.0) * ((column - 400.0) / 30.0));
    v += 3.0 * Noise(row, column, frame + 20);
    // Frame 1 is the mask; contrast then flows along the tree.
    const double front = (frame == 0) ? -1.0 : (frame - 0.5) / (kXaFrames - 3.0);
    const size_t k = static_cast<size_t>(row) * kXaSize + column;
    // A pixel darkens by up to 75 on a centreline once the front has reached its fill value.
    if (map->fill[k] <= front) v -= 75.0 * map->depth[k];
    return static_cast<int32_t>(std::clamp(v, 0.0, 255.0));
  };
}

// ---------------------------------------------------------------- the disc

class DiscWriter {
 public:
  // root is the disc folder; file ids passed to Add are relative to it and use '/' separators.
  explicit DiscWriter(fs::path root) : root_(std::move(root)) {}

  // Writes the image at once and then records it; if WriteImage throws, the file is not recorded.
  void Add(const ImageSpec& spec, const std::string& fileId, const std::string& purpose) {
    WriteImage(spec, root_ / fileId);
    files_.push_back({fileId, spec.modality, TransferSyntaxUid(spec.transferSyntax), purpose});
  }

  // Call once, after every Add: the DICOMDIR lists exactly the recorded file ids, in the order
  // they were added.
  std::vector<SampleDiscFile> Finish() {
    DicomDirOptions options;
    options.fileSetId = "KAVRIN_SAMPLE";
    for (const auto& f : files_) options.files.push_back(f.fileId);
    WriteDicomDir(root_, options);
    return files_;
  }

 private:
  fs::path root_;
  std::vector<SampleDiscFile> files_;
};

// Zero-pads to four digits, so 12 gives "IM0012".
std::string InstanceName(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "IM%04d", n);
  return buf;
}

// The localizer must be built before ctSlice runs, because the lambda captures loc by reference
// and copies its SOP class and instance UIDs into each slice's reference.
void WritePatientOne(DiscWriter& disc) {
  const Patient patient{"Testowy^Jan", "KL000001", "19620704", "M", ""};
  const Study ct{"ct", "1", "20240315", "093012", "CT THORAX", "A24031501"};
  const Study mr{"mr", "2", "20240320", "141500", "MR HEAD", "A24032007"};
  // One frame of reference is shared by the localizer and all axial slices.
  const std::string frameOfReference = MakeUid("sample/KL000001/ct/frame");

  ImageSpec loc = Base(patient, ct, "localizer", 1, "TOPOGRAM", "CT", 1);
  loc.sopClassUid = kCtImageStorage;
  loc.rows = loc.columns = kCtSize;
  loc.bitsAllocated = loc.bitsStored = 16;
  loc.pixelSigned = true;
  loc.pixel = CtLocalizerPixels();
  // The top-left pixel sits at x = -178.85, y = 0, z = 178.85; rows advance along +x and columns
  // down along -z.
  loc.attributes.insert(loc.attributes.end(), {
      Text(kImageType, "ORIGINAL\\PRIMARY\\LOCALIZER"), Text(kBodyPartExamined, "CHEST"), Text(kKvp, "120"),
      Text(kPatientPosition, "HFS"), Text(kAcquisitionNumber, "1"),
      Text(kImagePositionPatient, Fmt(kCtOrigin) + "\\0\\" + Fmt(-kCtOrigin)),
      Text(kImageOrientationPatient, "1\\0\\0\\0\\0\\-1"), Text(kFrameOfReferenceUid, frameOfReference),
      Text(kPositionReferenceIndicator, ""), Text(kPixelSpacing, "0.7\\0.7"), Text(kRescaleIntercept, "-1024"),
      Text(kRescaleSlope, "1"), Text(kRescaleType, "HU"), Text(kWindowCenter, "400"), Text(kWindowWidth, "1800")});
  disc.Add(loc, "DICOM/PAT1/STUDY1/CTLOC/IM0001", "CT coronal localizer referenced by the axial slices");

  // slice selects the phantom z position; seriesKey and instance feed the UIDs, so the same slice
  // can appear in another series with new UIDs.
  auto ctSlice = [&](int slice, const std::string& seriesKey, int seriesNumber, const std::string& description,
                     int instance) {
    ImageSpec s = Base(patient, ct, seriesKey, seriesNumber, description, "CT", instance);
    s.rows = s.columns = kCtSize;
    s.bitsAllocated = s.bitsStored = 16;
    s.pixelSigned = true;
    s.pixel = CtSlicePixels(slice);
    const double z = CtSliceZ(slice);
    s.attributes.insert(s.attributes.end(), {
        Text(kImageType, "ORIGINAL\\PRIMARY\\AXIAL"), Text(kBodyPartExamined, "CHEST"),
        Text(kSliceThickness, Fmt(kCtThickness)), Text(kKvp, "120"), Text(kConvolutionKernel, "STANDARD"),
        Text(kPatientPosition, "HFS"), Text(kAcquisitionNumber, "2"),
        Text(kImagePositionPatient, Fmt(kCtOrigin) + "\\" + Fmt(kCtOrigin) + "\\" + Fmt(z)),
        Text(kImageOrientationPatient, "1\\0\\0\\0\\1\\0"), Text(kFrameOfReferenceUid, frameOfReference),
        Text(kPositionReferenceIndicator, ""), Text(kSliceLocation, Fmt(z)), Text(kPixelSpacing, "0.7\\0.7"),
        Words(kPixelPaddingValue, {SignedWord(-2000)}, "SS"), Text(kRescaleIntercept, "-1024"),
        Text(kRescaleSlope, "1"), Text(kRescaleType, "HU"), Text(kWindowCenter, "40\\-600"),
        Text(kWindowWidth, "400\\1500"), Text(kWindowExplanation, "MEDIASTINUM\\LUNG"),
        Sequence(kReferencedImageSequence, {{Text(kReferencedSopClassUid, loc.sopClassUid),
                                             Text(kReferencedSopInstanceUid, loc.sopInstanceUid)}})});
    return s;
  };
  // Instances 1..20 are written as IM0001..IM0020 in series 2.
  for (int i = 0; i < kCtSlices; ++i) {
    disc.Add(ctSlice(i, "axial", 2, "THORAX 5.0 STANDARD", i + 1), "DICOM/PAT1/STUDY1/CTAX/" + InstanceName(i + 1),
             "CT axial slice " + std::to_string(i + 1) + " of " + std::to_string(kCtSlices) + ", z " + Fmt(CtSliceZ(i)));
  }
  // Phantom slices 9 and 10 (instances 10 and 11 of the axial series) are copied into series 3,
  // where instance numbers restart at 1.
  for (int i = 0; i < 2; ++i) {
    ImageSpec s = ctSlice(9 + i, "axial-jpeg-lossless", 3, "THORAX 5.0 JPEG LOSSLESS", i + 1);
    s.transferSyntax = TransferSyntax::JpegLossless;
    disc.Add(s, "DICOM/PAT1/STUDY1/CTJPLL/" + InstanceName(i + 1),
             "JPEG lossless copy of CT axial slice " + std::to_string(10 + i));
  }

  const std::string mrFrame = MakeUid("sample/KL000001/mr/frame");
  auto mrSlice = [&](int slice, const std::string& seriesKey, int seriesNumber, const std::string& description,
                     int instance) {
    ImageSpec s = Base(patient, mr, seriesKey, seriesNumber, description, "MR", instance);
    s.rows = s.columns = 256;
    s.bitsAllocated = 16;
    s.bitsStored = 12;
    // The five slices lie at z = 20, 30, 40, 50 and 60 mm, 10 mm apart, as Spacing Between Slices
    // states.
    const double z = 20.0 + 10.0 * slice;
    s.pixel = MrHeadPixels(z);
    s.attributes.insert(s.attributes.end(), {
        Text(kImageType, "ORIGINAL\\PRIMARY\\M\\ND"), Text(kBodyPartExamined, "HEAD"), Text(kScanningSequence, "SE"),
        Text(kSequenceVariant, "NONE"), Text(kScanOptions, ""), Text(kMrAcquisitionType, "2D"),
        Text(kSliceThickness, "5"), Text(kRepetitionTime, "500"), Text(kEchoTime, "15"),
        Text(kMagneticFieldStrength, "1.5"), Text(kSpacingBetweenSlices, "10"), Text(kEchoTrainLength, "1"),
        Text(kPatientPosition, "HFS"), Text(kAcquisitionNumber, "1"),
        Text(kImagePositionPatient, "-114.75\\-114.75\\" + Fmt(z)), Text(kImageOrientationPatient, "1\\0\\0\\0\\1\\0"),
        Text(kFrameOfReferenceUid, mrFrame), Text(kPositionReferenceIndicator, ""), Text(kSliceLocation, Fmt(z)),
        Text(kPixelSpacing, "0.9\\0.9"), Text(kWindowCenter, "700"), Text(kWindowWidth, "1400")});
    return s;
  };
  for (int i = 0; i < 5; ++i) {
    disc.Add(mrSlice(i, "t1-axial", 1, "T1 SE AXIAL", i + 1), "DICOM/PAT1/STUDY2/MR/" + InstanceName(i + 1),
             "MR axial slice " + std::to_string(i + 1) + " of 5, 12 of 16 bits");
  }
  // Slice index 2 is z = 40, the third slice.
  ImageSpec mrCopy = mrSlice(2, "t1-axial-jpeg-lossless", 2, "T1 SE AXIAL JPEG LOSSLESS", 1);
  mrCopy.transferSyntax = TransferSyntax::JpegLossless;
  disc.Add(mrCopy, "DICOM/PAT1/STUDY2/MRJPLL/IM0001", "JPEG lossless copy of MR slice 3 (unsigned 12 bits)");
}

void WritePatientTwo(DiscWriter& disc) {
  // "ISO_IR 101" declares the character set; every string with Polish letters goes through Latin2
  // first, so the stored bytes match. Latin2 throws on any letter outside its table.
  const Patient patient{Latin2("Żółć^Łucja"), "KL000002", "19850211", "F", "ISO_IR 101"};
  const Study xray{"xray", "1", "20240402", "080544", Latin2("Zdjęcie klatki piersiowej"), "A24040211"};
  const Study us{"us", "2", "20240410", "120030", Latin2("USG jamy brzusznej"), "A24041003"};

  ImageSpec cr = Base(patient, xray, "chest-pa", 1, "KLATKA PA", "CR", 1);
  cr.rows = cr.columns = 1024;
  cr.bitsAllocated = 16;
  cr.bitsStored = 12;
  // MONOCHROME1 matches ChestExposure, where high values display dark.
  cr.photometric = "MONOCHROME1";
  cr.pixel = [](uint32_t, uint32_t row, uint32_t column, uint32_t) { return ChestExposure(row, column); };
  cr.attributes.insert(cr.attributes.end(), {
      Text(kImageType, "ORIGINAL\\PRIMARY"), Text(kBodyPartExamined, "CHEST"), Text(kViewPosition, "PA"),
      Text(kKvp, "125"), Text(kImagerPixelSpacing, "0.35\\0.35"), Text(kWindowCenter, "2300"),
      Text(kWindowWidth, "3400")});
  disc.Add(cr, "DICOM/PAT2/STUDY1/CR/IM0001", "CR chest PA, MONOCHROME1, 12 bits stored");

  ImageSpec knee = Base(patient, xray, "knee-voi-lut", 2, Latin2("KOLANO AP (tablica VOI)"), "CR", 1);
  knee.rows = 640;
  knee.columns = 512;
  knee.bitsAllocated = 16;
  knee.bitsStored = 12;
  knee.pixel = [](uint32_t, uint32_t row, uint32_t column, uint32_t) { return KneeValue(row, column); };
  // The knee carries a VOI LUT sequence and no window centre or width. The descriptor {4096, 0,
  // 12} gives 4096 entries, first mapped value 0 and 12 bits per entry, which matches SigmoidLut.
  knee.attributes.insert(knee.attributes.end(), {
      Text(kImageType, "ORIGINAL\\PRIMARY"), Text(kBodyPartExamined, "KNEE"), Text(kViewPosition, "AP"),
      Text(kKvp, "60"), Text(kImagerPixelSpacing, "0.2\\0.2"),
      Sequence(kVoiLutSequence, {{Words(kLutDescriptor, {4096, 0, 12}, "US"), Text(kLutExplanation, "SIGMOID"),
                                  Words(kLutData, SigmoidLut(), "OW")}})});
  disc.Add(knee, "DICOM/PAT2/STUDY1/CRVOI/IM0001", "CR knee with a VOI LUT (sigmoid) and no window values");

  // Builds a new spec on each call, so the JPEG copy gets its own series key and UIDs.
  auto usRgb = [&](const std::string& seriesKey, int seriesNumber, const std::string& description) {
    ImageSpec s = Base(patient, us, seriesKey, seriesNumber, description, "US", 1);
    s.rows = 480;
    s.columns = 640;
    s.bitsAllocated = s.bitsStored = 8;
    s.samplesPerPixel = 3;
    s.photometric = "RGB";
    s.pixel = [](uint32_t, uint32_t row, uint32_t column, uint32_t sample) { return UltrasoundRgb(row, column, sample); };
    s.attributes.insert(s.attributes.end(), {Text(kImageType, "ORIGINAL\\PRIMARY"), Text(kBodyPartExamined, "ABDOMEN")});
    return s;
  };
  disc.Add(usRgb("liver-rgb", 1, "WATROBA DOPPLER"), "DICOM/PAT2/STUDY2/USRGB/IM0001",
           "US RGB image (8 bits, 3 samples, colour Doppler)");
  ImageSpec usJpeg = usRgb("liver-rgb-jpeg", 2, "WATROBA DOPPLER JPEG");
  // Only the transfer syntax differs from the uncompressed RGB image.
  usJpeg.transferSyntax = TransferSyntax::JpegBaseline;
  disc.Add(usJpeg, "DICOM/PAT2/STUDY2/USJPEG/IM0001", "JPEG baseline copy of the US RGB image (YBR_FULL_422)");

  ImageSpec pal = Base(patient, us, "elastography-palette", 3, "ELASTOGRAFIA", "US", 1);
  pal.rows = pal.columns = 256;
  pal.bitsAllocated = pal.bitsStored = 8;
  pal.photometric = "PALETTE COLOR";
  pal.pixel = [](uint32_t, uint32_t row, uint32_t column, uint32_t) { return PaletteIndex(row, column); };
  // Each channel's descriptor {256, 0, 16} means 256 entries, first index 0 and 16 bits, which
  // matches HotIronChannel's 256 entries scaled by 257.
  pal.attributes.insert(pal.attributes.end(), {
      Text(kImageType, "DERIVED\\SECONDARY"), Text(kBodyPartExamined, "ABDOMEN"),
      Words(kRedDescriptor, {256, 0, 16}, "US"), Words(kGreenDescriptor, {256, 0, 16}, "US"),
      Words(kBlueDescriptor, {256, 0, 16}, "US"), Words(kRedData, HotIronChannel(0), "OW"),
      Words(kGreenData, HotIronChannel(1), "OW"), Words(kBlueData, HotIronChannel(2), "OW")});
  disc.Add(pal, "DICOM/PAT2/STUDY2/USPAL/IM0001", "PALETTE COLOR image, 256-entry 16-bit palette");
}

void WritePatientThree(DiscWriter& disc) {
  const Patient patient{"Nowak^Anna", "KL000003", "19501120", "F", ""};
  const Study xa{"xa", "1", "20240501", "103210", "CORONARY ANGIOGRAPHY", "A24050102"};
  // The vessel map is built once and shared by both runs.
  const auto map = std::make_shared<const VesselMap>();

  auto run = [&](const std::string& seriesKey, int seriesNumber, const std::string& description) {
    ImageSpec s = Base(patient, xa, seriesKey, seriesNumber, description, "XA", 1);
    s.rows = s.columns = kXaSize;
    s.bitsAllocated = s.bitsStored = 8;
    s.frames = kXaFrames;
    s.pixel = XaPixels(map);
    // Frame Time 66.7 ms is about 1000 / 15, consistent with the cine rate of 15.
    s.attributes.insert(s.attributes.end(), {
        Text(kImageType, "ORIGINAL\\PRIMARY\\SINGLE PLANE"), Text(kBodyPartExamined, "HEART"), Text(kKvp, "80"),
        Text(kCineRate, "15"), Text(kFrameTime, "66.7"), Text(kFrameIncrementPointer, "(0018,1063)"),
        Text(kPositionerPrimaryAngle, "-30"), Text(kPositionerSecondaryAngle, "20"),
        Text(kImagerPixelSpacing, "0.3\\0.3"), Text(kPixelIntensityRelationship, "LIN"),
        Text(kRecommendedViewingMode, "SUB"), Text(kWindowCenter, "128"), Text(kWindowWidth, "256"),
        Sequence(kMaskSubtractionSequence, {{Text(kMaskOperation, "AVG_SUB"), Text(kMaskFrameNumbers, "1")}})});
    return s;
  };
  disc.Add(run("lca-run", 1, "LCA RAO 30 CRAN 20"), "DICOM/PAT3/STUDY1/XA/IM0001",
           "XA run of 10 frames, frame 1 is the subtraction mask");
  ImageSpec copy = run("lca-run-jpeg", 2, "LCA RAO 30 CRAN 20 JPEG");
  copy.transferSyntax = TransferSyntax::JpegBaseline;
  disc.Add(copy, "DICOM/PAT3/STUDY1/XAJPEG/IM0001", "JPEG baseline copy of the XA run (multi-frame)");
}

// Only replaces an earlier disc: a path that is not a folder, or a non-empty folder without a
// DICOMDIR, throws. Otherwise just the DICOMDIR and the DICOM tree are removed; other files stay,
// and the folder is created if missing.
void PrepareFolder(const fs::path& outdir) {
  if (fs::exists(outdir)) {
    if (!fs::is_directory(outdir)) throw FixtureError(outdir.string() + " is not a folder");
    if (!fs::is_empty(outdir) && !fs::exists(outdir / "DICOMDIR"))
      throw FixtureError(outdir.string() + " holds files but no DICOMDIR; refusing to write a sample disc over it");
    fs::remove(outdir / "DICOMDIR");
    fs::remove_all(outdir / "DICOM");
  }
  fs::create_directories(outdir);
}

}  // namespace

// Order is fixed: clear the folder, write patients one to three, then the DICOMDIR. An exception
// before Finish leaves image files without a DICOMDIR, which the next run's PrepareFolder refuses
// to write over.
std::vector<SampleDiscFile> WriteSampleDisc(const fs::path& outdir) {
  PrepareFolder(outdir);
  DiscWriter disc(outdir);
  WritePatientOne(disc);
  WritePatientTwo(disc);
  WritePatientThree(disc);
  return disc.Finish();
}

}  // namespace testing_fixtures
