#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace discwriter {

// One burning job: a row of the job table in memory, the job that a burn
// server is handed, and the whole request and reply of the Rimage server.
// The struct is a plain in-memory record; its wire form (4331 bytes,
// packed, little-endian) is made and read only by EncodeTask and DecodeTask,
// field by field, so the compiler's layout never reaches the network.
// Text fields are zero-terminated inside their arrays; each array has the
// width of the field on the wire.
struct t_cd_task {
  std::int32_t size = 0;
  std::int16_t command = 0;
  char image_dir[511] = {};
  std::int16_t number_of_copies = 0;
  std::int16_t current_copy = 0;
  char orvane_order_id[64] = {};
  char orderid[16] = {};
  char client_id[16] = {};
  char priority[16] = {};
  char label[128] = {};
  char btw_file[511] = {};
  char btw_text[255] = {};
  std::uint16_t progres = 0;
  char state[32] = {};
  char stage[32] = {};
  std::int32_t error = 0;
  char errorcode[16] = {};
  char errormsg[512] = {};
  char currentoperation[512] = {};
  char currentstatus[512] = {};
  char stageex[255] = {};
  char client_ip[256] = {};
  char device[256] = {};
  // A text owned by whoever holds the record (allocated with malloc). It
  // never travels: the wire carries zero in its place, and a received value
  // is dropped.
  char* history = nullptr;
  std::uint8_t DVD = 0;
  std::int32_t deviceid = 0;
  std::int32_t drive = 0;
  char timestart[30] = {};
  char czaszakonczenia[30] = {};
  std::int64_t image_size = 0;
};

inline constexpr std::size_t kTaskRecordSize = 4331;
using TaskBytes = std::array<unsigned char, kTaskRecordSize>;

// Where each field sits on the wire.
namespace TaskOffset {
inline constexpr std::size_t size = 0;
inline constexpr std::size_t command = 4;
inline constexpr std::size_t image_dir = 6;
inline constexpr std::size_t number_of_copies = 517;
inline constexpr std::size_t current_copy = 519;
inline constexpr std::size_t orvane_order_id = 521;
inline constexpr std::size_t orderid = 585;
inline constexpr std::size_t client_id = 601;
inline constexpr std::size_t priority = 617;
inline constexpr std::size_t label = 633;
inline constexpr std::size_t btw_file = 761;
inline constexpr std::size_t btw_text = 1272;
inline constexpr std::size_t progres = 1527;
inline constexpr std::size_t state = 1529;
inline constexpr std::size_t stage = 1561;
inline constexpr std::size_t error = 1593;
inline constexpr std::size_t errorcode = 1597;
inline constexpr std::size_t errormsg = 1613;
inline constexpr std::size_t currentoperation = 2125;
inline constexpr std::size_t currentstatus = 2637;
inline constexpr std::size_t stageex = 3149;
inline constexpr std::size_t client_ip = 3404;
inline constexpr std::size_t device = 3660;
inline constexpr std::size_t history = 3916;
inline constexpr std::size_t DVD = 3920;
inline constexpr std::size_t deviceid = 3921;
inline constexpr std::size_t drive = 3925;
inline constexpr std::size_t reserved1 = 3929;  // 4 bytes, always zero
inline constexpr std::size_t timestart = 3933;
inline constexpr std::size_t czaszakonczenia = 3963;
inline constexpr std::size_t reserved2 = 3993;  // 330 bytes, always zero
inline constexpr std::size_t image_size = 4323;
}  // namespace TaskOffset

// The wire form of a record. Text space after each terminating zero, the
// reserved areas and the history slot are zero.
TaskBytes EncodeTask(const t_cd_task& task);
// A record from its wire form; false (task cleared) when the bytes are not
// exactly one record. A text that fills its whole field is cut by one
// character so that it ends inside the field; history is left null.
bool DecodeTask(std::span<const unsigned char> bytes, t_cd_task& task);

// Copies text into a field, cut to the field's width less one, and clears
// the rest of the field. A null text clears the field.
void SetTaskText(char* field, std::size_t width, const char* text);
template <std::size_t N>
void SetTaskText(char (&field)[N], const char* text) {
  SetTaskText(field, N, text);
}
// The text of a field, up to its terminating zero or the field's end.
template <std::size_t N>
std::string_view TaskText(const char (&field)[N]) {
  std::size_t length = 0;
  while (length < N && field[length] != '\0') ++length;
  return std::string_view(field, length);
}

}  // namespace discwriter
