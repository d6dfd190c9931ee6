#pragma once

// What became of a burning job, read from the job table.

namespace discwriter {

// Stage values: done, running, failed; kStageNoRule for a job kind without a
// rule (and, in the archive queries, no usable job).
enum JobStage : int {
  kStageDone = 0,
  kStageRunning = 1,
  kStageFailed = 2,
  kStageNoRule = 1026,
};

extern "C" {
// The job's state text (state: 32 bytes, may be null; emptied on failure).
// 0, 51, 257, 1539, 1024, 1025, 1026 (no such job).
int CDB_GetJobStatus(const char* orderId, const char* clientId, char* state);
// The job's stage (written only on success). Codes as above.
int CDB_GetJobStage(const char* orderId, const char* clientId, int* stage);
// Whether the label's "CDA@" archive job and its "HDD" job of "HDDArchive"
// are through: 0 with the stage 0, else -1 (stage untouched).
int CDB_GetCDAJobStage(const char* label, int* stage, int days, const char* clientId);
// The stage of the label's "HDD" archive jobs. 0, 51, 1539, 1025, 1026.
int CDB_GetHDDCDAJobStage(const char* label, int* stage, int days, const char* clientId);
}

// The stage of the label's jobs whose order id begins with the prefix (of the
// client when given): a running job that started less than a week ago makes
// it 1; else one done job makes it 0; else the last job decides (a running
// job older than a week counts as failed). `days` restricts nothing.
int CDB_GetArchiveCDAJobStage(const char* label, int* stage, int days, const char* clientId, const char* prefix);
// The stage of a job in a state and stage; the kind is the job's deviceid.
int cd_MapJobStage(const char* state, const char* stage, int kind);

}  // namespace discwriter
