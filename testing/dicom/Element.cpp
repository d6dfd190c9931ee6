/*
 * Builders for Element values. Each sets the tag and one kind of payload (text, 16-bit words,
 * bytes or nested items), or marks the tag for removal. Fields left unset keep their defaults, so
 * an empty vr means no VR was given.
 */
#include <testing/Element.h>

#include <utility>

namespace testing_fixtures {

Element Text(Tag tag, std::string text) {
  Element e;
  e.tag = tag;
  e.text = std::move(text);
  return e;
}

Element Text(Tag tag, std::string vr, std::string text) {
  Element e = Text(tag, std::move(text));
  e.vr = std::move(vr);
  return e;
}

Element Words(Tag tag, std::vector<uint16_t> words, std::string vr) {
  Element e;
  e.tag = tag;
  e.vr = std::move(vr);
  e.words = std::move(words);
  return e;
}

Element Bytes(Tag tag, std::vector<uint8_t> bytes, std::string vr) {
  Element e;
  e.tag = tag;
  e.vr = std::move(vr);
  e.bytes = std::move(bytes);
  return e;
}

Element Sequence(Tag tag, std::vector<std::vector<Element>> items) {
  Element e;
  e.tag = tag;
  e.vr = "SQ";
  e.items = std::move(items);
  // Both the SQ VR and the flag are set, so a consumer that checks either one sees a sequence.
  e.isSequence = true;
  return e;
}

Element Removed(Tag tag) {
  Element e;
  e.tag = tag;
  e.remove = true;
  return e;
}

}  // namespace testing_fixtures
