#pragma once

#include <cstdint>

struct pg_conn;

namespace orvane {
class CLog;
}

namespace discwriter {

// One study of the study database's list, as the suite's programs read it.
struct tagZelmarInfo {
  char studyinsta[256];
  char patientnam[256];
  char studydate[32];
  char studytime[32];
  char studyid[32];
  char typ[32];
  char studydescr[256];
  char referphysi[256];
  char patientbir[32];
  char sex[32];
  char accessionn[32];
  char department[256];
  char patientid[256];
  std::int32_t accesstime;
  std::int32_t qtimestamp;
  std::int32_t qflags;
  char qspare[256];
  std::int32_t disks;
  std::int32_t disks_wait;
  std::int32_t disks_error;
  std::int64_t accesstimeWide;
  std::int64_t querytime;  // the server's clock (seconds since 1970) when the list was read
};

// The studies matching the filters (null or empty: no filter; type "ALL": no
// type filter; the name and patient id are case-insensitive prefixes), paged
// by limit and offset when unfiltered or filtered by name or patient id. The
// array is the caller's to free with free(). `count` gets the number of
// entries, -2 without a connection, -3 when a statement failed; `total` the
// number of all studies.
tagZelmarInfo* cd_GetZelmarInfo(pg_conn** holder, int* count, const char* namePrefix, const char* patientIdPrefix,
                                const char* studyDate, const char* type, orvane::CLog* log, int limit, int offset,
                                int* total);

// Add `delta` to a disc counter of each study of a blank-separated list of
// study instance UIDs, adding the counter's column when missing.
int cd_UpdateZelmarDisks(pg_conn** holder, const char* studyUids, int delta, orvane::CLog* log);
int cd_UpdateZelmarWaitDisks(pg_conn** holder, const char* studyUids, int delta, orvane::CLog* log);
int cd_UpdateZelmarErrorDisks(pg_conn** holder, const char* studyUids, int delta, orvane::CLog* log);

}  // namespace discwriter
