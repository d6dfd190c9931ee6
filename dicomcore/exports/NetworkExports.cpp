/*
 * Exports the DICOM network services: verification, sending files, queries at patient, study,
 * series and image level with reading of their results, and moves of studies, series and images.
 * Every request builds its peer through Node, which refuses work until the CTN runtime has started
 * and checks host, port and titles, throwing DicomCoreError with the caller's chosen code. A query
 * stores its results in QueryService, and the Get functions read them back later by index, so a
 * query of a level has to run before its results are read. Moves run on a thread when no callback
 * is given.
 */
#include <dicomcore/NetworkExports.h>
#include <dicomcore/ResultCodes.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "CtnRuntime.h"
#include "ExportGuard.h"
#include "LibraryState.h"
#include "NodeAddress.h"
#include "QueryService.h"
#include "RetrieveService.h"
#include "StorageSender.h"
#include "Verification.h"

using namespace dicomcore;

namespace {

// The node of a request, refused with `code` when it does not fit; CTN must
// have started.
NodeAddress Node(const char* host, const char* port, const char* callingAE, const char* calledAE, int code,
                 bool numericPort = true) {
  // Checked before the address, so an unstarted runtime is reported with the caller's code
  // whatever the arguments are.
  if (!LibraryState::Instance().Family<CtnRuntime>().Started()) throw DicomCoreError(code, "CTN did not start");
  // numericPort is false only for the two echo calls; every other request keeps the default.
  NodeAddress node = NodeAddress::Checked(host, port, callingAE, calledAE, code, numericPort);
  return node;
}

// A null pointer becomes an empty string, so an absent key or title is treated as an empty one.
std::string Text(const char* value) { return value == nullptr ? std::string() : std::string(value); }

// A key of a query, refused when wider than its field.
void SetKey(QueryRecord& keys, std::size_t field, const char* value) {
  std::string text = Text(value);
  // Widths depend on level and field; a value exactly as long as the field is accepted, and one
  // character more is refused with QueryFailed.
  if (text.size() > FieldWidth(keys.level, field)) throw DicomCoreError(Result::QueryFailed, "key too long");
  keys.fields[field] = text;
}

std::vector<std::string> SplitPaths(std::int32_t count, const char* paths) {
  std::vector<std::string> list;
  const char* cursor = paths;
  // paths holds strings back to back, each ending in a NUL, and the cursor skips each string and
  // its terminator. E.g. a, NUL, b, c, NUL with count 2 gives "a" and "bc". A null block gives an
  // empty list.
  for (std::int32_t i = 0; cursor != nullptr && i < count; ++i) {
    list.emplace_back(cursor);
    cursor += list.back().size() + 1;
  }
  return list;
}

void CopyOut(char* out, const std::string& value) {
  // Copies the text and its terminator, size plus one bytes, so the buffer must hold that much; a
  // null buffer is skipped.
  if (out != nullptr) std::memcpy(out, value.c_str(), value.size() + 1);
}

std::int32_t StudyQueryWith(const char* host, const char* port, const char* callingAE, const char* calledAE,
                            const char* patientID, const char* patientName, const char* studyDate,
                            const char* modality, const char* sex, const char* studyDescription,
                            const char* accessionNumber, std::int32_t model) {
  // This helper has no Guard of its own; StudyQuery and StudyQueryAcc each call it inside theirs.
  NodeAddress node = Node(host, port, callingAE, calledAE, Result::QueryFailed);
  QueryRecord keys(QueryLevel::Study);
  SetKey(keys, StudyField::PatientID, patientID);
  SetKey(keys, StudyField::PatientName, patientName);
  SetKey(keys, StudyField::StudyDate, studyDate);
  SetKey(keys, StudyField::Modality, modality);
  SetKey(keys, StudyField::Sex, sex);
  SetKey(keys, StudyField::StudyDescription, studyDescription);
  // StudyQuery passes null here, which Text turns into an empty accession key.
  SetKey(keys, StudyField::AccessionNumber, accessionNumber);
  return QueryService::Query(node, keys, model);
}

// A query with one key, below the study level.
std::int32_t QueryBelowStudy(const char* host, const char* port, const char* callingAE, const char* calledAE,
                             QueryLevel level, std::size_t field, const char* uid, std::int32_t model) {
  return Guard(Result::QueryFailed, [&] {
    // The node is checked before any key, so a runtime or address problem wins over a key that is
    // too long.
    NodeAddress node = Node(host, port, callingAE, calledAE, Result::QueryFailed);
    QueryRecord keys(level);
    SetKey(keys, field, uid);
    return QueryService::Query(node, keys, model);
  });
}

// Copies the fields of result `i` of a level into the caller's buffers, in
// the order given; `blank`, when there is one, receives an empty text.
std::int32_t CopyResult(QueryLevel level, std::int32_t i,
                        std::initializer_list<std::pair<char*, std::size_t>> outs, char* blank = nullptr) {
  return Guard(Result::NoQueryOfLevel, [&] {
    auto found = QueryService::LookupResult(level, i);
    // When no record is found the lookup's own code is returned and no buffer is touched.
    if (found.record == nullptr) return found.code;
    for (const auto& [out, field] : outs) CopyOut(out, found.record->fields[field]);
    // blank gets a lone terminator, which makes it an empty string when a buffer is given.
    CopyOut(blank, "");
    return found.code;
  });
}

MoveJob Job(MoveLevel level, const char* host, const char* port, const char* callingAE, const char* calledAE,
            const char* destinationAE, const char* uid, std::int32_t model, int code) {
  // The node is checked first, so a runtime or address problem is reported before the length
  // limits.
  MoveJob job{Node(host, port, callingAE, calledAE, code), Text(destinationAE), Text(uid), model, level};
  // Destination titles up to 16 characters and UIDs up to 64 are accepted; longer ones are refused
  // with the caller's code.
  if (job.destinationAe.size() > 16 || job.uid.size() > 64) throw DicomCoreError(code, "argument too long");
  return job;
}

std::int32_t Move(MoveLevel level, const char* host, const char* port, const char* callingAE, const char* calledAE,
                  const char* destinationAE, const char* uid, DicomCoreMoveResponse callback, std::int32_t model) {
  // Without a callback the Guard code is Ok, matching the Ok that the thread branch returns.
  return Guard(callback == nullptr ? Result::Ok : Result::MoveAssociationFailed, [&] {
    if (callback == nullptr) {
      // The thread variants report nothing, not even arguments refused.
      try {
        // Code 0 is passed for refusals because the catch below discards them anyway.
        RetrieveService::MoveOnThread(Job(level, host, port, callingAE, calledAE, destinationAE, uid, model, 0));
      } catch (const DicomCoreError&) {
      }
      return Result::Ok;
    }
    // With a callback the move runs within this call and its result is returned; refusals carry
    // MoveAssociationFailed.
    return RetrieveService::MoveNow(
        Job(level, host, port, callingAE, calledAE, destinationAE, uid, model, Result::MoveAssociationFailed),
        callback);
  });
}

}  // namespace

