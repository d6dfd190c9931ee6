/*
 * Encodes a DICOMDIR byte by byte from a tree of Records, so tests can choose the transfer syntax,
 * defined or undefined lengths, whether link offsets are filled, whether the preamble and meta
 * group are written, and the order records are stored in. Flatten numbers the records depth-first
 * and links siblings and first children by index. EncodeDicomdir sizes every item once, lays items
 * out in storage order to learn their byte offsets, then encodes them again with those offsets.
 * Record builders, a DCMTK writer for a tiny image and a shell wrapper around dcmmkdir complete
 * the fixtures.
 */
#include <testing/DicomdirVariant.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

namespace testing_dicomdir {

namespace {

// Gives the VR that explicit syntaxes write for a record attribute; any tag missing from the table
// is written as LO.
const char* VrOf(uint32_t tag) {
  static const std::map<uint32_t, const char*> kVrs = {
      {0x00041500, "CS"}, {0x00041510, "UI"}, {0x00041511, "UI"}, {0x00041512, "UI"}, {0x00080005, "CS"},
      {0x00080018, "UI"}, {0x00080020, "DA"}, {0x00080021, "DA"}, {0x00080023, "DA"}, {0x00080030, "TM"},
      {0x00080031, "TM"}, {0x00080033, "TM"}, {0x00080050, "SH"}, {0x00080060, "CS"}, {0x00081030, "LO"},
      {0x0008103E, "LO"}, {0x00100010, "PN"}, {0x00100020, "LO"}, {0x00100030, "DA"}, {0x00100040, "CS"},
      {0x0020000D, "UI"}, {0x0020000E, "UI"}, {0x00200010, "SH"}, {0x00200011, "IS"}, {0x00200013, "IS"},
      {0x00280008, "IS"}};
  const auto found = kVrs.find(tag);
  return found == kVrs.end() ? "LO" : found->second;
}

// The explicit VRs whose header has two reserved zero bytes and a 32-bit length; every other VR
// gets a 16-bit length.
bool IsLong(const std::string& vr) { return vr == "OB" || vr == "OW" || vr == "SQ" || vr == "UN"; }

// Appends numbers, tags and element headers to a caller's string in one syntax's byte order and VR
// form; EncodeDicomdir uses one Coder for the data set and a separate explicit little endian one
// for the meta group.
class Coder {
 public:
  Coder(bool big, bool implicit) : big_(big), implicit_(implicit) {}

  void U16(std::string& out, uint16_t v) const {
    if (big_) {
      out += static_cast<char>(v >> 8);
      out += static_cast<char>(v & 0xFF);
    } else {
      out += static_cast<char>(v & 0xFF);
      out += static_cast<char>(v >> 8);
    }
  }
  void U32(std::string& out, uint32_t v) const {
    if (big_) {
      U16(out, static_cast<uint16_t>(v >> 16));
      U16(out, static_cast<uint16_t>(v & 0xFFFF));
    } else {
      U16(out, static_cast<uint16_t>(v & 0xFFFF));
      U16(out, static_cast<uint16_t>(v >> 16));
    }
  }
  std::string UL(uint32_t v) const {
    std::string s;
    U32(s, v);
    return s;
  }
  std::string US(uint16_t v) const {
    std::string s;
    U16(s, v);
    return s;
  }
  // Group then element, each in the syntax's byte order, so tag 0x00041400 in little endian is
  // written as the bytes 04 00 00 14.
  void Tag(std::string& out, uint32_t tag) const {
    U16(out, static_cast<uint16_t>(tag >> 16));
    U16(out, static_cast<uint16_t>(tag & 0xFFFF));
  }
  // Header of an element; `length` as given (0xFFFFFFFF for undefined).
  void Header(std::string& out, uint32_t tag, const std::string& vr, uint32_t length) const {
    Tag(out, tag);
    if (implicit_) {
      U32(out, length);
    } else if (IsLong(vr)) {
      out += vr;
      out += std::string(2, '\0');
      U32(out, length);
    } else {
      out += vr;
      U16(out, static_cast<uint16_t>(length));
    }
  }
  void Element(std::string& out, uint32_t tag, const std::string& vr, std::string value) const {
    // A value of odd length gets one pad byte, NUL for UI and a space otherwise, so "1.2.1" is
    // stored as six bytes; value is a copy, so the caller's string is untouched.
    if (value.size() % 2) value += vr == "UI" ? '\0' : ' ';
    Header(out, tag, vr, static_cast<uint32_t>(value.size()));
    out += value;
  }
  void Item(std::string& out, uint32_t length) const {
    Tag(out, 0xFFFEE000);
    U32(out, length);
  }

