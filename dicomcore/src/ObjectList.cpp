#include "ObjectList.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <dicomcore/ObjectResultCodes.h>

#include "DiagnosticSink.h"
#include "CtnFileCopy.h"
#include "CtnInputWalker.h"

namespace dicomcore {

namespace {

// The option words tried in turn when a file is opened; the last is tried twice.
constexpr std::array<std::uint32_t, 17> kOpenOptionSets = {
    0x80, 0x4, 0x8002, 0x1, 0x0, 0x2, 0x8001, 0xC002, 0x4001,
    0x4080, 0x4004, 0x4000, 0x4002, 0xC001, 0x8006, 0xC000, 0xC000};

// Files from other systems often carry a VR that CTN's dictionary does not
// expect for a tag; reading tolerates that in every attempt.
constexpr std::uint32_t kAcceptVrMismatch = 0x4000;

// Part 10 file (0x80), explicit VR little endian (0x4).
constexpr std::uint32_t kSaveWord = 0x84;

constexpr std::uint32_t kTransferSyntaxTag = MakeTag(0x0002, 0x0010);


// This library's implementation class UID and version name in the files it writes.
constexpr char kImplementationClassUid[] = "2.25.236175493274416436941593944742434211965";
constexpr char kImplementationVersion[] = "DICOMCORE_2128";

void SetUid(CtnDataSet& dataSet, std::uint32_t tag, std::string uid) {
  if (uid.size() % 2 != 0) uid.push_back('\0');
  (void)dataSet.Modify(tag, Vr::UI, uid.data(), static_cast<std::uint32_t>(uid.size()));
}

// The file meta information a Part 10 file needs, for data sets that were
// created here or read without it, and the transfer syntax the writer uses.
void CompleteFileMeta(CtnDataSet& dataSet) {
  if (!dataSet.Find(MakeTag(0x0002, 0x0001))) {
    const std::uint8_t version[2] = {0, 1};
    (void)dataSet.Add(MakeTag(0x0002, 0x0001), Vr::OB, version, 2);
  }
  const std::pair<std::uint32_t, std::uint32_t> copied[] = {{MakeTag(0x0002, 0x0002), MakeTag(0x0008, 0x0016)},
                                                            {MakeTag(0x0002, 0x0003), MakeTag(0x0008, 0x0018)}};
  for (const auto& [meta, source] : copied) {
    if (dataSet.Find(meta)) continue;
    SetUid(dataSet, meta, LookupText(dataSet, source).value_or(""));
  }
  SetUid(dataSet, kTransferSyntaxTag, "1.2.840.10008.1.2.1");
  if (!dataSet.Find(MakeTag(0x0002, 0x0012))) SetUid(dataSet, MakeTag(0x0002, 0x0012), kImplementationClassUid);
  if (!dataSet.Find(MakeTag(0x0002, 0x0013))) {
    (void)dataSet.Modify(MakeTag(0x0002, 0x0013), Vr::SH, kImplementationVersion, sizeof kImplementationVersion - 1);
  }
}

}  // namespace

std::int32_t HeldObjects::Append(HeldObject object) {
  objects_.push_back(std::make_unique<HeldObject>(std::move(object)));
  return Count();
}

HeldObject* HeldObjects::Lookup(std::int32_t index) {
  if (index < 1 || index > Count()) return nullptr;
  return objects_[static_cast<std::size_t>(index - 1)].get();
}

bool HeldObjects::Remove(std::int32_t index) {
  if (index < 1 || index > Count()) return false;
  objects_.erase(objects_.begin() + (index - 1));
  return true;
}

HeldObjects& Objects() { return LibraryState::Instance().Family<HeldObjects>(); }
CurrentObject& Current() { return LibraryState::Instance().Family<CurrentObject>(); }

CtnDataSet* ListedDataSet(std::int32_t index) {
  HeldObject* object = Objects().Lookup(index);
  return object != nullptr ? &object->dataSet : nullptr;
}

std::int32_t OpenWithOptionSets(const std::string& path, HeldObject& out) {
  // The file is read once; every attempt opens those same bytes, each walked
  // as CTN will read it with its options (CtnInputWalker), and the first walk
  // tells the kinds CTN is too old for.
  const CtnFileCopy file = CtnFileCopy::Read(path);
  switch (CtnInputWalker::Classify(file.Data(), file.Size())) {
    case CtnInputWalker::Verdict::ModernVr: return kUnsupportedVr;
    case CtnInputWalker::Verdict::Deflated: {
      char reason[1200];
      std::snprintf(reason, sizeof reason,
                    "Nie udało się otworzyć pliku %s: dane skompresowane metodą deflate "
                    "(1.2.840.10008.1.2.1.99), których CTN nie odczytuje.\n",
                    path.c_str());
      DiagnosticSink::Report(reason, "OpenWithOptionSets");
      return -15;
    }
    case CtnInputWalker::Verdict::Sound:
    case CtnInputWalker::Verdict::Refused: break;
  }
  char status[1024];
  for (std::size_t i = 0; i < kOpenOptionSets.size(); ++i) {
    const std::uint32_t word = kOpenOptionSets[i];
    out.options = word;
    // A word whose low byte is 0 names no byte order; CTN refuses it.
    const Condition cond = (word & 0xFF) == 0 ? Condition{0x00150092}
                                               : CtnDataSet::Open(file, word | kAcceptVrMismatch, out.dataSet);
    if (cond == kCtnNormal) {
      std::snprintf(status, sizeof status, "Plik %s otwarty z opcjami = 0x%x\n", path.c_str(), word);
      DiagnosticSink::Report(status, "OpenWithOptionSets");
      out.fileName = path;
      // CTN brings the integers of a big-endian file into the machine's order
      // but not the floating-point values; every reader, writer and sender
      // of the library takes them in the machine's order too.
      auto syntax = LookupText(out.dataSet, kTransferSyntaxTag).value_or("");
      syntax.erase(syntax.find_last_not_of(' ') + 1);
      if (syntax == "1.2.840.10008.1.2.2") out.dataSet.SwapFloatValues();
      return static_cast<std::int32_t>(i);
    }
    std::snprintf(status, sizeof status, "Nie udało się otworzyć pliku %s . Status = 0x%x dla opcji otwarcia =0x%x\n",
                  path.c_str(), cond, word);
    DiagnosticSink::Report(status, "OpenWithOptionSets");
  }
  return -15;
}

std::int32_t OpenFailure(std::int32_t opened, std::int32_t noSetOpened) {
  return opened == kUnsupportedVr ? Result::UnsupportedVr : noSetOpened;
}

bool IsNotNativeSyntax(const std::string& uid) {
  return !(uid.empty() || uid == "1.2.840.10008.1.2" || uid == "1.2.840.10008.1.2.1" ||
           uid == "1.2.840.10008.1.2.2");
}

std::optional<std::string> LookupText(const CtnDataSet& dataSet, std::uint32_t tag) {
  std::vector<std::uint8_t> value;
  if (dataSet.Read(tag, value) != kCtnNormal) return std::nullopt;
  std::string text(value.begin(), value.end());
  return text.substr(0, text.find('\0'));
}

std::int32_t SaveDataSet(HeldObject& object, const std::string& path) {
  // The writer labels the file explicit VR little endian: compressed pixel
  // data would be written under a false transfer syntax.
  const auto syntax = LookupText(object.dataSet, kTransferSyntaxTag);
  if (syntax && IsNotNativeSyntax(std::string(syntax->c_str(), syntax->find_last_not_of(' ') + 1))) {
    return Result::CompressedNotSaved;
  }
  CompleteFileMeta(object.dataSet);
  // Writing beside the target and renaming never leaves half a file.
  static std::atomic<unsigned> serial{0};
  const std::string temporary =
      path + ".kavrin-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1)) + ".tmp";
  const Condition cond = object.dataSet.Write(temporary, kSaveWord);
  std::error_code ignored;
  if (cond != kCtnNormal) {
    std::filesystem::remove(temporary, ignored);
    return static_cast<std::int32_t>(cond);
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, ignored);
    return static_cast<std::int32_t>(0x00020092);  // CTN's "file open failed"
  }
  return 0;
}

}  // namespace dicomcore
