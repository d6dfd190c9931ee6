/*
 * Turns one scan from an external image reader into a list of image-file elements and saves it.
 * Orex2DCM finds the reader folder through the OrexFolder option of orvane.inf, then hands it to
 * Orex2Elements. Orex2Elements may run the reader program and wait for it, then checks that
 * digident.ini exists and, when the reader was run, is not older than the start. It then reads
 * size, resolution and window values from that file, builds the header elements and loads the
 * two-byte samples it names. Helpers throw Failure, which the single catch turns into a return
 * code.
 */
#include <orvane/OrexConverter.h>

#include <orvane/DebugOutput.h>
#include <orvane/ErrorCodes.h>
#include <orvane/FlatOptions.h>

#include "PathText.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

// The process environment, passed unchanged to the spawned reader.
extern char** environ;

namespace orvane {

namespace {

// Results of this module next to kOk, kFileRead, kOutOfMemory and kSystemPath: status file absent
// or empty, status value missing or unusable, scan not successful, reader not closed or not
// startable.
constexpr int kStatusMissing = 15;
constexpr int kStatusBad = 16;
constexpr int kScanFailed = 17;
constexpr int kReaderNotClosed = 18;
// The image is read in 512 KiB pieces so progress can be reported between them.
constexpr size_t kChunk = 0x80000;
constexpr char kStatusFile[] = "digident.ini";
constexpr char kScannerProgram[] = "scanner_interface.exe";

struct Failure {
  int code;
};

// Converts with ToLocalPath and adds a trailing '/' unless the result is empty.
std::string WithSlash(std::string folder) {
  folder = ToLocalPath(folder.c_str());
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder;
}

// Pads odd-length text with one space, so every text value added has even length.
std::string EvenText(std::string text) {
  if (text.size() % 2 != 0) text.push_back(' ');
  return text;
}

// Formats into 128 bytes; longer output is cut.
std::string Format(const char* format, auto... args) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Values must follow '=' directly, since GetIniOptions keeps leading spaces: "Scan Success= 1"
// yields " 1", not "1". Trailing CR and spaces are dropped. A missing key throws
// Failure{kStatusBad}, ending the conversion.
std::string Key(const std::string& status, const char* key) {
  char value[256] = {};
  if (!GetIniOptions(status.data(), key, static_cast<int>(status.size()), value, sizeof value)) {
    OUTPUTERRORDEBUGSTRING(kStatusBad, "[Orex2DCMInt] - no \"%s\" in the status file", key);
    throw Failure{kStatusBad};
  }
  std::string text = value;
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// Accepts only a whole decimal number in 1..max. For example, "2048" with max 0xFFFF gives 2048,
// while "0", "12a" or "70000" throw Failure{kStatusBad}.
long Number(const std::string& status, const char* key, long max) {
  const std::string text = Key(status, key);
  char* end = nullptr;
  // Cleared so a range error from strtol shows in errno.
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || errno != 0 || value <= 0 || value > max) {
    OUTPUTERRORDEBUGSTRING(kStatusBad, "[Orex2DCMInt] - \"%s\" = \"%s\" is not usable", key, text.c_str());
    throw Failure{kStatusBad};
  }
  return value;
}

// Identifiers of one conversion: r, r + 1 and r + 2 under the same time.
// The base is random per process and steps by 3, so two conversions in the
// same second never share an identifier.
long NextIdentifierNumber() {
  // Seeded once per process below one billion. The atomic add gives threads converting at once
  // different bases, and the modulo keeps the result below 2000000000.
  static std::atomic<long> next{static_cast<long>(std::random_device{}() % 1000000000u)};
  return next.fetch_add(3) % 2000000000L;
}

// Runs the program with no arguments and retries the wait after a signal interrupts it. Any exit
// other than code 127, even a nonzero code or death by a signal, counts as started.
bool SpawnAndWait(const std::string& program) {
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A program that could not be run at all ends as 127 from the spawn.
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
}

timespec CoarseNow() {
  // File times come from the coarse clock; comparing against the precise
  // one could call a fresh file old.
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

// Strictly earlier, so a file stamped in the same coarse tick as the start counts as new.
bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

int Orex2Elements(const OrexSetup& setup, const OrexPatient& patient, OrexProgress progress, bool startScanner,
                  ElementList& result) {
  try {
    const std::string folder = WithSlash(setup.folder);
    const std::string statusPath = folder + kStatusFile;
    // Taken before the reader runs; a status file older than this is rejected.
    const timespec started = CoarseNow();
    if (startScanner) {
      // A caller-supplied starter replaces SpawnAndWait when set.
      const auto start = setup.startScanner ? setup.startScanner : SpawnAndWait;
      if (!start(folder + kScannerProgram)) {
        OUTPUTSYSTEMDEBUGSTRING("[Orex2DCMInt] - cannot start %s%s", folder.c_str(), kScannerProgram);
        return kReaderNotClosed;
      }
    }
    struct stat info {};
    // A missing or empty status file gives kStatusMissing whether or not the reader was run.
    if (stat(statusPath.c_str(), &info) != 0 || info.st_size <= 0) return kStatusMissing;
    // Without a new status the file still describes the previous scan,
    // which must never be filed under this patient.
    if (startScanner && Before(info.st_mtim, started)) {
      OUTPUTERRORDEBUGSTRING(kScanFailed, "[Orex2DCMInt] - the scanner left no new status in %s", statusPath.c_str());
      return kScanFailed;
    }
    std::ifstream statusFile(statusPath, std::ios::binary);
    if (!statusFile) return kStatusMissing;
    const std::string status((std::istreambuf_iterator<char>(statusFile)), std::istreambuf_iterator<char>());
    if (statusFile.bad()) return kFileRead;
    if (status.empty()) return kStatusMissing;

    // In this order, a failed scan is reported before the reader state, and both before any size
    // is parsed.
    if (Key(status, "Scan Success") != "1") return kScanFailed;
    if (Key(status, "Scanner Status") != "Close") return kReaderNotClosed;
    // Rows and columns are capped at 0xFFFF to fit the 16-bit elements below.
    const long rows = Number(status, "Image Height", 0xFFFF);
    const long columns = Number(status, "Image Width", 0xFFFF);
    const long xPels = Number(status, "biXPelsPerMeter", 0x7FFFFFFF);
    const long yPels = Number(status, "biYPelsPerMeter", 0x7FFFFFFF);
    const std::string centre = Key(status, "Center");
    const std::string width = Key(status, "Width");
    const std::string imagePath = ToLocalPath(Key(status, "Image Path").c_str());

    ElementList elements;
    // Dates, times and identifiers all come from this one local time, so they agree.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const long r = NextIdentifierNumber();
    // Fixed prefix, the six date and time parts without zero padding, then n (r, r + 1 or r + 2).
    const auto uid = [&](long n) {
      return Format("1.2.840.114062.2.%d.%d.%d.%d.%d.%d.%ld", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour, local.tm_min, local.tm_sec, n);
    };
    const std::string instance = uid(r);
    const std::string date = Format("%d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const std::string time = Format("%02d%02d%02d", local.tm_hour, local.tm_min, local.tm_sec);
    // A null patient string becomes empty before padding.
    const auto text = [](const char* t) { return EvenText(t ? t : ""); };

    elements.AddUint32(0x0002, 0x0000, 0);
    elements.AddBytes(0x0002, 0x0001, {0x00, 0x01});
    elements.AddText(0x0002, 0x0002, "1.2.840.10008.5.1.4.1.1.1");
    elements.AddText(0x0002, 0x0003, instance);
    elements.AddText(0x0002, 0x0010, "1.2.840.10008.1.2");
    elements.AddText(0x0002, 0x0012, "1.2.826.0.1.3680043.2.135.1066.101");
    elements.AddText(0x0002, 0x0013, "1.4.3/WIN32 ");
    elements.AddText(0x0008, 0x0016, "1.2.840.10008.5.1.4.1.1.1");
    elements.AddText(0x0008, 0x0018, instance);
    for (std::uint16_t e : {0x0020, 0x0021, 0x0023}) elements.AddText(0x0008, e, date);
    for (std::uint16_t e : {0x0030, 0x0031, 0x0032, 0x0033}) elements.AddText(0x0008, e, time);
    elements.AddText(0x0008, 0x0050, "");
    elements.AddText(0x0008, 0x0060, "CR");
    elements.AddText(0x0008, 0x0070, "OREX");
    elements.AddText(0x0008, 0x0080, text(patient.institution));
    elements.AddText(0x0008, 0x0090, "^ ");
    elements.AddText(0x0008, 0x1030, "Series 1");
    elements.AddText(0x0008, 0x103E, "  ");
    elements.AddText(0x0008, 0x1090, "Orex PcCR 1417");
    elements.AddText(0x0010, 0x0010, text(patient.name));
    elements.AddText(0x0010, 0x0020, text(patient.id));
    elements.AddText(0x0010, 0x0030, text(patient.birthDate));
    // One character plus a space; a zero sex becomes a space.
    elements.AddText(0x0010, 0x0040, std::string{patient.sex ? patient.sex : ' ', ' '});
    for (std::uint16_t e : {0x0015, 0x0060, 0x5100, 0x5101}) elements.AddText(0x0018, e, "");
    elements.AddText(0x0020, 0x000D, uid(r + 1));
    elements.AddText(0x0020, 0x000E, uid(r + 2));
    elements.AddText(0x0020, 0x0010, "");
    elements.AddText(0x0020, 0x0011, "1 ");
    elements.AddText(0x0020, 0x0013, "1 ");
    elements.AddUint16(0x0028, 0x0002, 1);
    elements.AddText(0x0028, 0x0004, "MONOCHROME2 ");
    elements.AddUint16(0x0028, 0x0010, static_cast<std::uint16_t>(rows));
    elements.AddUint16(0x0028, 0x0011, static_cast<std::uint16_t>(columns));
    // Millimetres per pixel from pixels per metre: 4000 and 4000 give "0.250000\0.250000", 17
    // characters padded to 18.
    elements.AddText(0x0028, 0x0030, EvenText(Format("%.6f\\%.6f", 1000.0 / xPels, 1000.0 / yPels)));
    elements.AddText(0x0028, 0x0034, "1\\1 ");
    elements.AddUint16(0x0028, 0x0100, 16);
    elements.AddUint16(0x0028, 0x0101, 12);
    elements.AddUint16(0x0028, 0x0102, 11);
    elements.AddUint16(0x0028, 0x0103, 0);
    elements.AddText(0x0028, 0x1050, EvenText(centre));
    elements.AddText(0x0028, 0x1051, EvenText(width));
    elements.AddText(0x0028, 0x1052, "0.000000");
    elements.AddText(0x0028, 0x1053, "1.000000");

    // Opened at the end so tellg gives the size directly.
    std::ifstream raw(imagePath, std::ios::binary | std::ios::ate);
    if (!raw) {
      OUTPUTSYSTEMDEBUGSTRING("[Orex2DCMInt] - cannot open %s", imagePath.c_str());
      return kFileRead;
    }
    const std::streamoff size = raw.tellg();
    const size_t rowBytes = size_t(columns) * 2;
    // The file must hold exactly rows x columns two-byte samples; 2000 rows of 1500 columns need
    // 6000000 bytes.
    if (size < 1 || size_t(size) != rowBytes * size_t(rows)) {
      OUTPUTERRORDEBUGSTRING(kFileRead, "[Orex2DCMInt] - %s holds %lld bytes, not %ld x %ld samples",
                             imagePath.c_str(), static_cast<long long>(size), rows, columns);
      return kFileRead;
    }
    raw.seekg(0);
    std::vector<unsigned char> samples(static_cast<size_t>(size));
    // Ceiling division: 6000000 bytes make 12 chunks of at most 524288 bytes.
    const size_t chunks = (samples.size() + kChunk - 1) / kChunk;
    for (size_t i = 0; i < chunks; ++i) {
      const size_t at = i * kChunk;
      const size_t length = std::min(kChunk, samples.size() - at);
      if (!raw.read(reinterpret_cast<char*>(samples.data() + at), static_cast<std::streamsize>(length))) {
        return kFileRead;
      }
      // Reports from the chunk index before reading, so values stay within 0..49: 12 chunks give
      // 0, 4, 8 up to 45.
      if (progress) progress(static_cast<int>(50 * i / chunks));
    }
    // The reader stores the rows bottom-up.
    std::vector<unsigned char> pixels(samples.size());
    // Output row k is file row rows - 1 - k; with 3 rows the file's last row comes first.
    for (size_t row = 0; row < size_t(rows); ++row) {
      std::copy_n(samples.begin() + (size_t(rows) - 1 - row) * rowBytes, rowBytes, pixels.begin() + row * rowBytes);
    }
    elements.AddBytes(0x7FE0, 0x0010, std::move(pixels));
    // result is assigned only here, so every error return leaves the caller's list untouched.
    result = std::move(elements);
    return kOk;
  } catch (const Failure& failure) {
    return failure.code;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

// Empty when the option is missing or blank; otherwise the folder with a trailing slash.
std::string OrexFolder() {
  char folder[256] = {};
  if (!GetOptionsFromOrvaneInf("OrexFolder", folder, sizeof folder) || folder[0] == '\0') return {};
  return WithSlash(folder);
}

// Checks only that the status file exists and is not empty.
int IsOREX() {
  const std::string folder = OrexFolder();
  if (folder.empty()) return kSystemPath;
  struct stat info {};
  if (stat((folder + kStatusFile).c_str(), &info) != 0 || info.st_size <= 0) return kStatusMissing;
  return kOk;
}

// Runs with the default SpawnAndWait. Returns kSystemPath without an OrexFolder option, any
// Orex2Elements error unchanged, or else the result of saving to file.
int Orex2DCM(const char* file, const char* institution, const char* name, const char* id, const char* birthDate,
             char sex, OrexProgress progress, bool startScanner) {
  const std::string folder = OrexFolder();
  if (folder.empty()) return kSystemPath;
  ElementList elements;
  const int result = Orex2Elements(OrexSetup{folder, nullptr}, OrexPatient{institution, name, id, birthDate, sex},
                                   progress, startScanner, elements);
  if (result != kOk) return result;
  return elements.Save(ToLocalPath(file));
}

}  // namespace orvane
