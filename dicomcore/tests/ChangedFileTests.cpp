// Files that change while the library holds them, and the descriptors CTN
// keeps: a file replaced or shortened as soon as the library begins to read
// it, a file that shrinks after it was opened (a disc taken out, a copy
// still being written), and data sets whose items hold pixel data, which CTN
// closes its descriptor for once per item. Each case runs in a child
// process, which must end by itself: no signal, no exit from inside CTN.
// The program stands in for close, read and mmap for the whole process,
// which is why it is a program of its own: a close that fails counts
// against the case, and the library's first read or mapping of a watched
// file changes that file.
#include <dicomcore/NetworkExports.h>
#include <dicomcore/ObjectExports.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <testing/Element.h>
#include <testing/ImageWriter.h>
#include <testing/Peers.h>
#include <testing/ScratchDir.h>
#include <testing/ToolRun.h>

#include "NetworkFixtures.h"
#include "TestNames.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_fixtures;

std::atomic<int> failedCloses{0};

// A file changed the first time the process reads or maps it.
struct Watch {
  bool armed = false;
  dev_t device = 0;
  ino_t inode = 0;
  bool midRead = false;  // the read that sets it off gets half of what it asked
  std::function<void()> change;
};
Watch watch;

bool Watched(int descriptor) {
  struct stat info {};
  return watch.armed && ::fstat(descriptor, &info) == 0 && info.st_dev == watch.device && info.st_ino == watch.inode;
}

void Fire() {
  watch.armed = false;
  watch.change();
}

}  // namespace

extern "C" int close(int descriptor) {
  const long result = ::syscall(SYS_close, descriptor);
  if (result != 0 && errno == EBADF) ++failedCloses;
  return static_cast<int>(result);
}

extern "C" ssize_t read(int descriptor, void* buffer, size_t count) {
  if (!Watched(descriptor)) return ::syscall(SYS_read, descriptor, buffer, count);
  const ssize_t part = ::syscall(SYS_read, descriptor, buffer, watch.midRead ? count / 2 : count);
  Fire();
  return part;
}

extern "C" void* mmap(void* address, size_t length, int protection, int flags, int descriptor, off_t offset) noexcept {
  void* mapped = reinterpret_cast<void*>(::syscall(SYS_mmap, address, length, protection, flags, descriptor, offset));
  if (mapped != MAP_FAILED && Watched(descriptor)) Fire();
  return mapped;
}

namespace {

// What a listing of a file's data set must show: its elements at the top
// (meta information included), and for compressed pixel data its items
// and the bytes they take.
struct Facts {
  std::vector<std::uint32_t> tags;
  int fragments = -1;
  long fragmentBytes = -1;  // items with their headers, and the delimiter
  bool operator==(const Facts&) const = default;
};

std::string Describe(const Facts& facts) {
  std::ostringstream out;
  out << facts.tags.size() << " elements (";
  for (std::uint32_t tag : facts.tags) out << std::hex << tag << ' ';
  out << std::dec << "), " << facts.fragments << " fragments of " << facts.fragmentBytes << " bytes";
  return out.str();
}

// As DCMTK's dcmdump reads the file.
Facts DumpedFacts(const fs::path& file) {
  const ToolResult dump = RunTool({"dcmdump", "-q", "-Un", file.string()});
  Facts facts;
  if (dump.exitCode != 0) return facts;
  static const std::regex kTop(R"(^\(([0-9a-f]{4}),([0-9a-f]{4})\) (\w\w))");
  static const std::regex kFragment(R"(^  \(fffe,e000\) pi .*#\s*(\d+),)");
  std::istringstream lines(dump.out);
  std::string line;
  bool inPixels = false;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_search(line, m, kTop)) {
      const std::uint32_t tag = std::stoul(m[1].str() + m[2].str(), nullptr, 16);
      if (tag >> 16 == 0xFFFE) continue;
      facts.tags.push_back(tag);
      inPixels = tag == 0x7FE00010 && line.find("PixelSequence") != std::string::npos;
      if (inPixels) facts.fragments = 0, facts.fragmentBytes = 8;
    } else if (inPixels && std::regex_search(line, m, kFragment)) {
      ++facts.fragments;
      facts.fragmentBytes += 8 + std::stol(m[1]);
    }
  }
  return facts;
}

// As the library lists the held data set (dcmDumpToFile).
Facts ListedFacts(const std::string& listing) {
  Facts facts;
  static const std::regex kElement(R"(^([0-9a-f]{4}) ([0-9a-f]{4}) +-?\d+ //.*//(.*)$)");
  static const std::regex kFragments(R"(Data on disk \((\d+) fragments\))");
  static const std::regex kPixelGroup(R"(^Group: 7fe0, Length: +(\d+))");
  std::istringstream lines(listing);
  std::string line;
  int depth = 0;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "DCM Dump Sequence") ++depth;
    if (line == "DCM Dump Sequence Complete") --depth;
    if (depth != 0) continue;
    std::smatch m;
    if (std::regex_search(line, m, kPixelGroup)) facts.fragmentBytes = std::stol(m[1]) - 8;
    if (!std::regex_search(line, m, kElement)) continue;
    const std::uint32_t tag = std::stoul(m[1].str() + m[2].str(), nullptr, 16);
    facts.tags.push_back(tag);
    const std::string value = m[3];
    if (std::regex_search(value, m, kFragments)) facts.fragments = std::stoi(m[1]);
  }
  if (facts.fragments < 0) facts.fragmentBytes = -1;
  return facts;
}

