/*
 * Reads a DICOMDIR file into the patient list as a list of study entries. The file is parsed into
 * an element list, and WalkOrder puts its elements in record order. Take then hands each element
 * to the reader for the current record type. That type, with the entry, series and image numbers,
 * lives in a State made for each reading and dropped after it. Record-type elements move that
 * state on, and file-id elements at study and series level walk another DICOMDIR with the same
 * state. ResolveImageFiles then sets each image's path and status, and the list is replaced only
 * after a reading that did not fail.
 */
#include "modDICOMDIR_READ.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <new>
#include <set>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

#include <platform/MediumPathResolver.h>
#include <platform/Paths.h>
#include <platform/RuntimeFailure.h>
#include <platform/Text.h>

#include "DICOM.h"
#include "DicomTextCoding.h"
#include "DicomdirCodes.h"
#include "DicomdirParser.h"
#include "SystemMessage.h"

namespace viewer {

namespace {

// Two-letter codes packed end to end; IsKnownVR gives the position of the pair that matches.
constexpr std::string_view kKnownVRs = "AEASATCSDADSDTFLFDISLOLTOBOWPNSHSLSQSSSTTMUIULUNUSUT";
constexpr const char* kRoot = "ROOT";
constexpr const char* kPatient = "PATIENT";
constexpr const char* kStudy = "STUDY";
constexpr const char* kSeries = "SERIES";
constexpr const char* kImage = "IMAGE";
// A record of a type the viewer does not show (SR, KO, PR, private...): its
// attributes are skipped and the next known record takes up the walk.
constexpr const char* kSkipped = "";

// Only the space character is trimmed; tabs and other padding stay.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Spaces at both ends go, and so does the NUL that pads a UID to even length:
// kept, it would make the same UID from a file header compare unequal.
std::string Trimmed(const DirElement& element, const DicomTextCoding& coding) {
  // A missing value, or one over 32767 bytes, reads as empty.
  if (!element.HasValue || element.Value.size() > 32767) return {};
  std::string_view value = TrimSpaces(element.Value);
  while (!value.empty() && (value.back() == '\0' || value.back() == ' ')) value.remove_suffix(1);
  return coding.Decode(value);
}

// Folds ASCII letters only; bytes outside a-z compare as they are.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

// The elements in the order the walk takes them. When the file's directory
// records are items of the Directory Record Sequence, each record's own
// elements come in the order of the record links if those hold together and
// reach every record in use, else in stored order, with the record's type
// first; records marked not in use (deleted by an update) are left out, and
// elements inside nested sequences of a record (icons, references) are not
// the record's. A file without such records is walked element by element as
// stored.
std::vector<const DirElement*> WalkOrder(const DirElementList& list) {
  const auto& all = list.Elements;
  const auto n = static_cast<int32_t>(all.size());
  // Holds the index of the record an element opens, or -1. An element finds its record through its
  // Parent's entry here, so only direct children of a record item are collected.
  std::vector<int32_t> recordOf(all.size(), -1);
  struct Record {
    int32_t item;
    uint32_t next = 0;
    uint32_t lower = 0;
    std::vector<const DirElement*> elements;
    bool inactive = false;
  };
  std::vector<Record> records;
  uint32_t first = 0;
  for (int32_t i = 0; i < n; ++i) {
    const DirElement& e = all[static_cast<std::size_t>(i)];
    if (e.Parent < 0) {
      // Of the top-level elements, only the offset of the first root record is kept; 0 means there
      // is none.
      if (e.Is(0x0004, 0x1200)) first = DicomdirParser::ValueUL(list, e);
      continue;
    }
    const DirElement& parent = all[static_cast<std::size_t>(e.Parent)];
    // An item directly under the top-level Directory Record Sequence opens a record.
    if (e.Is(0xFFFE, 0xE000) && parent.Is(0x0004, 0x1220) && parent.Parent < 0) {
      recordOf[static_cast<std::size_t>(i)] = static_cast<int32_t>(records.size());
      records.push_back(Record{i, 0, 0, {}});
      continue;
    }
    const int32_t r = recordOf[static_cast<std::size_t>(e.Parent)];
    // A parent that opens no record is an item of a nested sequence, so its elements are left out.
    if (r < 0) continue;
    Record& record = records[static_cast<std::size_t>(r)];
    if (e.Is(0x0004, 0x1400)) record.next = DicomdirParser::ValueUL(list, e);
    if (e.Is(0x0004, 0x1420)) record.lower = DicomdirParser::ValueUL(list, e);
    // Only an exact two-byte value of zeros marks a record as not in use; any other value or
    // length leaves it in use.
    if (e.Is(0x0004, 0x1410) && e.HasValue && e.Value.size() == 2) record.inactive = e.Value == std::string_view("\0\0", 2);
    if (e.Is(0x0004, 0x1430)) {
      // The record type goes to the front, so Take learns the record's type before its attributes.
      record.elements.insert(record.elements.begin(), &e);
    } else {
      record.elements.push_back(&e);
    }
  }

  std::vector<const DirElement*> order;
  if (records.empty()) {
    order.reserve(all.size());
    for (const auto& e : all) order.push_back(&e);
    return order;
  }

  // Follow the links: each record, then its lower level, then its next sibling.
  std::vector<int32_t> linked;
  // A first offset of 0 means there are no links to follow, and stored order is used.
  if (first != 0) {
    std::unordered_map<uint64_t, int32_t> byOffset;
    byOffset.reserve(records.size());
    for (std::size_t r = 0; r < records.size(); ++r) {
      // Records are found by the Offset the parser noted for their item; when an offset repeats,
      // the first record keeps it.
      byOffset.emplace(all[static_cast<std::size_t>(records[r].item)].Offset, static_cast<int32_t>(r));
    }
    std::vector<bool> seen(records.size(), false);
    // The walk is depth first: each record's next sibling is stacked, and its lower level is
    // followed at once. Example: root A with lower A1 and next B gives A, A1, then B.
    std::vector<uint32_t> pending{first};
    bool complete = true;
    while (complete && !pending.empty()) {
      uint32_t offset = pending.back();
      pending.pop_back();
      while (offset != 0) {
        const auto found = byOffset.find(offset);
        // One bad link discards the whole link order, not just its branch.
        if (found == byOffset.end() || seen[static_cast<std::size_t>(found->second)]) {
          complete = false;  // a link to nowhere or a loop: the links are not to be trusted
          break;
        }
        seen[static_cast<std::size_t>(found->second)] = true;
        linked.push_back(found->second);
        const Record& record = records[static_cast<std::size_t>(found->second)];
        if (record.next != 0) pending.push_back(record.next);
        offset = record.lower;
      }
    }
    // Unreached records that are not in use do not count against the links.
    for (std::size_t r = 0; complete && r < records.size(); ++r) {
      if (!seen[r] && !records[r].inactive) complete = false;  // a record in use the links miss
    }
    if (!complete) linked.clear();
  }
  // Falls back to stored order when the links were absent or not complete.
  if (linked.empty()) {
    linked.resize(records.size());
    for (std::size_t r = 0; r < records.size(); ++r) linked[r] = static_cast<int32_t>(r);
  }
  for (int32_t r : linked) {
    const Record& record = records[static_cast<std::size_t>(r)];
    // Records not in use are dropped in either order.
    if (!record.inactive) order.insert(order.end(), record.elements.begin(), record.elements.end());
  }
  return order;
}

}  // namespace

// Reading state shared by the outer walk and every nested walk. The numbers are 1-based, and 0
// means none has been taken yet. entry, series and image cache the nodes for those numbers and are
// set back to none whenever a number changes.
struct modDICOMDIR_READ::State {
  std::string type = kRoot;
  int32_t entryNo = 0;
  int32_t seriesNo = 0;
  int32_t imageNo = 0;
  // One entry exists from the start, so records before any patient record have a place; the first
  // PATIENT record reuses it.
  std::vector<std::shared_ptr<clstDICOMStudy>> entries{std::make_shared<clstDICOMStudy>()};
  std::shared_ptr<clstDICOMStudy> entry;
  std::shared_ptr<clstDICOMSeries> series;
  std::shared_ptr<clsImageRecord> image;
  std::string kind;
  DicomTextCoding fileCoding;  // of the file being walked
  DicomTextCoding coding;      // of the record being taken
  std::unique_ptr<platform::MediumPathResolver> resolver;
  std::set<std::filesystem::path> read;  // every file taken in by this reading

