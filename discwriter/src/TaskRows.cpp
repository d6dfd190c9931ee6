/*
 * Converts job-table rows into t_cd_task records and manages the malloc'd linked lists that hold
 * them. Each record owns a malloc'd history text, which ClearTask, FillTaskFromRow and
 * FreeTaskList free or replace. A record must therefore start zeroed, through ClearTask or
 * PushNewTask, before it is filled. The file also maps priority numbers to names and parses order
 * numbers and quoted value lists from text.
 */
#include <discwriter/ResultCodes.h>

#include "TaskRows.h"

#include "PgConnection.h"
#include "TextFields.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>

namespace discwriter {

const char* cd_PriorityName(int priority) {
  switch (priority) {
    case 0:
      return "High";
    case 1:
      return "Normal";
    case 2:
      return "Low";
    default:
      return nullptr;
  }
}

int cd_PriorityValue(const char* name) {
  if (name == nullptr) return Result::UnknownPriority;
  if (std::strcmp(name, "High") == 0) return 0;
  if (std::strcmp(name, "Normal") == 0) return 1;
  if (std::strcmp(name, "Low") == 0) return 2;
  return Result::UnknownPriority;
}

void ClearTask(t_cd_task& task) {
  std::free(task.history);
  // The history must be freed before the reset, because the reset drops the pointer.
  task = t_cd_task{};
  task.size = static_cast<std::int32_t>(kTaskRecordSize);
}

namespace {

char* HeapCopy(std::string_view text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

}  // namespace

// Columns are matched by name, so their order and extra selected columns such as cd_processed do
// not matter; unknown names are ignored.
void FillTaskFromRow(t_cd_task& task, const PgResult& result, int row) {
  for (int column = 0; column < result.Fields(); ++column) {
    if (result.IsNull(row, column)) continue;
    std::string name = result.FieldName(column);
    std::string_view value = result.Value(row, column);
    // Only the columns that hold numbers are converted.
    auto number = [&] { return result.Number(row, column); };
    // The DVD column is matched as "dvd", the name PostgreSQL gives an unquoted identifier.
    if (name == "image_dir") CopyField(task.image_dir, value);
    else if (name == "orvane_order_id") CopyField(task.orvane_order_id, value);
    else if (name == "client_id") CopyField(task.client_id, value);
    else if (name == "label") CopyField(task.label, value);
    else if (name == "btw_file") CopyField(task.btw_file, value);
    else if (name == "btw_text") CopyField(task.btw_text, value);
    else if (name == "state") CopyField(task.state, value);
    else if (name == "stage") CopyField(task.stage, value);
    else if (name == "errorcode") CopyField(task.errorcode, value);
    else if (name == "errormsg") CopyField(task.errormsg, value);
    else if (name == "currentoperation") CopyField(task.currentoperation, value);
    else if (name == "currentstatus") CopyField(task.currentstatus, value);
    else if (name == "stageex") CopyField(task.stageex, value);
    else if (name == "client_ip") CopyField(task.client_ip, value);
    else if (name == "orderid") CopyField(task.orderid, value);
    else if (name == "device") CopyField(task.device, value);
    else if (name == "number_of_copies") task.number_of_copies = static_cast<std::int16_t>(number());
    else if (name == "current_copy") task.current_copy = static_cast<std::int16_t>(number());
    else if (name == "progres") task.progres = static_cast<std::uint16_t>(number());
    else if (name == "deviceid") task.deviceid = static_cast<std::int32_t>(number());
    else if (name == "drive") task.drive = static_cast<std::int32_t>(number());
    else if (name == "dvd") task.DVD = number() != 0 ? 1 : 0;
    else if (name == "priority") {
      // A stored priority without a name leaves the name empty.
      const char* priority = cd_PriorityName(static_cast<int>(number()));
      // Example: a stored 1 gives "Normal", and a stored 7 gives an empty name.
      CopyField(task.priority, priority != nullptr ? priority : "");
    } else if (name == "history") {
      // An empty history leaves any earlier text in place; a non-empty one frees the old copy
      // first.
      if (!value.empty()) {
        std::free(task.history);
        // If the copy fails, history becomes null.
        task.history = HeapCopy(value);
      }
    } else if (name == "image_size") task.image_size = number();
    else if (name == "timestart_text") CopyField(task.timestart, value);
    else if (name == "czaszakonczenia") CopyField(task.czaszakonczenia, value);
  }
}

t_cd_task* PushNewTask(cd_task_list** list) {
  // Both blocks are allocated before either is used. On failure whichever one succeeded is freed
  // and the list stays unchanged.
  auto* task = static_cast<t_cd_task*>(std::malloc(sizeof(t_cd_task)));
  auto* node = static_cast<cd_task_list*>(std::malloc(sizeof(cd_task_list)));
  if (task == nullptr || node == nullptr) {
    std::free(task);
    std::free(node);
    return nullptr;
  }
  ::new (task) t_cd_task{};
  // The placement new above has value-initialised the record; it then gets its size, as in
  // ClearTask.
  task->size = static_cast<std::int32_t>(kTaskRecordSize);
  node->task = task;
  // New nodes go to the front, so pushing rows in order leaves them in reverse order.
  node->next = *list;
  *list = node;
  return task;
}

void FreeTaskList(cd_task_list* list) {
  while (list != nullptr) {
    cd_task_list* next = list->next;
    if (list->task != nullptr) {
      // The history is freed before the record that holds its pointer.
      std::free(list->task->history);
      std::free(list->task);
    }
    std::free(list);
    list = next;
  }
}

std::optional<std::int32_t> ParseOrderNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // One leading '+' is dropped, because from_chars does not accept it.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Example: " 42 " gives 42, while "42x", "" and "2147483648" give nothing, the last because it
  // does not fit in 32 bits.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::optional<std::vector<std::string>> ParseQuotedList(std::string_view text) {
  std::vector<std::string> items;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  while (true) {
    skipBlanks();
    std::string item;
    if (i < text.size() && text[i] == '\'') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        if (text[i] == '\'') {
          // A doubled quote inside quotes stands for one literal quote, so "'it''s'" gives it's.
          if (i + 1 < text.size() && text[i + 1] == '\'') {
            item += '\'';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        item += text[i++];
      }
      if (!closed) return std::nullopt;
      skipBlanks();
      // After a closing quote only blanks may follow, then a comma or the end, so "'a' b" gives
      // nothing.
      if (i < text.size() && text[i] != ',') return std::nullopt;
    } else {
      std::size_t start = i;
      while (i < text.size() && text[i] != ',') ++i;
      // An unquoted element runs to the next comma. Its leading blanks were already skipped, and
      // its trailing ones are cut here.
      std::string_view raw = text.substr(start, i - start);
      while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
      item = std::string(raw);
    }
    items.push_back(std::move(item));
    // Example: "a," gives "a" and "", and an empty text gives one empty element.
    if (i >= text.size()) break;
    ++i;  // the comma
  }
  return items;
}

}  // namespace discwriter