std::vector<std::uint16_t> ExpectedFrame(const ImageSpec& spec) {
  std::vector<std::uint16_t> frame;
  for (std::uint32_t row = 0; row < spec.rows; ++row) {
    for (std::uint32_t column = 0; column < spec.columns; ++column) {
      frame.push_back(static_cast<std::uint16_t>(spec.pixel(0, row, column, 0) & ((1 << spec.bitsStored) - 1)));
    }
  }
  return frame;
}

int OpenDescriptors() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// ---- fixtures -----------------------------------------------------------------

ImageSpec Ct(std::string patient, int shift) {
  ImageSpec spec;
  spec.modality = "CT";
  spec.patientName = std::move(patient);
  spec.rows = spec.columns = 64;
  spec.bitsAllocated = 16;
  spec.bitsStored = 12;
  spec.pixel = [shift](std::uint32_t, std::uint32_t row, std::uint32_t column, std::uint32_t) {
    return static_cast<std::int32_t>((row * 64 + column + shift) % 4096);
  };
  return spec;
}

// Values JPEG cannot squeeze: the compressed pixel data is larger than
// the 2,000 bytes a shortened file loses.
ImageSpec JpegCt() {
  ImageSpec spec = Ct("Kowalski^Jan", 0);
  spec.transferSyntax = TransferSyntax::JpegLossless;
  spec.pixel = [](std::uint32_t, std::uint32_t row, std::uint32_t column, std::uint32_t) {
    return static_cast<std::int32_t>(((row * 73856093u) ^ (column * 19349663u)) % 4096u);
  };
  return spec;
}

// An Icon Image Sequence of two items, each holding pixel data (compressed
// as the file is).
ImageSpec WithIcons(ImageSpec spec) {
  std::vector<std::vector<Element>> items;
  for (std::uint8_t item = 0; item < 2; ++item) {
    std::vector<std::uint8_t> pixels(64);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 4 + item);
    items.push_back({Words({0x0028, 0x0002}, {1}), Text({0x0028, 0x0004}, "MONOCHROME2"), Words({0x0028, 0x0010}, {8}),
                     Words({0x0028, 0x0011}, {8}), Words({0x0028, 0x0100}, {8}), Words({0x0028, 0x0101}, {8}),
                     Words({0x0028, 0x0102}, {7}), Words({0x0028, 0x0103}, {0}),
                     Bytes({0x7FE0, 0x0010}, pixels, "OB")});
  }
  spec.attributes.push_back(Sequence({0x0088, 0x0200}, items));
  return spec;
}

// ---- cases --------------------------------------------------------------------

// When a held file changes.
enum class Change {
  None,
  ReplacedOnceRead,   // another file renamed over it once the first read of it is done
  HalvedMidRead,      // cut to half its length in the middle of the first read
  ShrankAfterOpen,    // 2,000 bytes cut off once the library holds it
};

// What a case does in the child; a problem for each thing not as it must be.
using Run = std::function<std::vector<std::string>()>;

struct Prepared {
  Run run;
  std::shared_ptr<void> keep;  // what the run needs alive in the parent (a peer)
};

using Prepare = std::function<Prepared(const fs::path& folder)>;