  // The records that take attributes, read as the clamped reads of the model
  // would read them (a nested file may have moved the numbers on).
  clstDICOMStudy& Entry() {
    if (!entry) {
      // An entry number below 1 is read as the first entry.
      if (entryNo < 1) entryNo = 1;
      entry = entries[static_cast<std::size_t>(entryNo - 1)];
    }
    return *entry;
  }
  clstDICOMSeries& CurrentSeries() {
    // The clamped read gives a series even when seriesNo is 0.
    if (!series) series = Entry().SeriesRecord(seriesNo);
    return *series;
  }
  clsImageRecord& CurrentImage() {
    if (!image) image = CurrentSeries().ImageRecord(imageNo);
    return *image;
  }
};

modDICOMDIR_READ::modDICOMDIR_READ() = default;
modDICOMDIR_READ::~modDICOMDIR_READ() = default;

// Steps by two so a match cannot straddle two codes. With "AEAS" stored, "EA" is not found, while
// "AS" matches at index 2 and gives 1. Any length other than 2 gives -1.
int modDICOMDIR_READ::IsKnownVR(std::string_view vr) {
  if (vr.size() != 2) return -1;
  for (std::size_t i = 0; i + 1 < kKnownVRs.size(); i += 2) {
    if (kKnownVRs[i] == vr[0] && kKnownVRs[i + 1] == vr[1]) return static_cast<int>(i / 2);
  }
  return -1;
}

std::string modDICOMDIR_READ::ElementText(const DirElement& element) {
  if (!element.HasValue || element.Value.size() > 32767) return {};
  // Always decoded as Cp1250, not with the file's or the record's character set; nested file ids
  // are read this way.
  return platform::ToUtf8(element.Value, platform::Charset::Cp1250);
}

int modDICOMDIR_READ::ParseIfExists(const std::string& path, const std::string& kind) {
  std::error_code ec;
  // A directory or a missing path gives kNoFile without parsing.
  if (!std::filesystem::is_regular_file(platform::ToSlashes(path), ec)) return DicomdirCode::kNoFile;
  return ParseDICOMFile(path, kind);
}

int modDICOMDIR_READ::ParseDICOMFile(const std::string& path, const std::string& kind) {
  const std::filesystem::path file = platform::ToSlashes(path);
  std::error_code ec;
  // Checked again because callers may come straight here.
  if (!std::filesystem::is_regular_file(file, ec)) return DicomdirCode::kNoFile;
  auto bytes = std::make_shared<std::string>();
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Path/File access error");
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size < 0) throw std::runtime_error("Path/File access error");
    bytes->resize(static_cast<std::size_t>(size));
    in.seekg(0);
    // The whole file is read into one shared buffer, which the parser takes over.
    in.read(bytes->data(), size);
    // A short read is treated as a device error.
    if (in.gcount() != size) throw std::runtime_error("Device I/O error");
    // The parser's code is passed back, and its elements land in parsed_.
    return DicomdirParser::Parse(std::move(bytes), kind, parsed_);
  } catch (const std::bad_alloc&) {
    ShowSystemMessage("Out of memory at iErr = 1");
  } catch (const std::exception& e) {
    ShowSystemMessage(std::string(e.what()) + " at iErr = 1");
  }
  return DicomdirCode::kReadFailure;
}

