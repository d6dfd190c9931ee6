/*
 * Answers job-status and job-stage questions for outside callers through exported functions
 * wrapped in Guarded. Each query reads the job database settings, opens a connection held for the
 * length of the call, reads job rows, and turns state, stage and device kind into a stage code
 * through cd_MapJobStage. For archive jobs, all rows with a given label and order-id prefix are
 * combined into one stage, and the CDA answer combines an archive lookup with an HDD lookup.
 */
#include <discwriter/JobStatus.h>

#include <discwriter/JobConnection.h>
#include <discwriter/JobTable.h>
#include <discwriter/ResultCodes.h>
#include <discwriter/t_cd_task.h>

#include "ExportGuard.h"
#include "FrontSettings.h"
#include "PgConnection.h"

#include <orvane/DebugOutput.h>
#include <orvane/ErrorTexts.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

namespace discwriter {

namespace {

// A running job whose start day lies longer ago than this is taken as stuck.
constexpr int kStuckAfterDays = 7;

// A null first argument counts as not equal, so a missing state or stage never matches.
bool Equal(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }

pg_conn* Connect(const JobDatabaseSettings& s) {
  // A failed connection is left to the operation's own connection check.
  return cd_db_connect(s.host.c_str(), s.port.c_str(), s.user.c_str(), s.password.c_str(), s.database.c_str(),
                       s.table.c_str(), nullptr, 0);
}

// The job of a client's order, read into a record whose history the caller
// frees; the code of the read.
int ReadJob(const char* reader, const char* defaultLogin, bool vanishedCode, const char* orderId,
            const char* clientId, t_cd_task& task) {
  JobDatabaseSettings settings;
  if (int rc = ReadJobDatabaseSettings(reader, defaultLogin, vanishedCode, settings); rc != 0) return rc;
  HeldConnection connection(Connect(settings));
  // The record's size field is set before the read, and the order id and client id passed in
  // choose which job is read.
  task.size = static_cast<std::int32_t>(kTaskRecordSize);
  SetTaskText(task.orvane_order_id, orderId);
  SetTaskText(task.client_id, clientId);
  return cd_GetFullStatusDB(&task, connection.Holder(), nullptr);
}

struct OwnedTask : t_cd_task {
  // Frees the history that the read may have attached, on every return path of the functions that
  // use it.
  ~OwnedTask() { std::free(history); }
};

int JobStatus(const char* orderId, const char* clientId, char* state) {
  OwnedTask task;
  const int rc = ReadJob("CDB_GetJobStatus", "hoptik5", true, orderId, clientId, task);
  if (rc == 0) {
    // The whole state field is copied, so the caller's buffer must be at least as large as
    // t_cd_task's state.
    if (state != nullptr) std::memcpy(state, task.state, sizeof task.state);
    return 0;
  }
  // Configuration errors are returned as they are, while other errors are logged and the state is
  // cleared.
  if (rc == Result::ConfigMissing || rc == Result::ConfigVanished || rc == Result::NoPostgresServerName) return rc;
  orvane::OUTPUTDEBUGSTRING("CDB_GetJobStatus: cd_GetFullStatusDB zwróciła błąd %d - %s", rc, orvane::GetErrorDesc(rc));
  if (state != nullptr) state[0] = '\0';
  return rc;
}

int JobStageOf(const char* orderId, const char* clientId, int* stage) {
  OwnedTask task;
  const int rc = ReadJob("CDB_GetJobStage", "gamiro", false, orderId, clientId, task);
  if (rc == 0 && stage != nullptr) *stage = cd_MapJobStage(task.state, task.stage, task.deviceid);
  return rc;
}

// A prefix for LIKE whose own wildcard characters match only themselves.
std::string LikePrefix(const char* prefix) {
  std::string pattern;
  // A null prefix becomes an empty pattern body, which turns into "%" and matches every order id.
  // With "a_b" as the prefix, the pattern is "a\_b%".
  for (const char* c = prefix != nullptr ? prefix : ""; *c != '\0'; ++c) {
    if (*c == '%' || *c == '_' || *c == '\\') pattern += '\\';
    pattern += *c;
  }
  return pattern + '%';
}

// Whether a job that started on that day (local midnight) has run for longer
// than a job may.
bool StartedTooLongAgo(int year, int month, int day) {
  std::tm start{};
  start.tm_year = year - 1900;
  start.tm_mon = month - 1;
  // Adding the allowed days to the day of the month relies on mktime to carry past the end of the
  // month. For example, day 28 plus 7 becomes day 35, which mktime moves into the next month.
  start.tm_mday = day + kStuckAfterDays;
  start.tm_isdst = -1;
  const std::time_t limit = std::mktime(&start);
  // A start day that mktime cannot convert is treated as having run too long.
  return limit == static_cast<std::time_t>(-1) || limit < std::time(nullptr);
}

int ArchiveStage(const char* label, int* stage, const char* clientId, const char* prefix) {
  static constexpr char kReader[] = "CDB_GetArchiveCDAJobStage";
  JobDatabaseSettings settings;
  if (int rc = ReadJobDatabaseSettings(kReader, "gamiro", false, settings); rc != 0) return rc;
  HeldConnection connection(Connect(settings));
  const bool byClient = clientId != nullptr && *clientId != '\0';
  std::string sql =
      "select state,stage,deviceid,orvane_order_id,date_part('year',timestart),date_part('month',timestart),"
      "date_part('day',timestart) from discwriter where label = $1 AND orvane_order_id like $2";
  PgParams params;
  params.Text(label != nullptr ? label : "").Text(LikePrefix(prefix));
  if (byClient) {
    sql += " AND client_id = $3";
    params.Text(clientId);
  }
  PgResult result = Exec(*connection.Holder(), sql, params);
  if (!result.Ok()) {
    const std::string message =
        result.Handle() != nullptr ? result.ErrorMessage() : ConnectionMessage(*connection.Holder());
    orvane::OUTPUTDEBUGSTRING("%s - db error - %s", kReader, message.c_str());
    orvane::OUTPUTDEBUGSTRING("%s", sql.c_str());
    return Result::StatementFailed;
  }
  if (result.Rows() == 0) return Result::JobNotFound;
  int answer = kStageNoRule;
  for (int row = 0; row < result.Rows(); ++row) {
    // A row with a null state, stage or device kind is skipped.
    if (result.IsNull(row, 0) || result.IsNull(row, 1) || result.IsNull(row, 2)) continue;
    const std::string state(result.Value(row, 0));
    const std::string jobStage(result.Value(row, 1));
    const int s = cd_MapJobStage(state.c_str(), jobStage.c_str(), static_cast<int>(result.Number(row, 2)));
    // A running job that started recently settles the answer at once. A running job that started
    // long ago counts as failed, unless some row has already given done.
    if (s == kStageRunning) {
      if (StartedTooLongAgo(static_cast<int>(result.Number(row, 4)), static_cast<int>(result.Number(row, 5)),
                            static_cast<int>(result.Number(row, 6)))) {
        if (answer != kStageDone) answer = kStageFailed;
        continue;
      }
      answer = kStageRunning;
      break;
    }
    // Once the answer is done it stays done. Otherwise the latest row decides, so rows mapping to
    // failed, then done, then failed give done.
    if (answer != kStageDone) answer = s;
  }
  if (stage != nullptr) *stage = answer;
  return 0;
}

int CdaStage(const char* label, int* stage, int days, const char* clientId) {
  int first = kStageNoRule;
  int second = kStageNoRule;
  // The CDA lookup uses the caller's client id with the CDA@ prefix, and the HDD lookup uses
  // client HDDArchive with the HDD prefix.
  const int r1 = CDB_GetArchiveCDAJobStage(label, &first, days, clientId, "CDA@");
  const int r2 = CDB_GetArchiveCDAJobStage(label, &second, days, "HDDArchive", "HDD");
  // Any lookup code other than 0, including JobNotFound, makes the answer StageUndecided.
  if (r1 != 0 || r2 != 0) {
    orvane::OUTPUTDEBUGSTRING("CDB_GetCDAJobStage: nRet1 = %d, nRet2 = %d", r1, r2);
    return Result::StageUndecided;
  }
  // The answer is done when one side is done and the other is not running. For example, done with
  // failed gives done, while done with running stays undecided.
  if ((first == kStageDone && second != kStageRunning) || (second == kStageDone && first != kStageRunning)) {
    if (stage != nullptr) *stage = kStageDone;
    return 0;
  }
  return Result::StageUndecided;
}

}  // namespace

int cd_MapJobStage(const char* state, const char* stage, int kind) {
  const bool failed = Equal(state, "cd_failed") || Equal(state, "image_failed");
  // For device kind 1 the answer is done only when the stage is completed and the state is
  // cd_completed. A stage other than completed always means running.
  if (kind == 1) {
    if (!Equal(stage, "completed")) return kStageRunning;
    if (Equal(state, "cd_completed")) return kStageDone;
    return failed ? kStageFailed : kStageRunning;
  }
  // For device kind 3 the stage is ignored and only the state decides the answer. Any other kind
  // returns kStageNoRule.
  if (kind == 3) {
    if (Equal(state, "cd_completed")) return kStageDone;
    return failed ? kStageFailed : kStageRunning;
  }
  return kStageNoRule;
}

int CDB_GetArchiveCDAJobStage(const char* label, int* stage, int /*days*/, const char* clientId, const char* prefix) {
  return Guarded("CDB_GetArchiveCDAJobStage", Result::StatementFailed,
                 [&] { return ArchiveStage(label, stage, clientId, prefix); });
}

extern "C" int CDB_GetJobStatus(const char* orderId, const char* clientId, char* state) {
  return Guarded("CDB_GetJobStatus", Result::StatementFailed, [&] { return JobStatus(orderId, clientId, state); });
}

extern "C" int CDB_GetJobStage(const char* orderId, const char* clientId, int* stage) {
  return Guarded("CDB_GetJobStage", Result::StatementFailed, [&] { return JobStageOf(orderId, clientId, stage); });
}

extern "C" int CDB_GetCDAJobStage(const char* label, int* stage, int days, const char* clientId) {
  return Guarded("CDB_GetCDAJobStage", Result::StageUndecided, [&] { return CdaStage(label, stage, days, clientId); });
}

// Uses the HDD prefix with the caller's client id, and is protected by the Guarded wrapper inside
// CDB_GetArchiveCDAJobStage.
extern "C" int CDB_GetHDDCDAJobStage(const char* label, int* stage, int days, const char* clientId) {
  return CDB_GetArchiveCDAJobStage(label, stage, days, clientId, "HDD");
}

}  // namespace discwriter