// ---- Verification ----------------------------------------------------------

DICOMCORE_EXPORT std::int32_t CEcho(const char* host, const char* port, const char* callingAE, const char* calledAE,
                                    const char* role) {
  return Guard(Result::EchoNetworkFailed, [&] {
    // Only the echo calls pass false for numericPort; a null role reaches Echo as an empty text.
    return Verification::Echo(Node(host, port, callingAE, calledAE, Result::EchoNetworkFailed, false), Text(role));
  });
}

DICOMCORE_EXPORT std::int32_t CEcho1(const char* host, const char* port, const char* callingAE,
                                     const char* calledAE) {
  return Guard(Result::EchoNetworkFailed, [&] {
    // Behaves as CEcho with an empty role.
    return Verification::Echo(Node(host, port, callingAE, calledAE, Result::EchoNetworkFailed, false), "");
  });
}

// The same function under its second name.
DICOMCORE_EXPORT std::int32_t CEchoNew(const char* host, const char* port, const char* callingAE,
                                       const char* calledAE) __attribute__((alias("CEcho1")));

// ---- Storage ----------------------------------------------------------------

DICOMCORE_EXPORT std::int32_t SendFile1(const char* host, const char* port, const char* callingAE,
                                        const char* calledAE, const char* path) {
  return Guard(Result::SendPortNotNumeric, [&] {
    // A null path is refused before the node is checked, so it reports SendBadArguments even when
    // the runtime has not started.
    if (path == nullptr) return Result::SendBadArguments;
    // Sends one file with three transfer syntax UIDs offered and no progress callback.
    return StorageSender::SendStopping(Node(host, port, callingAE, calledAE, Result::SendPortNotNumeric),
                                       {Text(path)},
                                       {"1.2.840.10008.1.2", "1.2.840.10008.1.2.1", "1.2.840.10008.1.2.2"}, nullptr);
  });
}