int modDICOMDIR_READ::ReadDICOMDIR(const std::string& path, const std::string& kind, int listNo) {
  // Only list 0, the selected-patients list, is served.
  if (listNo != 0) return DicomdirCode::kFailed;
  return ReadDICOMDIR(path, kind, DICOM::SelectedPatients());
}

int modDICOMDIR_READ::ReadDICOMDIR(const std::string& path, const std::string& kind, clsDICOMPatients& list) {
  // Each reading starts with no parsed elements and a fresh state.
  parsed_ = DirElementList{};
  state_ = std::make_unique<State>();
  state_->kind = kind;
  std::string file = platform::ToSlashes(path);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    // Discs mounted on Linux often show lower-case names.
    if (auto found = platform::LookupPathIgnoringCase(file)) file = found->string();
  }
  if (ParseIfExists(file, kind) != DicomdirCode::kOk) {
    state_.reset();
    return DicomdirCode::kFailed;
  }
  try {
    // The canonical path roots the resolver for relative file ids and enters the read set, so a
    // nested reference back to this file is refused.
    const std::filesystem::path canonical = std::filesystem::canonical(file);
    state_->resolver = std::make_unique<platform::MediumPathResolver>(canonical.parent_path());
    state_->read.insert(canonical);
    // A copy, because nested readings overwrite parsed_ while this walk goes on.
    const DirElementList own = parsed_;
    // The outer walk accepts all five record types.
    Walk(own, 0, {kRoot, kPatient, kStudy, kSeries, kImage});
    ResolveImageFiles();
  } catch (const std::exception&) {
    // Any exception drops the state and leaves the list as it was.
    state_.reset();
    return DicomdirCode::kFailed;
  }

  const auto& built = state_->entries;
  // With more than 32767 entries, the list stays as it was, yet kOk is still returned.
  if (built.size() > 32767) {
    // Entry numbers are 16-bit all through the viewer.
    ShowSystemMessage("Overflow");
  } else {
    // Only at this point is the old list replaced.
    list.Clear();
    for (const auto& entry : built) list.InsertPATDAT(entry);
  }
  state_.reset();
  return DicomdirCode::kOk;
}

