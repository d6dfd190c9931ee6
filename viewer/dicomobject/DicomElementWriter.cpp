/*
 * Produces the bytes of explicit VR little endian files. MetaHeader builds the preamble and the
 * file meta group around an instance UID such as NewInstanceUid mints. AppendElement writes one
 * data set record into a caller's buffer. Every number goes out little endian through Put16 and
 * Put32.
 */
#include "DicomElementWriter.h"

#include <random>
#include <stdexcept>

#include "DicomFileParser.h"

namespace viewer {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t x) {
  out.push_back(static_cast<uint8_t>(x));
  out.push_back(static_cast<uint8_t>(x >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t x) {
  Put16(out, static_cast<uint16_t>(x));
  Put16(out, static_cast<uint16_t>(x >> 16));
}

void PutShortText(std::vector<uint8_t>& out, uint16_t element, const char* vr, std::string text) {
  // Values keep an even length. Example: a 63-character UID gets a NUL that makes it 64 bytes, so
  // its record is 8 + 64 = 72 bytes.
  if (text.size() % 2 != 0) text.push_back('\0');
  Put16(out, 0x0002);
  Put16(out, element);
  out.push_back(static_cast<uint8_t>(vr[0]));
  out.push_back(static_cast<uint8_t>(vr[1]));
  Put16(out, static_cast<uint16_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::vector<uint8_t> DicomElementWriter::MetaHeader(const std::string& sopInstanceUid) {
  std::vector<uint8_t> group;
  PutShortText(group, 0x0002, "UI", kSopClassUid);
  PutShortText(group, 0x0003, "UI", sopInstanceUid);
  PutShortText(group, 0x0010, "UI", kTransferSyntaxUid);
  PutShortText(group, 0x0012, "UI", kImplementationClassUid);
  PutShortText(group, 0x0013, "SH", kImplementationVersionName);
  // The group is built first, because its byte count is the value of the group length element that
  // comes before it.
  std::vector<uint8_t> out(128, 0);
  // 128 zero bytes of preamble come first, then the "DICM" marker.
  out.insert(out.end(), {'D', 'I', 'C', 'M'});
  Put16(out, 0x0002);
  Put16(out, 0x0000);
  out.insert(out.end(), {'U', 'L'});
  Put16(out, 4);
  Put32(out, static_cast<uint32_t>(group.size()));
  out.insert(out.end(), group.begin(), group.end());
  return out;
}

std::string DicomElementWriter::NewInstanceUid() {
  std::random_device device;
  // Two 32-bit draws form the 64-bit seed.
  std::mt19937_64 random((static_cast<uint64_t>(device()) << 32) ^ device());
  std::string uid = std::string(kUidRoot) + ".3.";
  // The first digit after ".3." is 1-9, so this component never starts with a zero.
  uid.push_back(static_cast<char>('1' + random() % 9));
  while (uid.size() < 63) uid.push_back(static_cast<char>('0' + random() % 10));
  return uid;
}

void DicomElementWriter::AppendElement(std::vector<uint8_t>& out, const DCMElement& record) {
  int64_t length = record.length32;
  // A value holding fewer bytes than its length is refused rather than written short.
  if (length > 0 && static_cast<int64_t>(record.value.size()) < length) {
    throw std::runtime_error("the element's value was not read");
  }
  Put16(out, record.Group());
  Put16(out, record.Element());
  std::string vr = record.VR;
  // A VR that is not two characters, or that is two blanks, selects the implicit form: tag and
  // 4-byte length. An undefined length of -1 goes out as 0xFFFFFFFF.
  bool blank = vr.size() != 2 || vr == "  ";
  if (blank) {
    Put32(out, static_cast<uint32_t>(record.length32));
  } else {
    // A value too long for a 2-byte length goes out as UN, which keeps its bytes.
    if (!DicomFileParser::HasLongLength(vr) && (length > 0xFFFF || length < 0)) vr = "UN";
    out.push_back(static_cast<uint8_t>(vr[0]));
    out.push_back(static_cast<uint8_t>(vr[1]));
    // Example: an LO value of 70000 bytes becomes UN and gets the 12-byte header of tag, VR, two
    // zero bytes and a 4-byte length.
    if (DicomFileParser::HasLongLength(vr)) {
      Put16(out, 0);
      Put32(out, static_cast<uint32_t>(record.length32));
    } else {
      Put16(out, static_cast<uint16_t>(length));
    }
  }
  // Only the first length bytes are copied. Zero and undefined lengths add no value bytes.
  if (length > 0) out.insert(out.end(), record.value.begin(), record.value.begin() + length);
}

}  // namespace viewer
