// Seed answers of AssociationPduFuzzer: what sound and broken peers send
// after our A-ASSOCIATE-RQ (verification proposed as context 1, Study Root
// FIND as context 3, both in Implicit VR Little Endian).
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <testing/PduBytes.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

using testing_fixtures::Be16;
using testing_fixtures::Be32;
using testing_fixtures::Le16;
using testing_fixtures::Le32;
void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Upper-layer PDU header: type, a reserved zero, then the body length as 32 bits big-endian.
// Pdu(0x06, four zeros) is 06 00 00 00 00 04 followed by the body.
Bytes Pdu(std::uint8_t type, const Bytes& body) {
  Bytes pdu{type, 0};
  Be32(pdu, static_cast<std::uint32_t>(body.size()));
  Append(pdu, body);
  return pdu;
}
// Variable item header: type, a reserved zero, then a 16-bit big-endian length.
Bytes Item(std::uint8_t type, const Bytes& value) {
  Bytes item{type, 0};
  Be16(item, static_cast<std::uint32_t>(value.size()));
  Append(item, value);
  return item;
}

Bytes Accept(const Bytes& extra = {}) {
  // Protocol version 1 and two reserved bytes come first. The two 16-character AE titles bring the
  // body to 36 bytes, and resizing to 68 adds the 32 reserved bytes.
  Bytes body{0, 1, 0, 0};
  Append(body, Text("PEER            FUZZ            "));
  body.resize(68, 0);
  // Extra bytes land before the application context item, which is where a seed can slip in a
  // malformed item.
  Append(body, extra);
  Append(body, Item(0x10, Text("1.2.840.10008.3.1.1.1")));
  for (std::uint8_t id : {1, 3}) {
    // Result byte 0 accepts each context, and each context carries Implicit VR Little Endian.
    Bytes context{id, 0, 0, 0};
    Append(context, Item(0x40, Text("1.2.840.10008.1.2")));
    Append(body, Item(0x21, context));
  }
  Bytes maxLength;
  Be32(maxLength, 16384);
  Bytes user = Item(0x51, maxLength);
  Append(user, Item(0x52, Text("1.2.3.4.5")));
  Append(user, Item(0x55, Text("SEED")));
  Append(body, Item(0x50, user));
  return Pdu(0x02, body);
}

// Implicit little-endian elements.
void Element(Bytes& out, std::uint16_t group, std::uint16_t element, const Bytes& value) {
  Le16(out, group);
  Le16(out, element);
  Le32(out, static_cast<std::uint32_t>(value.size()));
  Append(out, value);
}
Bytes Us(std::uint16_t v) {
  Bytes out;
  Le16(out, v);
  return out;
}

Bytes Command(const std::string& sopClass, std::uint16_t field, std::uint16_t dataSetType, std::uint16_t status) {
  Bytes body;
  // An odd-length UID gets a NUL pad, so every value length stays even.
  Element(body, 0, 0x0002, Text(sopClass.size() % 2 ? sopClass + '\0' : sopClass));
  Element(body, 0, 0x0100, Us(field));
  Element(body, 0, 0x0120, Us(1));
  Element(body, 0, 0x0800, Us(dataSetType));
  Element(body, 0, 0x0900, Us(status));
  Bytes length;
  Le32(length, static_cast<std::uint32_t>(body.size()));
  Bytes command;
  // The group length element is built after the body but placed first; it holds the byte count of
  // the five elements that follow it.
  Element(command, 0, 0x0000, length);
  Append(command, body);
  return command;
}

Bytes Data(std::uint8_t context, std::uint8_t control, const Bytes& value) {
  Bytes body;
  // The PDV length also counts the context ID and control byte, hence the +2. Control 0x03 marks a
  // last command fragment and 0x02 a last data fragment.
  Be32(body, static_cast<std::uint32_t>(value.size() + 2));
  body.push_back(context);
  body.push_back(control);
  Append(body, value);
  return Pdu(0x04, body);
}

void Write(const std::string& folder, const std::string& name, std::uint8_t selector, const Bytes& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  // The selector byte comes first, as the fuzzer reads it: 0 for echo, 1 for find.
  out.put(static_cast<char>(selector));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string folder = argv[1];
  const std::string find = "1.2.840.10008.5.1.4.1.2.2.1";

  Bytes echo = Accept();
  Append(echo, Data(1, 0x03, Command("1.2.840.10008.1.1", 0x8030, 0x0101, 0x0000)));
  Append(echo, Pdu(0x06, Bytes(4, 0)));
  Write(folder, "echo", 0, echo);

  Bytes identifier;
  Element(identifier, 0x0008, 0x0052, Text("STUDY "));
  Element(identifier, 0x0010, 0x0010, Text("DOE^J "));
  Element(identifier, 0x0020, 0x000D, Text("1.2.3.4"));
  Bytes query = Accept();
  // A pending response (0xFF00) that announces a data set, then the identifier, then the final
  // success response without one.
  Append(query, Data(3, 0x03, Command(find, 0x8020, 0x0102, 0xFF00)));
  Append(query, Data(3, 0x02, identifier));
  Append(query, Data(3, 0x03, Command(find, 0x8020, 0x0101, 0x0000)));
  Append(query, Pdu(0x06, Bytes(4, 0)));
  Write(folder, "find", 1, query);

  // An A-ASSOCIATE-RJ in place of an accept; the next seed answers with an A-ABORT.
  Write(folder, "reject", 0, Pdu(0x03, {0, 1, 1, 3}));
  Write(folder, "abort", 1, Pdu(0x07, {0, 0, 2, 6}));
  Bytes release = Accept();
  Append(release, Pdu(0x05, Bytes(4, 0)));
  Write(folder, "release-request", 0, release);
  // The extra item claims 8 bytes, but its transfer syntax sub-item claims 0x7FFF.
  Write(folder, "sub-item-overflow", 0, Accept({0x21, 0, 0, 8, 1, 0, 0, 0, 0x40, 0, 0x7F, 0xFF}));
  return 0;
}