void modDICOMDIR_READ::Walk(const DirElementList& list, int depth, const std::vector<std::string>& states) {
  State& s = *state_;
  // Nested walks share the State, so the outer codings are saved here and restored at the end.
  const DicomTextCoding outerFile = s.fileCoding;
  const DicomTextCoding outerRecord = s.coding;
  s.fileCoding = DicomTextCoding();
  for (const auto& element : list.Elements) {
    // Only top-level character-set elements set the file's coding; the last one wins, and none
    // leaves the default.
    if (element.Parent < 0 && element.Is(0x0008, 0x0005)) s.fileCoding = DicomTextCoding(element.Value);
  }
  s.coding = s.fileCoding;
  for (const DirElement* element : WalkOrder(list)) Take(list, *element, depth, states);
  s.fileCoding = outerFile;
  s.coding = outerRecord;
}

void modDICOMDIR_READ::Take(const DirElementList&, const DirElement& element, int depth,
                            const std::vector<std::string>& states) {
  State& s = *state_;
  // A new record starts with the file's coding until its own character-set element says otherwise.
  if (element.Is(0x0004, 0x1430)) {
    s.coding = s.fileCoding;
  } else if (element.Is(0x0008, 0x0005)) {
    // A record's own character set applies to the elements after it and is not passed on to the
    // readers.
    s.coding = DicomTextCoding(element.HasValue ? element.Value : std::string_view());
    return;
  }
  // While skipping, only the next record type can end the skip.
  if (s.type == kSkipped) {
    if (element.Is(0x0004, 0x1430)) ReadRecordType(element);
    return;
  }
  // The outer walk compares without regard to case, nested walks exactly;
  // the types this reader sets are upper case either way.
  const auto allowed = std::find_if(states.begin(), states.end(),
                                    [&](const std::string& known) { return EqualsNoCase(known, s.type); });
  // A type this walk does not accept stops all taking for the rest of the walk, record types
  // included. ReadNestedDir puts the type back afterwards.
  if (allowed == states.end()) return;
  if (s.type == kRoot) {
    ReadRootRecord(element);
  } else if (s.type == kPatient) {
    ReadPatientRecord(element);
  } else if (s.type == kStudy) {
    ReadStudyRecord(element, depth);
  } else if (s.type == kSeries) {
    ReadSeriesRecord(element, depth);
  } else if (s.type == kImage) {
    ReadImageRecord(element);
  }
}

void modDICOMDIR_READ::ReadRecordType(const DirElement& element) {
  State& s = *state_;
  // The type is compared exactly after trimming, so a type not written in upper case is skipped.
  const std::string type = Trimmed(element, DicomTextCoding());
  if (type == kPatient) {
    ++s.entryNo;
    // Example: the first PATIENT raises entryNo from 0 to 1 and reuses the entry made at the
    // start; the second PATIENT adds a new entry.
    if (static_cast<std::size_t>(s.entryNo) > s.entries.size()) {
      s.entries.push_back(std::make_shared<clstDICOMStudy>());
    }
    s.entry = s.entries[static_cast<std::size_t>(s.entryNo - 1)];
    s.seriesNo = 0;
    s.imageNo = 0;
    s.series = nullptr;
    s.image = nullptr;
  } else if (type == kStudy || type == kSeries || type == kImage) {
    // Records before any patient record belong to the entry made at the start.
    if (s.entryNo == 0) {
      s.entryNo = 1;
      s.entry = s.entries.front();
    }
    // A STUDY record moves no number, so all studies under one patient fill the same entry's study
    // record.
    if (type == kSeries) {
      s.seriesNo = s.Entry().AddSeriesRecord();
      s.series = s.Entry().SeriesRecord(s.seriesNo);
      s.imageNo = 0;
      s.image = nullptr;
    } else if (type == kImage) {
      // The series is read by the clamped read before seriesNo is lifted to 1. An IMAGE before any
      // SERIES therefore goes to whatever series the clamped read of 0 gives.
      s.series = s.Entry().SeriesRecord(s.seriesNo);
      if (s.seriesNo < 1) s.seriesNo = 1;
      s.imageNo = s.series->AddImageRecord();
      s.image = s.series->ImageRecord(s.imageNo);
    }
  } else {
    // An unknown type is not stored; s.type holds only the skip marker.
    s.type = kSkipped;
    return;
  }
  s.type = type;
}