DICOMCORE_EXPORT std::int32_t SendSeries(const char* host, const char* port, const char* callingAE,
                                         const char* calledAE, std::int32_t count, const char* paths,
                                         DicomCoreProgress progress) {
  return Guard(Result::SendPortNotNumeric, [&] {
    // Only the low 16 bits of the count are read. No paths to send is a
    // failure, not a series sent.
    const std::int16_t given = static_cast<std::int16_t>(count & 0xFFFF);
    // E.g. a count of 0x10002 is read as 2, while 0x8000 becomes -32768 and is refused like 0.
    if (paths == nullptr || given <= 0) return Result::SendBadArguments;
    // An empty transfer syntax list is passed here, where SendFile1 names three.
    return StorageSender::SendStopping(Node(host, port, callingAE, calledAE, Result::SendPortNotNumeric),
                                       SplitPaths(given, paths), {}, progress);
  });
}

DICOMCORE_EXPORT std::int32_t SendSeriesA(const char* host, const char* port, const char* callingAE,
                                          const char* calledAE, std::int32_t* count, char* paths,
                                          DicomCoreProgress progress, std::int32_t closeAfter) {
  return Guard(Result::SendPortNotNumeric, [&] {
    // count is read through the pointer, so a null one is refused before the node is built, with
    // the same code as a bad port.
    if (count == nullptr) throw DicomCoreError(Result::SendPortNotNumeric, "no count");
    // The caller's raw path block goes through with the count as read; any nonzero closeAfter
    // becomes true.
    return StorageSender::SendCollecting(Node(host, port, callingAE, calledAE, Result::SendPortNotNumeric), *count,
                                         paths, progress, closeAfter != 0);
  });
}

DICOMCORE_EXPORT std::int32_t CloseAssociation() {
  return Guard(Result::NoKeptAssociation, [&] { return StorageSender::CloseKept(); });
}

// ---- Query and result lists ------------------------------------------------

DICOMCORE_EXPORT std::int32_t PatientQuery(const char* host, const char* port, const char* callingAE,
                                           const char* calledAE, const char* patientID, const char* patientName,
                                           const char* spare, std::int32_t model) {
  (void)spare;
  // The spare argument is discarded; only the ID and name keys are set at patient level.
  return Guard(Result::QueryFailed, [&] {
    NodeAddress node = Node(host, port, callingAE, calledAE, Result::QueryFailed);
    QueryRecord keys(QueryLevel::Patient);
    SetKey(keys, PatientField::PatientID, patientID);
    SetKey(keys, PatientField::PatientName, patientName);
    return QueryService::Query(node, keys, model);
  });
}

DICOMCORE_EXPORT std::int32_t StudyQuery(const char* host, const char* port, const char* callingAE,
                                         const char* calledAE, const char* patientID, const char* patientName,
                                         const char* studyDate, const char* modality, const char* sex,
                                         const char* studyDescription, std::int32_t model) {
  return Guard(Result::QueryFailed, [&] {
    // Passes null for the accession number, so the study query carries it as an empty key.
    return StudyQueryWith(host, port, callingAE, calledAE, patientID, patientName, studyDate, modality, sex,
                          studyDescription, nullptr, model);
  });
}