// A file opened with dcmAddItem1, changed as the case says, then listed and
// its pixels read; both must be what the file held before it changed.
Prepare HeldFile(ImageSpec (*make)(), Change change, bool refused = false) {
  return [=](const fs::path& folder) {
    const ImageSpec spec = make();
    const fs::path file = folder / "Żółw.dcm";
    WriteImage(spec, file);
    const Facts expected = DumpedFacts(file);
    const bool native = spec.transferSyntax != TransferSyntax::JpegLossless;
    const std::vector<std::uint16_t> pixels = native ? ExpectedFrame(spec) : std::vector<std::uint16_t>{};
    const fs::path other = folder / "inny.dcm";
    ImageSpec replacement = Ct("Zamieniony^Plik", 1000);
    replacement.attributes.push_back(Text({0x0008, 0x1030}, "ZAMIANA"));
    WriteImage(replacement, other);
    Prepared prepared;
    prepared.run = [=]() {
      std::vector<std::string> problems;
      if (expected.tags.empty()) return std::vector<std::string>{"dcmdump could not read the fixture"};
      if (change == Change::ReplacedOnceRead || change == Change::HalvedMidRead) {
        struct stat info {};
        ::stat(file.c_str(), &info);
        watch.device = info.st_dev;
        watch.inode = info.st_ino;
        watch.midRead = change == Change::HalvedMidRead;
        watch.change = change == Change::HalvedMidRead
                           ? std::function<void()>([file] { fs::resize_file(file, fs::file_size(file) / 2); })
                           : [file, other] { fs::rename(other, file); };
        watch.armed = true;
      }
      const std::int32_t idx = dcmAddItem1(file.c_str());
      if (watch.armed) problems.push_back("the library never read the file");
      watch.armed = false;
      if (refused) {
        if (idx >= 1) problems.push_back("opened what it never read whole");
        return problems;
      }
      if (idx < 1) return std::vector<std::string>{"not opened: " + std::to_string(idx)};
      if (change == Change::ShrankAfterOpen) fs::resize_file(file, fs::file_size(file) - 2000);
      const fs::path listingFile = file.parent_path() / "listing.txt";
      if (dcmDumpToFile(idx, listingFile.c_str()) != 0) problems.push_back("no listing");
      std::ifstream in(listingFile, std::ios::binary);
      const Facts listed = ListedFacts(std::string(std::istreambuf_iterator<char>(in), {}));
      if (!(listed == expected)) problems.push_back("listed " + Describe(listed) + ", the file held " + Describe(expected));
      if (!pixels.empty()) {
        std::vector<std::uint16_t> read(pixels.size());
        if (dcmGetDCMArray(idx, read.data(), 0, 16) != 1) {
          problems.push_back("pixels not read");
        } else if (read != pixels) {
          problems.push_back("pixels differ from the file's");
        }
      }
      if (dcmRemoveItem(idx) != 0) problems.push_back("not removed");
      return problems;
    };
    return prepared;
  };
}

// The test peer answers a C-FIND with more than 16 KiB, which CTN writes
// into the receive folder and opens again; the answer's icon items hold
// pixel data.
Prepared FindAnswer(const fs::path&) {
  auto peer = std::make_shared<FailingPeer>(FailingMode::LargeIconAnswer);
  const std::string port = peer->PortText();
  Prepared prepared;
  prepared.keep = peer;
  prepared.run = [port]() {
    std::vector<std::string> problems;
    const std::int32_t found = PatientQuery(network_tests::kHost, port.c_str(), network_tests::kOurTitle, "ANY", "",
                                            "", nullptr, 1);
    if (found != 1) return std::vector<std::string>{"found " + std::to_string(found)};
    char name[65] = {}, id[65] = {};
    if (GetPatient(1, name, id) != 1 || std::string(name) != "ŻÓŁTOWSKA^JADWIGA" || std::string(id) != "PL-20000") {
      problems.push_back(std::string("answer read as ") + name + " " + id);
    }
    return problems;
  };
  return prepared;
}

ImageSpec PlainCt() { return Ct("Kowalski^Jan", 0); }
ImageSpec IconCt() { return WithIcons(PlainCt()); }
ImageSpec JpegIconCt() { return WithIcons(JpegCt()); }

struct ChangedFileCase {
  const char* name;
  Prepare prepare;
};

const ChangedFileCase kCases[] = {
    {"ReplacedOnceRead", HeldFile(PlainCt, Change::ReplacedOnceRead)},
    {"ShortenedWhileRead", HeldFile(JpegCt, Change::HalvedMidRead, true)},
    {"ShrankAfterOpen", HeldFile(PlainCt, Change::ShrankAfterOpen)},
    {"JpegShrankAfterOpen", HeldFile(JpegCt, Change::ShrankAfterOpen)},
    {"TwoIconItemsWithPixelData", HeldFile(IconCt, Change::None)},
    {"JpegWithEncapsulatedIcons", HeldFile(JpegIconCt, Change::None)},
    {"FindAnswerWithIconItems", FindAnswer},
};

class ChangedFile : public testing::TestWithParam<ChangedFileCase> {
 protected:
  ScratchDir scratch_{"changed-file"};
};

// The child's verdict: what its run found, then the closes that failed and
// the descriptors it left open.
[[noreturn]] void RunInChild(const Run& run) {
  // An exit from inside the library ends the child here, before the handlers
  // that would remove the program's temporary folder under its parent.
  std::atexit([] {
    std::fprintf(stderr, "ended by exit()\n");
    std::_Exit(4);
  });
  const int descriptors = OpenDescriptors();
  failedCloses = 0;
  std::vector<std::string> problems = run();
  if (failedCloses != 0) problems.push_back(std::to_string(failedCloses) + " closes failed");
  if (OpenDescriptors() != descriptors) {
    problems.push_back(std::to_string(OpenDescriptors() - descriptors) + " descriptors more open");
  }
  for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
  std::fflush(stderr);
  std::_Exit(problems.empty() ? 0 : 3);
}

TEST_P(ChangedFile, EndsByItselfClosesOnceListsWhatTheFileHeld) {
  const Prepared prepared = GetParam().prepare(scratch_.Path());
  EXPECT_EXIT(RunInChild(prepared.run), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedFile, testing::ValuesIn(kCases), CaseName());

}  // namespace