void modDICOMDIR_READ::ReadRootRecord(const DirElement& element) {
  if (element.Is(0x0004, 0x1430)) {
    ReadRecordType(element);
  } else if (element.Is(0x0004, 0x1500)) {
    // A file id at root level is reported and not followed.
    ShowSystemMessage(" Zdalny system nie obsługuje zagłębień na poziomie root");
  }
}

void modDICOMDIR_READ::ReadPatientRecord(const DirElement& element) {
  // Other group 0004 elements, such as links and flags, are ignored.
  if (element.Group == 0x0004) {
    if (element.Element == 0x1430) ReadRecordType(element);
    if (element.Element == 0x1500) ShowSystemMessage(" Zdalny system nie obsługuje zagłębień na poziomie Patient");
    return;
  }
  State& s = *state_;
  // Patient attributes go into both the patient record and the study record; a later study record
  // may overwrite the study side.
  auto pat = s.Entry().DPAT();
  auto study = s.Entry().DStudy();
  if (element.Is(0x0008, 0x0020)) {
    pat->StudyDate = study->StudyDate = Trimmed(element, s.coding);
  } else if (element.Is(0x0010, 0x0010)) {
    pat->PatientNam = study->PatientNam = Trimmed(element, s.coding);
  } else if (element.Is(0x0010, 0x0020)) {
    pat->PatientID = study->PatientID = Trimmed(element, s.coding);
  } else if (element.Is(0x0010, 0x0030)) {
    pat->PatientBirthDate = study->PatientBir = Trimmed(element, s.coding);
  } else if (element.Is(0x0010, 0x0040)) {
    pat->PatientSex = study->Sex = Trimmed(element, s.coding);
  }
}

void modDICOMDIR_READ::ReadStudyRecord(const DirElement& element, int depth) {
  if (element.Is(0x0004, 0x1430)) return ReadRecordType(element);
  if (element.Is(0x0004, 0x1500)) return ReadNestedStudyDir(element, depth);
  std::string* field = nullptr;
  auto study = state_->Entry().DStudy();
  // The key joins group and element: (0008,0020) gives 0x00080020.
  switch (uint32_t{element.Group} << 16 | element.Element) {
    case 0x00080020: field = &study->StudyDate; break;
    case 0x00080030: field = &study->StudyTime; break;
    case 0x00080050: field = &study->AccessionN; break;
    case 0x00080060: field = &study->typ; break;
    case 0x00081030: field = &study->StudyDescr; break;
    case 0x00100010: field = &study->PatientNam; break;
    case 0x00100020: field = &study->PatientID; break;
    case 0x00100030: field = &study->PatientBir; break;
    case 0x00100040: field = &study->Sex; break;
    case 0x0020000D: field = &study->StudyInsta; break;
    case 0x00200010: field = &study->StudyID; break;
    // Attributes not listed here are ignored.
    default: return;
  }
  *field = Trimmed(element, state_->coding);
}

void modDICOMDIR_READ::ReadSeriesRecord(const DirElement& element, int depth) {
  if (element.Is(0x0004, 0x1430)) return ReadRecordType(element);
  if (element.Is(0x0004, 0x1500)) return ReadNestedSeriesDir(element, depth);
  std::string* field = nullptr;
  // Series attributes go to the series record of the current series, which is made on first use.
  auto series = state_->CurrentSeries().SeriesRec();
  switch (uint32_t{element.Group} << 16 | element.Element) {
    case 0x00080021: field = &series->SeriesDate; break;
    case 0x00080031: field = &series->SeriesTime; break;
    case 0x00080060: field = &series->Modality; break;
    case 0x0008103E: field = &series->SeriesDesc; break;
    case 0x0020000D: field = &series->StudyInsta; break;
    case 0x0020000E: field = &series->SeriesInst; break;
    case 0x00200011: field = &series->SeriesNumb; break;
    default: return;
  }
  *field = Trimmed(element, state_->coding);
}

