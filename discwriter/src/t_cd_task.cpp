/*
 * Converts a t_cd_task record to and from a fixed-size byte image laid out at the TaskOffset
 * positions, and fills fixed text fields from C strings. EncodeTask starts from a zeroed
 * TaskBytes, and a Writer puts each integer little-endian and each text, up to its zero, at its
 * offset. DecodeTask checks that the input is exactly kTaskRecordSize long, resets the record,
 * then uses a Reader to read the same offsets back into it. The history member is never carried:
 * its slot stays zero on encode and it is set to null on decode.
 */
#include "discwriter/t_cd_task.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace discwriter {

namespace {

class Writer {
 public:
  explicit Writer(TaskBytes& out) : out_(out) {}
  template <class T>
  void Int(std::size_t offset, T value) {
    // Converting to the unsigned type first makes the right shift fill with zeros, so an int16 of
    // -2 (0xFFFE) is written as the bytes FE FF, lowest byte first.
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      out_[offset + i] = static_cast<unsigned char>(u & 0xFF);
      u = static_cast<decltype(u)>(u >> 8);
    }
  }
  template <std::size_t N>
  void Text(std::size_t offset, const char (&field)[N]) {
    // Only the text itself: whatever the array holds after its zero stays home.
    const std::string_view text = TaskText(field);
    // The length is capped at N-1, so at most the field's width less one bytes are written; the
    // bytes after the text keep the zeros of the zero-initialised output.
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(out_.data() + offset, text.data(), length);
  }

 private:
  TaskBytes& out_;
};

class Reader {
 public:
  explicit Reader(std::span<const unsigned char> in) : in_(in) {}
  template <class T>
  T Int(std::size_t offset) const {
    std::make_unsigned_t<T> u = 0;
    // Reads from the highest byte down, shifting left before each byte, so the bytes 01 02 give
    // 0x0201. This is the same little-endian order that Writer::Int writes.
    for (std::size_t i = sizeof(T); i-- > 0;) u = static_cast<decltype(u)>((u << 8) | in_[offset + i]);
    return static_cast<T>(u);
  }
  template <std::size_t N>
  void Text(std::size_t offset, char (&field)[N]) const {
    // Copies N-1 bytes and forces the last byte to zero, so the field ends inside the array
    // whatever the received bytes hold.
    std::memcpy(field, in_.data() + offset, N - 1);
    field[N - 1] = '\0';
    const std::size_t length = TaskText(field).size();
    // Clears everything after the first zero, so bytes past the text in the received record never
    // stay in the field. The length is at most N-1, so at least the final byte is cleared.
    std::memset(field + length, 0, N - length);
  }

 private:
  std::span<const unsigned char> in_;
};

}  // namespace

void SetTaskText(char* field, std::size_t width, const char* text) {
  // With a zero width there is nothing to write, and width - 1 would wrap around to a huge count.
  if (field == nullptr || width == 0) return;
  std::memset(field, 0, width);
  // A null text leaves an empty, fully zeroed field.
  if (text == nullptr) return;
  // strnlen stops at width - 1, so the last byte keeps the zero from memset. For example, width 4
  // and "hello" give "hel" followed by a zero.
  const std::size_t length = ::strnlen(text, width - 1);
  std::memcpy(field, text, length);
}

TaskBytes EncodeTask(const t_cd_task& t) {
  namespace O = TaskOffset;
  // Value-initialised, so the gaps between fields and the history slot are zero.
  TaskBytes out{};
  Writer w(out);
  w.Int(O::size, t.size);
  w.Int(O::command, t.command);
  w.Text(O::image_dir, t.image_dir);
  w.Int(O::number_of_copies, t.number_of_copies);
  w.Int(O::current_copy, t.current_copy);
  w.Text(O::orvane_order_id, t.orvane_order_id);
  w.Text(O::orderid, t.orderid);
  w.Text(O::client_id, t.client_id);
  w.Text(O::priority, t.priority);
  w.Text(O::label, t.label);
  w.Text(O::btw_file, t.btw_file);
  w.Text(O::btw_text, t.btw_text);
  w.Int(O::progres, t.progres);
  w.Text(O::state, t.state);
  w.Text(O::stage, t.stage);
  w.Int(O::error, t.error);
  w.Text(O::errorcode, t.errorcode);
  w.Text(O::errormsg, t.errormsg);
  w.Text(O::currentoperation, t.currentoperation);
  w.Text(O::currentstatus, t.currentstatus);
  w.Text(O::stageex, t.stageex);
  w.Text(O::client_ip, t.client_ip);
  w.Text(O::device, t.device);
  // The history slot stays zero: an address means nothing to the receiver.
  w.Int(O::DVD, t.DVD);
  w.Int(O::deviceid, t.deviceid);
  w.Int(O::drive, t.drive);
  w.Text(O::timestart, t.timestart);
  w.Text(O::czaszakonczenia, t.czaszakonczenia);
  w.Int(O::image_size, t.image_size);
  return out;
}

bool DecodeTask(std::span<const unsigned char> bytes, t_cd_task& t) {
  namespace O = TaskOffset;
  // The record is reset before the size check, so a wrong-sized input returns false with an empty
  // record rather than with the caller's old values.
  t = t_cd_task{};
  if (bytes.size() != kTaskRecordSize) return false;
  Reader r(bytes);
  t.size = r.Int<std::int32_t>(O::size);
  t.command = r.Int<std::int16_t>(O::command);
  r.Text(O::image_dir, t.image_dir);
  t.number_of_copies = r.Int<std::int16_t>(O::number_of_copies);
  t.current_copy = r.Int<std::int16_t>(O::current_copy);
  r.Text(O::orvane_order_id, t.orvane_order_id);
  r.Text(O::orderid, t.orderid);
  r.Text(O::client_id, t.client_id);
  r.Text(O::priority, t.priority);
  r.Text(O::label, t.label);
  r.Text(O::btw_file, t.btw_file);
  r.Text(O::btw_text, t.btw_text);
  t.progres = r.Int<std::uint16_t>(O::progres);
  r.Text(O::state, t.state);
  r.Text(O::stage, t.stage);
  t.error = r.Int<std::int32_t>(O::error);
  r.Text(O::errorcode, t.errorcode);
  r.Text(O::errormsg, t.errormsg);
  r.Text(O::currentoperation, t.currentoperation);
  r.Text(O::currentstatus, t.currentstatus);
  r.Text(O::stageex, t.stageex);
  r.Text(O::client_ip, t.client_ip);
  r.Text(O::device, t.device);
  // A received history value is another process's address: never kept.
  t.history = nullptr;
  t.DVD = r.Int<std::uint8_t>(O::DVD);
  t.deviceid = r.Int<std::int32_t>(O::deviceid);
  t.drive = r.Int<std::int32_t>(O::drive);
  r.Text(O::timestart, t.timestart);
  r.Text(O::czaszakonczenia, t.czaszakonczenia);
  t.image_size = r.Int<std::int64_t>(O::image_size);
  return true;
}

}  // namespace discwriter
