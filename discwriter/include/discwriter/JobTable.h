#pragma once

#include <discwriter/TaskList.h>
#include <discwriter/t_cd_task.h>

struct pg_conn;

namespace orvane {
class CLog;
}

namespace discwriter {

extern "C" {
// Inserts the record as a new job (state "image_waiting" unless given) and
// puts its new number into the record's orderid. 0, 1024, 1025.
int cd_InsertDB(t_cd_task* task, pg_conn** holder, orvane::CLog* log, const char* deviceName, const char* studyId,
                const char* state);
// Writes a burn server's report of the job back: copy, progress (at most
// 100), state, stage, error and status texts, history, drive, image size.
// 0, 291 (no order number), 1024, 1025.
int cd_UpdateDB(t_cd_task* task, pg_conn** holder, orvane::CLog* log, bool lock, int repeatIncrement,
                bool setFinishTime);
// Adds a line to the record's history unless the history already ends with it.
void AddToHistory(t_cd_task* task, const char* text);
}

// The next job for a Nero drive (drive 1 or above): an interrupted one first,
// then a new one. 0 with the record filled, 1024, 1025 (also: no job), 1536.
int cd_GetJobToNeroBurnDB(t_cd_task* task, pg_conn** holder, orvane::CLog* log, int days, int drive);
// The jobs of a Rimage robot. States and excluded stages are lists of quoted
// texts separated by commas ("'a','b'"), or null. 0 with the list, 1024,
// 1025, 1026 (no job).
int cd_GetJobToRimageBurnDB(cd_task_list** list, const char* deviceName, pg_conn** holder, orvane::CLog* log,
                            int days, int drive, const char* states, const char* excludedStages);
// Fills the record from its job, found by orderid or else by the client's
// order id and client id. 0, 1024, 1025, 1026 (no such job).
int cd_GetFullStatusDB(t_cd_task* task, pg_conn** holder, orvane::CLog* log);
// Puts orderid and state of the client's order into the record. 0, 1024, 1025.
int cd_GetStatusDB(t_cd_task* task, pg_conn** holder, orvane::CLog* log);
// Copies an order as a correction order ("KOR" after the client's order id)
// and fills the record from the copy. 0, 1024, 1025 (also: no such order).
int cd_duplicateOrder(pg_conn** holder, orvane::CLog* log, const char* orderNumber, t_cd_task* task);
// Marks a robot job cancelled. 0, 1024, 1025.
int cd_DBBurnCancelJob(pg_conn** holder, orvane::CLog* log, int robotJobNumber);

}  // namespace discwriter