void modDICOMDIR_READ::ReadImageRecord(const DirElement& element) {
  if (element.Is(0x0004, 0x1430)) return ReadRecordType(element);
  std::string* field = nullptr;
  auto& image = state_->CurrentImage();
  switch (uint32_t{element.Group} << 16 | element.Element) {
    // The referenced SOP instance (0004,1511) and the SOP instance (0008,0018) both fill
    // SOPInstanc; the later one in walk order wins.
    case 0x00041500: field = &image.ObjectFile; break;
    case 0x00041510: field = &image.SOPclassUI; break;
    case 0x00041511: field = &image.SOPInstanc; break;
    case 0x00080018: field = &image.SOPInstanc; break;
    case 0x00080023: field = &image.ImageDate; break;
    case 0x00080033: field = &image.ImageTime; break;
    case 0x0020000E: field = &image.SeriesInst; break;
    case 0x00200013: field = &image.ImageNumbe; break;
    default: return;
  }
  *field = Trimmed(element, state_->coding);
}

void modDICOMDIR_READ::ReadNestedStudyDir(const DirElement& element, int depth) {
  // A study-level file may hold study, series and image records; a series-level file only series
  // and image records.
  ReadNestedDir(element, depth, {kStudy, kSeries, kImage});
}

void modDICOMDIR_READ::ReadNestedSeriesDir(const DirElement& element, int depth) {
  ReadNestedDir(element, depth, {kSeries, kImage});
}

void modDICOMDIR_READ::ReadNestedDir(const DirElement& element, int depth, const std::vector<std::string>& states) {
  State& s = *state_;
  // A file read already (itself, an outer file, or one named twice) or a
  // nesting without end ends its branch; so a few small hostile files can
  // make neither a loop nor an explosion of readings.
  if (depth + 1 > kMaxNesting) return;
  // File ids are read with ElementText and resolved against the medium root.
  const auto file = s.resolver->Lookup(ElementText(element));
  // insert fails for a file already in the read set, and that ends the branch.
  if (!file || !s.read.insert(*file).second) return;
  if (ParseIfExists(file->string(), s.kind) != DicomdirCode::kOk) return;
  // Copied because the nested walk may parse further files into parsed_.
  const DirElementList own = parsed_;
  const std::string before = s.type;
  Walk(own, depth + 1, states);
  // The outer record's type comes back, so its remaining elements are taken as before.
  s.type = before;
}

void modDICOMDIR_READ::ResolveImageFiles() {
  const auto& resolver = *state_->resolver;
  for (const auto& entry : state_->entries) {
    for (int32_t j = 1; j <= entry->SeriesCount(); ++j) {
      auto series = entry->SeriesRecord(j);
      for (int32_t k = 1; k <= series->ImagesCount(); ++k) {
        auto image = series->ImageRecord(k);
        // Each run starts from an empty path, so a path from an earlier run does not carry over.
        image->FilePath.clear();
        const bool named = !TrimSpaces(image->ObjectFile).empty();
        // Unchecked, a name that could only lead out of the medium is still
        // marked, so that no window takes it for a file the viewer made.
        if (!checkFiles_) {
          if (named && !platform::MediumPathResolver::IsAcceptableFileId(image->ObjectFile))
            image->FileStatus = MediumFileStatus::Refused;
          // When files are not checked, all other images keep their status and get no path.
          continue;
        }
        // A blank file id counts as a missing file.
        if (!named) {
          image->FileStatus = MediumFileStatus::Missing;
          continue;
        }
        try {
          // Stored with forward slashes whatever the platform.
          image->FilePath = resolver.Get(image->ObjectFile).generic_string();
          image->FileStatus = MediumFileStatus::Found;
        } catch (const platform::RuntimeFailure& failure) {
          // Only a bad-name failure counts as a refusal; any other RuntimeFailure counts as
          // missing. Other exceptions end the whole reading as failed.
          image->FileStatus = failure.Number() == platform::failure::kBadFileName ? MediumFileStatus::Refused
                                                                                    : MediumFileStatus::Missing;
        }
      }
    }
  }
}

}  // namespace viewer
