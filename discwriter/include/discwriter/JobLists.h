#pragma once

#include <discwriter/TaskList.h>

#include <platform/CString.h>

#include <ctime>
#include <vector>

struct pg_conn;

namespace orvane {
class CLog;
}

namespace discwriter {

// Jobs whose image is ready (state "image_completed"), and jobs to recover
// after a restart; short entries, null for none or on failure.
cd_task_list* cd_GetTaskListDB(pg_conn** holder, orvane::CLog* log);
cd_task_list* cd_GetRecoverList(pg_conn** holder, orvane::CLog* log);

// Jobs started within the dates (either may be null: no bound), of a device
// and client when given, of the client addresses when the list is not empty;
// the newest `limit` (all when 0) in ascending order number. 0, 1024, 1025,
// 1026 (none). Start times read "YYYY-MM-DD HH:MI:SS" on the 24-hour clock.
int cd_GetMonitorTaskListDB(cd_task_list** list, pg_conn** holder, orvane::CLog* log, const char* device,
                            const char* clientId, const std::tm* from, const std::tm* to, int limit,
                            const std::vector<platform::CString>& clientAddresses);
// The same over the robot table; order numbers are the robot job numbers
// plus 1000000, device number 5.
int cd_GetMonitorTaskListDBBurn(cd_task_list** list, pg_conn** holder, orvane::CLog* log, const char* robotId,
                                const char* clientId, const std::tm* from, const std::tm* to, int limit,
                                const std::vector<platform::CString>& clientAddresses);

// Single values of an order. The outputs hold at least 33 (address) and 129
// (label) bytes. 0, 1024, 1025 (also: no such order).
int cd_GetClientIP(const char* orderNumber, char* clientIp, pg_conn** holder, orvane::CLog* log);
int cd_GetLabel(const char* orderNumber, char* label, pg_conn** holder, orvane::CLog* log);
// 0 also when the order does not exist (the output is left as it was).
int cd_GetStudyIDforOrderID(const char* orderNumber, platform::CString& studyId, pg_conn** holder,
                            orvane::CLog* log);

// The distinct client addresses of the jobs of the last `days` days; the
// array and its texts are the caller's to free with free(). 0, 1024, 1025
// (also: none).
int cd_GetIpAddresses(pg_conn** holder, orvane::CLog* log, char*** addresses, int* count, int days);

// The highest order number (0 for an empty table), and the highest of the
// orders a burn server has taken up. 0, 1024, 1025.
int cd_GetLastOrderID(int* orderId, pg_conn** holder, orvane::CLog* log);
int cd_GetLastServicedImageOrderID(int* orderId, pg_conn** holder, orvane::CLog* log);

// Adds recorded and destroyed discs to an order's counters. 0, 1024, 1025.
int cd_UpdateOrderDisks(int orderId, pg_conn** holder, orvane::CLog* log, int recorded, int destroyed,
                        const char* diskType);
// Sums of the counters over orders started between two dates (texts the
// server reads as dates) for a disk type. 0, 1024, 1025.
int cd_GetDiskInfo(pg_conn** holder, int* recorded, int* destroyed, const char* fromDate, const char* toDate,
                   const char* diskType, orvane::CLog* log);

// Writes an event row: the fourth argument as its function number, the fifth
// as its parameter and the seventh as its text (a null text is stored as
// "NULL"); the first, second, third and sixth have no column. 0, 1024, 1025.
int cd_RegisterEventDB(const char* first, const char* second, int third, int functionNumber, const char* param,
                       const char* sixth, const char* text, pg_conn** holder, orvane::CLog* log);

// Deletes the rows of a caller's table (one with the columns address_ip and
// timestart) of an address older than the age in days. 0, 1024, 1025 (also:
// no such table).
int cd_RemoveOldRecords(pg_conn** holder, orvane::CLog* log, int ageDays, const char* table, const char* address);

}  // namespace discwriter
