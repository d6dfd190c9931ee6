/*
 * Sends files and folders by C-STORE to one peer, under the CTN runtime lock. Prepare opens a
 * file, reads its SOP class and instance UIDs, chooses the syntaxes to propose and strips the meta
 * group. EnsureAssociation reuses the open association while consecutive files share class and
 * syntaxes, and otherwise makes a new one; StoreOneObject adjusts the data set and stores it.
 * SendStopping owns its network and association and returns at the first failure. SendCollecting
 * works on the library-wide KeptAssociation, writes failed paths back into the caller's buffer and
 * leaves the association open for later calls until closeAfter or CloseKept.
 */
#include "StorageSender.h"

#include <dicomcore/ResultCodes.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "CtnDataSet.h"
#include "ElementWriter.h"
#include "ObjectList.h"
#include "QueryRecords.h"
#include "CtnRuntime.h"
#include "DiagnosticSink.h"
#include "FileCollector.h"
#include "NodeAddress.h"

namespace dicomcore {

namespace {

constexpr const char* kImplicitLittle = "1.2.840.10008.1.2";
constexpr const char* kExplicitBig = "1.2.840.10008.1.2.2";
constexpr std::size_t kUidWidth = 64;

// The senders' diagnostic texts: a path, then a number (%x).
std::string Format(const char* pattern, const std::string& path, unsigned long number) {
  char buffer[1200];
  std::snprintf(buffer, sizeof buffer, pattern, path.c_str(), number);
  return buffer;
}

// One file ready to send, or why it is not.
struct PreparedFile {
  // Left empty only when the open fails; later steps dereference it.
  std::optional<CtnDataSet> dataSet;
  std::string sopClass;
  std::string instanceUid;
  std::vector<std::string> syntaxes;
  std::int32_t failure = 0;  // 0 when ready
};

PreparedFile Prepare(const std::string& path, const std::vector<std::string>& exportList, const char* routine) {
  PreparedFile file;
  HeldObject opened;
  // The library's own open, which keeps files CTN would misread away from it.
  if (OpenWithOptionSets(path, opened) < 0) {
    DiagnosticSink::Report(Format("Nie udało się otworzyć pliku %s.\n", path, 0), routine);
    file.failure = Result::SendFileNotOpened;
    return file;
  }
  file.dataSet = std::move(opened.dataSet);
  ClearCtnConditions();
  auto sopClass = LookupTextWithin(*file.dataSet, 0x0008, 0x0016, kUidWidth);
  auto instance = LookupTextWithin(*file.dataSet, 0x0008, 0x0018, kUidWidth);
  // Both UIDs must be found within 64 characters, or the file fails with CTN's element-not-found
  // condition.
  if (!sopClass || !instance) {
    DiagnosticSink::Report(
        "Błąd parsowania obiektów z błędem 0x" + std::to_string(CtnCondition::ElementNotFound) + ". Plik " + path + "\n",
        routine);
    file.failure = static_cast<std::int32_t>(CtnCondition::ElementNotFound);
    return file;
  }
  file.sopClass = *sopClass;
  file.instanceUid = *instance;
  auto fileSyntax = LookupTextWithin(*file.dataSet, 0x0002, 0x0010, kUidWidth);
  if (fileSyntax) {
    file.syntaxes = ProposedSyntaxes(*fileSyntax, exportList);
    // A native-syntax file holding OF values is narrowed to Implicit VR Little Endian alone,
    // dropping its own syntax and the export list.
    if (!IsNotNativeSyntax(*fileSyntax) && file.dataSet->HasOtherFloat()) file.syntaxes = {kImplicitLittle};
    // The meta group describes the file, not the message.
    std::uint32_t removed = file.dataSet->RemoveGroup(0x0002);
    // Only this removal can fail the file; the result of removing group FFFC is ignored.
    if (removed != CtnCondition::DcmNormal) {
      DiagnosticSink::Report(Format("Nie udało się usunąc grupy FILEMETA z pliku %s.\n", path, 0), routine);
      file.failure = static_cast<std::int32_t>(removed);
      return file;
    }
    (void)file.dataSet->RemoveGroup(0xFFFC);
    ClearCtnConditions();
  } else {
    // With no syntax in the meta group, the export list is proposed as given, even when empty.
    file.syntaxes = exportList;
  }
  return file;
}

// Class A with syntaxes x and y gives "A|x|y". Any change of class, syntax or order gives a new
// key, and so a new association.
std::string AssociationKey(const PreparedFile& file) {
  std::string key = file.sopClass;
  for (const auto& syntax : file.syntaxes) key += "|" + syntax;
  return key;
}

// Makes `association` carry the file's class and syntaxes, reusing it when
// it already does. False when proposing or requesting failed.
bool EnsureAssociation(CtnNetwork& network, AssociationParameters& parameters, CtnAssociation& association,
                       std::string& currentKey, const PreparedFile& file, const NodeAddress& node) {
  std::string key = AssociationKey(file);
  // Reuse needs both an open association and an equal key.
  if (association.Open() && key == currentKey) return true;
  association.Release();
  // The key is cleared before proposing, so a failed proposal or request leaves no key and the
  // next file starts afresh.
  currentKey.clear();
  parameters.ClearContexts();
  if (!CtnCondition::Succeeded(parameters.ProposeWithSyntaxes(file.sopClass, RoleCode::Scu, file.syntaxes))) {
    ClearCtnConditions();
    return false;
  }
  if (association.Request(network, parameters, node) != CtnCondition::DulNormal) return false;
  currentKey = key;
  return true;
}

StoreOutcome StoreOneObject(CtnAssociation& association, AssociationParameters& parameters, PreparedFile& file) {
  // CTN writes floating-point values as they stand in memory (the machine's
  // order): a peer that takes big endian needs them turned.
  if (parameters.AcceptedSyntax(file.sopClass) == kExplicitBig) file.dataSet->SwapFloatValues();
  (void)ElementWriter::RewriteText(*file.dataSet, MakeTag(0x0010, 0x0010));
  (void)ElementWriter::RewriteText(*file.dataSet, MakeTag(0x0010, 0x0020));
  // The two text rewrites' results are ignored; only the store's outcome goes back.
  return association.Store(parameters, file.sopClass, file.instanceUid, *file.dataSet);
}

// Writes the not-sent paths back into the caller's buffer, never past the
// bytes its own paths took.
class FailedPathWriter {
 public:
  FailedPathWriter(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}
  void Add(const std::string& path) {
    // Once a path does not fit, full_ stays set and later, shorter paths are dropped too, so the
    // buffer holds the first failures in order. With capacity 10, "abc" takes 4 bytes, then
    // "defghij" would need 8 more, 12 > 10, so writing stops and Count stays 1.
    if (full_ || used_ + path.size() + 1 > capacity_) {
      full_ = true;
      return;
    }
    // The NUL goes with each path, keeping the caller's packed form.
    std::memcpy(buffer_ + used_, path.c_str(), path.size() + 1);
    used_ += path.size() + 1;
    ++count_;
  }
  std::int32_t Count() const { return count_; }