 private:
  bool big_;
  bool implicit_;
};

// One record in flattened form: next and lower are indices into the same nodes vector, -1 meaning
// none, and record points into the caller's tree, which must outlive the nodes.
struct Node {
  const Record* record;
  int next = -1;
  int lower = -1;
};

// Appends records and their descendants in depth-first pre-order, linking each node's next to its
// following sibling and its lower to its first child; firstIndex gets this list's first node and
// is left alone for an empty list. For a root P with children S1 and S2 this gives 0 P (lower 1),
// 1 S1 (next 2), 2 S2.
void Flatten(const std::vector<Record>& records, std::vector<Node>& nodes, int* firstIndex) {
  int previous = -1;
  for (const auto& record : records) {
    const int index = static_cast<int>(nodes.size());
    nodes.push_back(Node{&record});
    if (previous >= 0) nodes[static_cast<std::size_t>(previous)].next = index;
    if (firstIndex && previous < 0) *firstIndex = index;
    int lower = -1;
    Flatten(record.children, nodes, &lower);
    // Written by index after the recursion, because the push_back calls inside it can reallocate
    // nodes.
    nodes[static_cast<std::size_t>(index)].lower = lower;
    previous = index;
  }
}

// Encodes one directory record item: the next offset, a fixed US value, the lower offset, the
// record type, then the attributes. Both offsets are four-byte UL values, so the item's size does
// not depend on them, which the two-pass layout in EncodeDicomdir relies on.
std::string ItemBytes(const Coder& coder, const Node& node, uint32_t next, uint32_t lower, bool undefined) {
  std::string content;
  coder.Element(content, 0x00041400, "UL", coder.UL(next));
  coder.Element(content, 0x00041410, "US", coder.US(0xFFFF));
  coder.Element(content, 0x00041420, "UL", coder.UL(lower));
  coder.Element(content, 0x00041430, "CS", node.record->type);
  // Sorted by tag in a copy; stable_sort keeps duplicate tags in the order given, and each of them
  // is written.
  auto attributes = node.record->attributes;
  std::stable_sort(attributes.begin(), attributes.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [tag, value] : attributes) coder.Element(content, tag, VrOf(tag), value);
  std::string item;
  coder.Item(item, undefined ? 0xFFFFFFFFu : static_cast<uint32_t>(content.size()));
  item += content;
  if (undefined) {
    coder.Tag(item, 0xFFFEE00D);
    coder.U32(item, 0);
  }
  return item;
}

}  // namespace

std::string EncodeDicomdir(const std::vector<Record>& roots, const Encoding& encoding) {
  const bool big = encoding.syntax == Syntax::ExplicitBig;
  const bool implicit = encoding.syntax == Syntax::ImplicitLittle;
  // The meta group is always explicit VR little endian, whatever syntax the data set uses.
  const Coder meta(false, false);
  const Coder coder(big, implicit);

  std::vector<Node> nodes;
  int firstRoot = -1;
  Flatten(roots, nodes, &firstRoot);
  // stored is the storage order, a permutation of node indices; Reversed writes the last flattened
  // node first, so children come before their parents and links point backwards.
  std::vector<int> stored(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) stored[i] = static_cast<int>(i);
  if (encoding.order == Order::Reversed) std::reverse(stored.begin(), stored.end());
  int lastRoot = firstRoot;
  while (lastRoot >= 0 && nodes[static_cast<std::size_t>(lastRoot)].next >= 0) {
    lastRoot = nodes[static_cast<std::size_t>(lastRoot)].next;
  }

  std::string head;
  if (encoding.preamble) {
    head.assign(128, '\0');
    head += "DICM";
    std::string group;
    meta.Element(group, 0x00020001, "OB", std::string("\0\1", 2));
    meta.Element(group, 0x00020002, "UI", "1.2.840.10008.1.3.10");
    meta.Element(group, 0x00020003, "UI", "1.2.826.0.1.3680043.9.7777.1");
    meta.Element(group, 0x00020010, "UI",
                 implicit ? "1.2.840.10008.1.2" : big ? "1.2.840.10008.1.2.2" : "1.2.840.10008.1.2.1");
    meta.Element(group, 0x00020012, "UI", "1.2.826.0.1.3680043.9.7777.2");
    // The group length is written after the group is built, since its value is the byte count of
    // the elements after it.
    meta.Element(head, 0x00020000, "UL", meta.UL(static_cast<uint32_t>(group.size())));
    head += group;
  }

  // Item sizes do not depend on the offsets they carry, so one pass finds
  // where each item lands and a second writes the links.
  std::vector<std::size_t> sizes(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) sizes[i] = ItemBytes(coder, nodes[i], 0, 0, encoding.undefinedLengths).size();
  std::size_t itemsSize = 0;
  for (std::size_t s : sizes) itemsSize += s;

  auto datasetHead = [&](uint32_t first, uint32_t last) {
    std::string out;
    coder.Element(out, 0x00041130, "CS", "KAVRIN_TEST");
    coder.Element(out, 0x00041200, "UL", coder.UL(first));
    coder.Element(out, 0x00041202, "UL", coder.UL(last));
    coder.Element(out, 0x00041212, "US", coder.US(0));
    coder.Header(out, 0x00041220, "SQ",
                 encoding.undefinedLengths ? 0xFFFFFFFFu : static_cast<uint32_t>(itemsSize));
    return out;
  };
  // Measured with placeholder offsets. In explicit syntaxes this head is 66 bytes (20 for the
  // padded file-set ID, 12 for each UL, 10 for the US, 12 for the sequence header), so without a
  // preamble the first stored item starts at byte 66.
  const std::size_t itemsStart = head.size() + datasetHead(0, 0).size();
  std::vector<uint32_t> offsetOf(nodes.size());
  // Offsets count bytes from the start of the output, preamble and meta group included, and follow
  // storage order.
  std::size_t at = itemsStart;
  for (int index : stored) {
    offsetOf[static_cast<std::size_t>(index)] = static_cast<uint32_t>(at);
    at += sizes[static_cast<std::size_t>(index)];
  }
  auto offset = [&](int index) -> uint32_t {
    return encoding.offsets && index >= 0 ? offsetOf[static_cast<std::size_t>(index)] : 0;
  };

  std::string out = head + datasetHead(offset(firstRoot), offset(lastRoot));
  for (int index : stored) {
    const Node& node = nodes[static_cast<std::size_t>(index)];
    out += ItemBytes(coder, node, offset(node.next), offset(node.lower), encoding.undefinedLengths);
  }
  // An undefined-length sequence ends with a sequence delimitation header; with defined lengths,
  // itemsSize already bounds the items.
  if (encoding.undefinedLengths) {
    coder.Tag(out, 0xFFFEE0DD);
    coder.U32(out, 0);
  }
  return out;
}

// Existing files are truncated; a failed open leaves the stream bad, so the single check after
// write reports open and write failures alike.
void WriteDicomdir(const std::filesystem::path& file, const std::vector<Record>& roots, const Encoding& encoding) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  const std::string bytes = EncodeDicomdir(roots, encoding);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

Record Patient(const std::string& name, const std::string& id, std::vector<Record> studies) {
  return Record{"PATIENT", {{0x00100010, name}, {0x00100020, id}}, std::move(studies)};
}

// Date, time and study ID are fixed so repeated runs encode the same bytes.
Record Study(const std::string& uid, std::vector<Record> series) {
  return Record{"STUDY",
                {{0x0020000D, uid}, {0x00080020, "20240315"}, {0x00080030, "101500"}, {0x00200010, "1"}},
                std::move(series)};
}

Record Series(const std::string& uid, const std::string& modality, std::vector<Record> images) {
  return Record{"SERIES", {{0x0020000E, uid}, {0x00080060, modality}, {0x00200011, "1"}}, std::move(images)};
}

// Image records carry a fixed SOP class UID and the transfer syntax UID that EncodeDicomdir also
// writes for explicit little endian, the syntax WriteSmallImage saves in.
Record Image(const std::string& fileId, const std::string& sopUid, const std::string& number) {
  return Record{"IMAGE",
                {{0x00041500, fileId},
                 {0x00041510, "1.2.840.10008.5.1.4.1.1.7"},
                 {0x00041511, sopUid},
                 {0x00041512, "1.2.840.10008.1.2.1"},
                 {0x00200013, number}},
                {}};
}

// Saves a 2×2, 8-bit MONOCHROME2 image with four fixed pixel values through DCMTK and throws
// runtime_error with DCMTK's message when saving fails.
void WriteSmallImage(const std::filesystem::path& file, const SmallImage& image) {
  DcmFileFormat format;
  DcmDataset& data = *format.getDataset();
  data.putAndInsertString(DCM_SOPClassUID, UID_SecondaryCaptureImageStorage);
  data.putAndInsertString(DCM_SOPInstanceUID, image.sopUid.c_str());
  data.putAndInsertString(DCM_StudyInstanceUID, image.studyUid.c_str());
  data.putAndInsertString(DCM_SeriesInstanceUID, image.seriesUid.c_str());
  data.putAndInsertString(DCM_PatientName, image.patientName.c_str());
  data.putAndInsertString(DCM_PatientID, image.patientId.c_str());
  data.putAndInsertString(DCM_PatientBirthDate, "19700101");
  data.putAndInsertString(DCM_PatientSex, "O");
  data.putAndInsertString(DCM_StudyDate, "20240315");
  data.putAndInsertString(DCM_StudyTime, "101500");
  data.putAndInsertString(DCM_StudyID, "1");
  data.putAndInsertString(DCM_AccessionNumber, "");
  data.putAndInsertString(DCM_ReferringPhysicianName, "");
  data.putAndInsertString(DCM_Modality, image.modality.c_str());
  data.putAndInsertString(DCM_ConversionType, "WSD");
  data.putAndInsertString(DCM_SeriesNumber, std::to_string(image.seriesNumber).c_str());
  data.putAndInsertString(DCM_InstanceNumber, std::to_string(image.instanceNumber).c_str());
  data.putAndInsertUint16(DCM_SamplesPerPixel, 1);
  data.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
  data.putAndInsertUint16(DCM_Rows, 2);
  data.putAndInsertUint16(DCM_Columns, 2);
  data.putAndInsertUint16(DCM_BitsAllocated, 8);
  data.putAndInsertUint16(DCM_BitsStored, 8);
  data.putAndInsertUint16(DCM_HighBit, 7);
  data.putAndInsertUint16(DCM_PixelRepresentation, 0);
  const Uint8 pixels[4] = {0, 64, 128, 255};
  data.putAndInsertUint8Array(DCM_PixelData, pixels, 4);
  std::filesystem::create_directories(file.parent_path());
  const OFCondition status = format.saveFile(file.c_str(), EXS_LittleEndianExplicit);
  if (status.bad()) throw std::runtime_error("cannot write " + file.string() + ": " + status.text());
}

// Runs dcmmkdir through the shell inside root, listing every top-level entry except an existing
// DICOMDIR, with extra options placed before the names. Its combined output goes to a log in root,
// which is read back, deleted and included in the thrown message when the status is non-zero.
void RunDcmmkdir(const std::filesystem::path& root, const std::vector<std::string>& extra) {
  std::ostringstream command;
  command << "cd '" << root.string() << "' && dcmmkdir -q +r +D DICOMDIR";
  for (const auto& option : extra) command << ' ' << option;
  const std::filesystem::path log = root / "dcmmkdir.log";
  std::vector<std::string> top;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (entry.path().filename() != "DICOMDIR") top.push_back(entry.path().filename().string());
  }
  // Sorted because directory_iterator order is unspecified, so the command is the same on every
  // run.
  std::sort(top.begin(), top.end());
  for (const auto& name : top) command << " '" << name << "'";
  command << " >'" << log.string() << "' 2>&1";
  const int status = std::system(command.str().c_str());
  std::ifstream in(log);
  const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(log);
  if (status != 0) throw std::runtime_error("dcmmkdir failed: " + command.str() + "\n" + output);
}

}  // namespace testing_dicomdir