DICOMCORE_EXPORT std::int32_t StudyQueryAcc(const char* host, const char* port, const char* callingAE,
                                            const char* calledAE, const char* patientID, const char* patientName,
                                            const char* studyDate, const char* modality, const char* sex,
                                            const char* studyDescription, const char* accessionNumber,
                                            std::int32_t model) {
  return Guard(Result::QueryFailed, [&] {
    return StudyQueryWith(host, port, callingAE, calledAE, patientID, patientName, studyDate, modality, sex,
                          studyDescription, accessionNumber, model);
  });
}

DICOMCORE_EXPORT std::int32_t SeriesQuery(const char* host, const char* port, const char* callingAE,
                                          const char* calledAE, const char* studyUID, std::int32_t model) {
  // Series queries carry only the study UID as a key.
  return QueryBelowStudy(host, port, callingAE, calledAE, QueryLevel::Series, SeriesField::StudyInstanceUID, studyUID,
                         model);
}

DICOMCORE_EXPORT std::int32_t ImagesQuery(const char* host, const char* port, const char* callingAE,
                                          const char* calledAE, const char* seriesUID, std::int32_t model) {
  // Image queries carry only the series UID as a key.
  return QueryBelowStudy(host, port, callingAE, calledAE, QueryLevel::Image, ImageField::SeriesInstanceUID, seriesUID,
                         model);
}

DICOMCORE_EXPORT std::int32_t GetPatient(std::int32_t i, char* patientName, char* patientID) {
  // Buffers are filled in the order listed: name, then ID.
  return CopyResult(QueryLevel::Patient, i,
                    {{patientName, PatientField::PatientName}, {patientID, PatientField::PatientID}});
}

DICOMCORE_EXPORT std::int32_t GetStudy(std::int32_t i, char* patientName, char* patientID, char* studyID,
                                       char* studyDate, char* studyDescription, char* sex, char* modality,
                                       char* studyInstanceUID) {
  return Guard(Result::NoQueryOfLevel, [&] {
    auto found = QueryService::LookupResult(QueryLevel::Study, i);
    if (found.record == nullptr) return found.code;
    const auto& fields = found.record->fields;
    // The name is copied only into a buffer whose preset text shows it is
    // wide enough.
    if (patientName != nullptr && std::strlen(patientName) > fields[StudyField::PatientName].size()) {
      // E.g. a buffer preset with ten characters takes a name of up to nine; a longer name leaves
      // the buffer as it was.
      CopyOut(patientName, fields[StudyField::PatientName]);
    }
    // The other fields are copied whatever their length.
    CopyOut(patientID, fields[StudyField::PatientID]);
    CopyOut(studyID, fields[StudyField::StudyID]);
    CopyOut(studyDate, fields[StudyField::StudyDate]);
    CopyOut(studyDescription, fields[StudyField::StudyDescription]);
    CopyOut(sex, fields[StudyField::Sex]);
    CopyOut(modality, fields[StudyField::Modality]);
    CopyOut(studyInstanceUID, fields[StudyField::StudyInstanceUID]);
    return found.code;
  });
}

DICOMCORE_EXPORT std::int32_t GetStudyElement(std::int32_t i, std::int32_t group, std::int32_t element, char* out) {
  return Guard(Result::NoQueryOfLevel, [&] {
    auto found = QueryService::LookupResult(QueryLevel::Study, i);
    if (found.record == nullptr) return found.code;
    // Only the low 16 bits of group and element count, e.g. group 0x0010 and element 0x0020 give
    // tag 0x00100020.
    const std::uint32_t tag = (static_cast<std::uint32_t>(group & 0xFFFF) << 16) | (element & 0xFFFF);
    // Every matching entry of the response table is copied, so with two matches the caller sees
    // the later one; no match leaves out untouched.
    for (const auto& attribute : ResponseTable(QueryLevel::Study)) {
      const std::uint32_t candidate = (static_cast<std::uint32_t>(attribute.group) << 16) | attribute.element;
      // Study Description is not handed out by tag.
      if (candidate == tag && attribute.field != StudyField::StudyDescription) {
        CopyOut(out, found.record->fields[attribute.field]);
      }
    }
    // Ok is returned whether or not a tag matched, not the lookup's code.
    return Result::Ok;
  });
}