 private:
  char* buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  std::int32_t count_ = 0;
  bool full_ = false;
};

}  // namespace

bool IsFailureStatus(std::uint16_t status) {
  // Pending (FF00, FF01) and cancel (FE00) are not final. Any other status outside 0000 and Bxxx
  // fails: 0xB007 does not, 0xA700 does.
  if (status == 0x0000 || status == 0xFF00 || status == 0xFF01 || status == 0xFE00) return false;
  return (status & 0xF000) != 0xB000;
}

std::vector<std::string> ProposedSyntaxes(const std::string& fileSyntax, const std::vector<std::string>& exportList) {
  // For file syntax S and export list {kImplicitLittle, T}, the result is S, kImplicitLittle, T.
  // Duplicates are dropped, and the file's own syntax always comes first.
  if (IsNotNativeSyntax(fileSyntax)) return {fileSyntax};
  std::vector<std::string> syntaxes{fileSyntax};
  auto add = [&](const std::string& syntax) {
    if (std::find(syntaxes.begin(), syntaxes.end(), syntax) == syntaxes.end()) syntaxes.push_back(syntax);
  };
  add(kImplicitLittle);
  for (const auto& syntax : exportList) add(syntax);
  return syntaxes;
}

std::int32_t StorageSender::SendStopping(const NodeAddress& node, const std::vector<std::string>& paths,
                                         const std::vector<std::string>& syntaxes, ProgressFunction progress) {
  auto lock = CtnRuntime::Lock();
  UseCtnConfiguration();
  CtnNetwork network;
  std::uint32_t initialised = network.Initialize(NetworkTimeout::Service);
  // The raw CTN condition is returned, not a Result code.
  if (initialised != CtnCondition::DulNormal) return static_cast<std::int32_t>(initialised);
  AssociationParameters parameters;
  parameters.SetPeer(node, LocalHostName());

  FileCollector collector;
  for (const auto& path : paths) collector.Add(path);
  if (collector.Files().empty()) {
    // Empty folders: nothing was sent, which the caller must not take for
    // success.
    for (const auto& path : paths) {
      DiagnosticSink::Report(Format("Nie udało się otworzyć pliku %s.\n", path, 0), "sendImageSet");
    }
    return Result::SendFileNotOpened;
  }
  CtnAssociation association;
  std::string currentKey;
  std::int32_t counter = 0;
  // Counts the paths given, not the files found in folders, so counter can pass total.
  const auto total = static_cast<std::int32_t>(paths.size());
  for (const auto& path : collector.Files()) {
    ++counter;
    PreparedFile file = Prepare(path, syntaxes, "sendImageSet");
    // A file that cannot be prepared ends the run; files before it have already been stored.
    if (file.failure != 0) return file.failure;
    if (!EnsureAssociation(network, parameters, association, currentKey, file, node)) {
      return Result::SendAssociationFailed;
    }
    StoreOutcome outcome = StoreOneObject(association, parameters, file);
    if (outcome.condition != CtnCondition::SrvNormal) {
      ClearCtnConditions();
      // A class the association does not carry leaves it sound; after any
      // other failure the peer would not answer a release.
      association.End(outcome.condition == CtnCondition::ServiceNotInAssociation);
      return static_cast<std::int32_t>(outcome.condition);
    }
    // A peer failure status stops the run without ending the association.
    if (IsFailureStatus(outcome.status)) return Result::PeerFailureStatus;
    // The progress function's result is ignored, so it cannot cancel.
    if (progress != nullptr) progress(counter, total);
  }
  return Result::Ok;
}

std::int32_t StorageSender::SendCollecting(const NodeAddress& node, std::int32_t& count, char* paths,
                                           ProgressFunction progress, bool closeAfter) {
  auto lock = CtnRuntime::Lock();
  UseCtnConfiguration();
  auto& kept = LibraryState::Instance().Family<KeptAssociation>();
  // Initialised once and reused while the kept state lives; forget drops it, so a later call
  // initialises again.
  if (!kept.network.Exists()) {
    std::uint32_t initialised = kept.network.Initialize(NetworkTimeout::Service);
    if (initialised != CtnCondition::DulNormal) return static_cast<std::int32_t>(initialised);
  }
  kept.parameters.SetPeer(node, LocalHostName());

  // On entry count is the number of NUL-terminated paths packed one after another in paths:
  // "a\0bc\0" with count 2 gives capacity 5. A null paths leaves nothing to send and capacity 0.
  const std::int32_t total = count;
  std::vector<std::string> given;
  std::size_t capacity = 0;
  if (paths != nullptr) {
    const char* cursor = paths;
    for (std::int32_t i = 0; i < total; ++i) {
      given.emplace_back(cursor);
      capacity += given.back().size() + 1;
      cursor += given.back().size() + 1;
    }
  }
  FileCollector collector;
  for (const auto& path : given) collector.Add(path);
  // Every path was copied into given above, so writing failures over the buffer spoils nothing
  // still to be read.
  FailedPathWriter failed(paths, capacity);

  // Clears every part of the kept state, so the next call builds network and association anew.
  auto forget = [&](bool exchangeWorked) {
    kept.association.End(exchangeWorked);
    kept.key.clear();
    kept.parameters.ClearContexts();
    kept.network.Drop();
  };
  const auto& files = collector.Files();
  std::int32_t counter = 0;
  for (std::size_t index = 0; index < files.size(); ++index) {
    const auto& path = files[index];
    ++counter;
    // With no export list, a native file proposes its own syntax and Implicit VR Little Endian, a
    // compressed one its own, and a file without a meta syntax proposes an empty list.
    PreparedFile file = Prepare(path, {}, "sendImageSetA");
    if (file.failure != 0) {
      failed.Add(path);
      if (progress != nullptr) progress(counter, total);
      continue;
    }
    if (!EnsureAssociation(kept.network, kept.parameters, kept.association, kept.key, file, node)) {
      // This file and every one after it count as not sent.
      for (std::size_t rest = index; rest < files.size(); ++rest) failed.Add(files[rest]);
      count = failed.Count();
      forget(true);
      return Result::SendKeptAssociationFailed;
    }
    StoreOutcome outcome = StoreOneObject(kept.association, kept.parameters, file);
    if (outcome.condition != CtnCondition::SrvNormal) {
      ClearCtnConditions();
      for (std::size_t rest = index; rest < files.size(); ++rest) failed.Add(files[rest]);
      count = failed.Count();
      forget(outcome.condition == CtnCondition::ServiceNotInAssociation);
      // The condition comes back negated.
      return -static_cast<std::int32_t>(outcome.condition);
    }
    // A peer's failure status marks only this file; the run goes on over the same association.
    if (IsFailureStatus(outcome.status)) {
      failed.Add(path);
    } else {
      DiagnosticSink::Report(Format("Udało przesłać się poprawnie plik %s . Status = %x\n", path, outcome.condition),
                             "sendImageSetA");
    }
    if (progress != nullptr) progress(counter, total);
  }
  count = failed.Count();
  // Without closeAfter the association stays open, and a later call reuses it for files of the
  // same class and syntaxes.
  if (closeAfter) forget(true);
  return Result::Ok;
}

std::int32_t StorageSender::CloseKept() {
  auto lock = CtnRuntime::Lock();
  auto& kept = LibraryState::Instance().Family<KeptAssociation>();
  if (!kept.network.Exists()) return Result::NoKeptAssociation;
  // Releases rather than calling End, then drops the same state as forget.
  kept.association.Release();
  kept.key.clear();
  kept.parameters.ClearContexts();
  kept.network.Drop();
  return Result::AssociationClosed;
}

}  // namespace dicomcore
