#pragma once

#include <discwriter/TaskList.h>
#include <discwriter/t_cd_task.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace discwriter {

class PgResult;

// The job columns the selections read (the fill rule goes by column name).
inline constexpr const char* kJobColumns =
    "image_dir,number_of_copies,current_copy,orvane_order_id,client_id,priority,label,btw_file,btw_text,progres,"
    "state,stage,errorcode,errormsg,currentoperation,currentstatus,stageex,client_ip,orderid,cd_processed,device,"
    "deviceid,drive,DVD,history";

// Stored priority <-> name: 0 "High", 1 "Normal", 2 "Low"; other numbers have
// no name (null), other names (compared exactly) give 290.
const char* cd_PriorityName(int priority);
int cd_PriorityValue(const char* name);

// All fields 0, then the size. The record owns its history text (malloc), so
// the old one is freed, as a new one read from a row replaces it.
void ClearTask(t_cd_task& task);

// Fills the record from a row by its column names; NULL columns leave their
// fields alone. A history text becomes a new heap copy.
void FillTaskFromRow(t_cd_task& task, const PgResult& result, int row);

// A node with a new cleared record, put in front of the list; null when
// memory runs out.
t_cd_task* PushNewTask(cd_task_list** list);

// An order number as decimal text (blanks around it allowed); nothing when it
// is not a number the job table can hold.
std::optional<std::int32_t> ParseOrderNumber(std::string_view text);

// "'a','b'" (quoted texts separated by commas, '' a quote inside) as its
// texts; an unquoted element is taken trimmed. Nothing when a quote is left
// open.
std::optional<std::vector<std::string>> ParseQuotedList(std::string_view text);


}  // namespace discwriter