DICOMCORE_EXPORT std::int32_t GetSeries(std::int32_t i, char* seriesInstanceUID, char* seriesNumber,
                                        char* seriesDate, char* seriesDescription, char* modality, char* spare) {
  // spare is passed as the blank buffer and receives an empty string.
  return CopyResult(QueryLevel::Series, i,
                    {{seriesInstanceUID, SeriesField::SeriesInstanceUID},
                     {seriesNumber, SeriesField::SeriesNumber},
                     {seriesDate, SeriesField::SeriesDate},
                     {seriesDescription, SeriesField::SeriesDescription},
                     {modality, SeriesField::Modality}},
                    spare);
}

DICOMCORE_EXPORT std::int32_t GetImages(std::int32_t i, char* sopInstanceUID, char* instanceNumber,
                                        char* contentDate, char* echoNumbers, char* numberOfFrames) {
  // No blank buffer here; five fields are copied.
  return CopyResult(QueryLevel::Image, i,
                    {{sopInstanceUID, ImageField::SOPInstanceUID},
                     {instanceNumber, ImageField::InstanceNumber},
                     {contentDate, ImageField::ContentDate},
                     {echoNumbers, ImageField::EchoNumbers},
                     {numberOfFrames, ImageField::NumberOfFrames}});
}

// ---- Retrieve ---------------------------------------------------------------

DICOMCORE_EXPORT std::int32_t QueryMoveStudy(const char* host, const char* port, const char* callingAE,
                                             const char* calledAE, const char* destinationAE, const char* studyUID,
                                             std::int32_t model) {
  // All six move exports call Move; those without Callback pass null, so they run on a thread and
  // return Ok.
  return Move(MoveLevel::Study, host, port, callingAE, calledAE, destinationAE, studyUID, nullptr, model);
}

DICOMCORE_EXPORT std::int32_t QueryMoveStudyCallback(const char* host, const char* port, const char* callingAE,
                                                     const char* calledAE, const char* destinationAE,
                                                     const char* studyUID, DicomCoreMoveResponse callback,
                                                     std::int32_t model) {
  // Passing a callback makes the move run within this call and report through it.
  return Move(MoveLevel::Study, host, port, callingAE, calledAE, destinationAE, studyUID, callback, model);
}

DICOMCORE_EXPORT std::int32_t QueryMoveSeries(const char* host, const char* port, const char* callingAE,
                                              const char* calledAE, const char* destinationAE,
                                              const char* seriesUID, std::int32_t model) {
  return Move(MoveLevel::Series, host, port, callingAE, calledAE, destinationAE, seriesUID, nullptr, model);
}

DICOMCORE_EXPORT std::int32_t QueryMoveSeriesCallback(const char* host, const char* port, const char* callingAE,
                                                      const char* calledAE, const char* destinationAE,
                                                      const char* seriesUID, DicomCoreMoveResponse callback,
                                                      std::int32_t model) {
  return Move(MoveLevel::Series, host, port, callingAE, calledAE, destinationAE, seriesUID, callback, model);
}

DICOMCORE_EXPORT std::int32_t QueryMoveImages(const char* host, const char* port, const char* callingAE,
                                              const char* calledAE, const char* destinationAE,
                                              const char* sopInstanceUID, std::int32_t model) {
  return Move(MoveLevel::Image, host, port, callingAE, calledAE, destinationAE, sopInstanceUID, nullptr, model);
}

DICOMCORE_EXPORT std::int32_t QueryMoveImagesCallback(const char* host, const char* port, const char* callingAE,
                                                      const char* calledAE, const char* destinationAE,
                                                      const char* sopInstanceUID, DicomCoreMoveResponse callback,
                                                      std::int32_t model) {
  return Move(MoveLevel::Image, host, port, callingAE, calledAE, destinationAE, sopInstanceUID, callback, model);
}
