/*
 * Implements the two C exports that start and cancel disc-writing jobs; each is wrapped by Guarded
 * so that an exception becomes a failure code. A start finds orvane.inf and the recorder first,
 * then takes one of three routes by recorder type: a row in the robot table dbburn, a burn of
 * every copy in this process through nero::NeroBurn, or a task sent to a burn server. When a study
 * UID is given, the study database's disc counters follow the job. A cancel sends order numbers
 * above kRobotJobOffset to the robot table and all others to the burn server.
 */
#include <discwriter/JobFront.h>

#include <discwriter/BurnServerCommands.h>
#include <discwriter/BurnServerMessages.h>
#include <discwriter/JobConnection.h>
#include <discwriter/JobTable.h>
#include <discwriter/OrvaneInf.h>
#include <discwriter/RecorderDefinitions.h>
#include <discwriter/ReplyTimeouts.h>
#include <discwriter/ResultCodes.h>
#include <discwriter/StudyDatabase.h>

#include "ExportGuard.h"
#include "FrontSettings.h"
#include "PgConnection.h"

#include <nero/NeroBurn.h>

#include <orvane/DebugOutput.h>
#include <orvane/ErrorTexts.h>
#include <orvane/FlatOptions.h>
#include <orvane/ServiceFunctions.h>

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

namespace discwriter {

namespace {

// Order numbers above this belong to robot jobs: "1000042" cancels robot job 42, while "1000000"
// itself still goes to the burn server.
constexpr long long kRobotJobOffset = 1000000;
constexpr char kDefaultLanguageFile[] = "orvane_polish.lang";
// The language file option is read up to this many characters.
constexpr int kLanguageOptionWidth = 512;

std::string Text(const char* text) { return text != nullptr ? text : ""; }
bool Given(const char* text) { return text != nullptr && *text != '\0'; }

// The format takes the code for %d and its description for %s.
void TraceCode(const char* format, int code) { orvane::OUTPUTDEBUGSTRING(format, code, orvane::GetErrorDesc(code)); }

// What every route of a job start needs.
struct JobOrder {
  const char* clientId;
  const char* orderId;
  const char* imageDir;
  std::int16_t copies;
  const char* priority;
  const char* label;
  const char* btwFile;
  const char* btwText;
  // Used to look up the recorder and written as the job's device.
  const char* recorderName;
  std::uint8_t dvd;
  int deviceNumber;
  // Only the direct burn route uses firstBurnValue, copyFlagBase and lastBurnValue: the first and
  // last go straight to nero::NeroBurn, and the base goes into CopyFlags.
  std::int32_t firstBurnValue;
  int copyFlagBase;
  std::int32_t lastBurnValue;
  // A null or empty UID means the discs are not counted.
  const char* studyUid;
};

std::string HostName() {
  char name[256] = {};
  // The buffer is zero-filled and one byte is held back, so the name stays terminated; a failure
  // or an empty name gives "---".
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "---";
  return name;
}

// Makes a single attempt without a log; as its database is the study database, cd_db_connect
// records only host and port.
pg_conn* ConnectStudyDatabase(const JobStartDatabases& db) {
  pg_conn* connection = cd_db_connect(db.host.c_str(), db.port.c_str(), db.study.user.c_str(),
                                      db.study.password.c_str(), db.study.database.c_str(),
                                      db.study.database.c_str(), nullptr, 0);
  if (connection == nullptr) orvane::OUTPUTDEBUGSTRING("CDB_StartJob: Podłączanie do bazy %s %s", db.host.c_str(), "nieudane");
  return connection;
}

// Inserts one row into dbburn with status "N" and this machine's name as the client address; the
// connection closes when the function returns. Any result other than PGRES_COMMAND_OK gives
// Result::StatementFailed.
int RobotJob(const JobOrder& order, const Recorder& recorder, const JobStartDatabases& db) {
  HeldConnection connection(cd_db_connect(db.host.c_str(), db.port.c_str(), db.robotUser.c_str(),
                                          db.robotPassword.c_str(), db.robotDatabase.c_str(), "dbburn", nullptr, 0));
  if (!connection.Connected()) {
    orvane::OUTPUTDEBUGSTRING("CDB_StartJob: brak połączenia do tablicy dsystem");
    return Result::NoConnection;
  }
  const std::string sql =
      "INSERT INTO dbburn (robot_id, ilosckopii, studyinsta, dvd, status, label, clientid, clientaddr, device_id) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)";
  PgParams params;
  params.Text(recorder.realRecorderName)
      .Int(order.copies)
      .Text(Text(order.studyUid))
      .Int(order.dvd)
      .Text("N")
      .Text(Text(order.label))
      .Text(Text(order.clientId))
      .Text(HostName())
      .Text(Text(order.recorderName));
  // The job start's own connection: no other thread shares it.
  PgResult result = Exec(*connection.Holder(), sql, params, StatementLock::Unshared);
  if (result.Handle() != nullptr && result.Status() == PGRES_COMMAND_OK) return 0;
  const std::string message =
      result.Handle() != nullptr ? result.ErrorMessage() : ConnectionMessage(*connection.Holder());
  orvane::OUTPUTDEBUGSTRING("CDB_StartJob - db error - %s", message.c_str());
  return Result::StatementFailed;
}

// The installation folder with its "/"; without a registered one, the folder
// whose "orvane.inf" is read.
std::string InstallationFolder(const std::string& orvaneInfPath) {
  char folder[260] = {};
  std::string path;
  if (orvane::GetOrvaneMainPath(folder)) {
    path = folder;
  } else {
    // This is the fallback when no installation path is registered.
    path = std::filesystem::absolute(std::filesystem::path(orvaneInfPath)).parent_path().string();
  }
  // A separator is added when missing so that file names can be appended: "/opt/app" becomes
  // "/opt/app/".
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path;
}

int DirectBurn(const JobOrder& order, const JobStartDatabases& db, const std::string& orvaneInfPath) {
  const std::string folder = InstallationFolder(orvaneInfPath);
  char languageOption[kLanguageOptionWidth + 1] = {};
  const std::string languageFile =
      folder + (orvane::GetOptionsFromOrvaneInf("LangFile", languageOption, kLanguageOptionWidth) &&
                        languageOption[0] != '\0'
                    ? languageOption
                    : kDefaultLanguageFile);
  // The drive file's number is at least 1, so device number 0 reads nero1.inf.
  const std::string driveFile = folder + "nero" + std::to_string(NeroDeviceNumber(order.deviceNumber)) + ".inf";
  std::string driveLetter = OpenOrvaneInf(driveFile)->GetString("DriveLetter", "Main", "");
  const char letter = driveLetter.empty() ? '\0' : driveLetter[0];

  int result = -1;
  // With no copies nothing is burned, and -1 comes back.
  if (order.copies < 1) return result;
  const bool countable = Given(order.studyUid);
  HeldConnection study;
  // Each counted copy raises the study's waiting count by one before the burn and lowers it after.
  // A failure then adds one error disc and stops the loop; a success adds one disc. The study
  // connection opens on the first counted copy and is tried again on later copies while it is
  // missing; without it, copies burn uncounted.
  for (int i = 0; i < order.copies; ++i) {
    const int flags = CopyFlags(i, order.copies, order.copyFlagBase);
    if (countable && !study.Connected()) *study.Holder() = ConnectStudyDatabase(db);
    const bool counted = countable && study.Connected();
    if (counted) cd_UpdateZelmarWaitDisks(study.Holder(), order.studyUid, 1, nullptr);

    // The drive file is read again for every copy, so speed, verify and log file come from its
    // current contents.
    auto drive = OpenOrvaneInf(driveFile);
    const int speed = order.dvd != 0 ? drive->GetInt("DVDSpeed", "Nero", 0) : drive->GetInt("CDSpeed", "Nero", 0);
    const bool verify = drive->GetBool("Verify", "Nero", true);
    const std::string logFile = drive->GetString("LogFile", "Main", "");
    result = nero::NeroBurn(order.firstBurnValue, Text(order.imageDir).c_str(), languageFile.c_str(),
                            logFile.c_str(), speed, order.dvd, letter, Text(order.label).c_str(), verify ? 1 : 0, 0,
                            0, flags, order.lastBurnValue);

    if (counted) cd_UpdateZelmarWaitDisks(study.Holder(), order.studyUid, -1, nullptr);
    if (result != 0) {
      if (counted) cd_UpdateZelmarErrorDisks(study.Holder(), order.studyUid, 1, nullptr);
      break;
    }
    if (counted) cd_UpdateZelmarDisks(study.Holder(), order.studyUid, 1, nullptr);
  }
  // This is the last burn's result, so it is 0 only when every copy burned.
  return result;
}

// A failed status query ends the job with that code, except for the kRecorderNero type. For that
// type, the service is started with a time limit and the job is then sent anyway.
int BurnServerJob(const JobOrder& order, const Recorder& recorder, const JobStartDatabases& db) {
  std::vector<int> status(kStatusBlockSize / sizeof(int));
  const int statusCode = CDB_GetStatusDevice(recorder.address.c_str(), recorder.port, status.data());
  if (statusCode != 0) {
    if (recorder.type != kRecorderNero) return statusCode;
    // A Nero burn server that does not answer is started, but not waited
    // for without end: a service stuck in its start counts as not started.
    const std::string service = NeroServiceName(order.deviceNumber);
    // LimitedReplyTimeout gives seconds, while the start call takes milliseconds.
    const int started = orvane::OrvaneStartService(service.c_str(), LimitedReplyTimeout(kBurnServiceStartSeconds) * 1000);
    if (started != 0) {
      orvane::OUTPUTDEBUGSTRING("CDB_StartJob: OrvaneStartService %s return %d - %s", service.c_str(), started,
                                orvane::GetErrorDesc(started));
      return Result::ServiceStartFailed;
    }
  }

  // The task record carries its own size and command 1, and the priority is normalised to High,
  // Low or Normal.
  t_cd_task task;
  task.size = static_cast<std::int32_t>(kTaskRecordSize);
  task.command = 1;
  SetTaskText(task.client_id, order.clientId);
  SetTaskText(task.orvane_order_id, order.orderId);
  SetTaskText(task.image_dir, order.imageDir);
  task.number_of_copies = order.copies;
  SetTaskText(task.priority, JobPriorityName(order.priority));
  SetTaskText(task.label, order.label);
  SetTaskText(task.btw_file, order.btwFile);
  SetTaskText(task.btw_text, order.btwText);
  SetTaskText(task.state, "image_not_started");
  SetTaskText(task.device, order.recorderName);
  task.deviceid = order.deviceNumber;
  task.DVD = order.dvd;

  const BurnReply reply = SendBurnCommand(recorder.address.c_str(), recorder.port,
                                          StartJobPayload(task, order.studyUid), true,
                                          BurnCommandTimeout(kBurnStartJob));
  if (reply.code != 0) {
    TraceCode("CDB_StartJob: SendTCPMsg zwróciła %d - %s", reply.code);
    return reply.code;
  }
  std::int32_t answer = 0;
  // When no bytes were received, or they do not read as an int32, the result is 0.
  const int result = reply.received && ReadInt32Reply(reply.bytes, answer) == 0 ? answer : 0;
  // Only a job the server took is waiting for its discs.
  if (result == 0 && Given(order.studyUid)) {
    // The waiting count rises by all copies at once; when the study connection fails, the counters
    // stay unchanged.
    HeldConnection study(ConnectStudyDatabase(db));
    if (study.Connected()) cd_UpdateZelmarWaitDisks(study.Holder(), order.studyUid, order.copies, nullptr);
  }
  return result;
}

// Returns before the recorder lookup when orvane.inf is missing. kRecorderDbase goes to the robot
// table, kRecorderNero with directBurn burns here, and any other type goes to a burn server.
int StartJob(const JobOrder& order) {
  // The configuration is looked for first, so that its absence is not taken
  // for an unknown recorder.
  std::optional<std::string> path = FindOrvaneInf("CDB_StartJob");
  if (!path) return Result::ConfigMissing;
  std::optional<Recorder> recorder = LookupRecorder(order.recorderName);
  if (!recorder) {
    orvane::OUTPUTDEBUGSTRING("CDB_StartJob: Nie znaleziono nagrywarki %s", Text(order.recorderName).c_str());
    return Result::RecorderNotDefined;
  }
  const JobStartDatabases db = ReadJobStartDatabases(*OpenOrvaneInf(*path));
  if (recorder->type == kRecorderDbase) return RobotJob(order, *recorder, db);
  if (recorder->type == kRecorderNero && recorder->directBurn) return DirectBurn(order, db, *path);
  return BurnServerJob(order, *recorder, db);
}

// The order's number as the C library's atoll reads it (text that is no
// number is 0), held within 64 bits.
long long OrderNumberOf(const char* text) {
  if (text == nullptr) return 0;
  errno = 0;
  const long long value = std::strtoll(text, nullptr, 10);
  // On overflow, strtoll saturates and sets errno: "99999999999999999999" gives LLONG_MAX, which
  // BreakJob treats as a robot job that CancelRobotJob then rejects as above INT_MAX.
  return errno == ERANGE ? (value > 0 ? LLONG_MAX : LLONG_MIN) : value;
}

// A robot job above INT_MAX gives Result::StatementFailed without a cancel; the connection is
// opened in either case and closed on return.
int CancelRobotJob(long long robotJob) {
  std::optional<std::string> path = FindOrvaneInf("CDB_BreakJob");
  if (!path) return Result::ConfigMissing;
  const JobStartDatabases db = ReadJobStartDatabases(*OpenOrvaneInf(*path));
  HeldConnection connection(cd_db_connect(db.host.c_str(), db.port.c_str(), db.robotUser.c_str(),
                                          db.robotPassword.c_str(), db.robotDatabase.c_str(), "dbburn", nullptr, 0));
  const int rc = robotJob > INT_MAX ? static_cast<int>(Result::StatementFailed)
                                    : cd_DBBurnCancelJob(connection.Holder(), nullptr, static_cast<int>(robotJob));
  if (rc != 0) TraceCode("CDB_BreakJob: cd_DBBurnCancelJob return %d - %s", rc);
  return rc;
}

int BreakJob(const char* address, int port, const char* orderNumber) {
  const long long number = OrderNumberOf(orderNumber);
  // Text that is not a number reads as 0, so the order number goes to the burn server exactly as
  // it was given.
  if (number > kRobotJobOffset) return CancelRobotJob(number - kRobotJobOffset);
  const BurnReply reply = SendBurnCommand(address, port, CancelPayload(orderNumber != nullptr ? orderNumber : ""),
                                          false, BurnCommandTimeout(kBurnCancelJob));
  if (reply.code != 0) TraceCode("CDB_BreakJob: SendTCPMsg return %d - %s", reply.code);
  return reply.code;
}

}  // namespace

// The comparison ignores case, so "high" gives "High"; null or any other text gives "Normal".
const char* JobPriorityName(const char* priority) {
  if (priority != nullptr && strcasecmp(priority, "High") == 0) return "High";
  if (priority != nullptr && strcasecmp(priority, "Low") == 0) return "Low";
  return "Normal";
}

// A single copy gets both the first and last flags whatever the base is. With more copies and a
// non-zero base, the last copy gets base|last, the first gets base|first, and those between get 0,
// so three copies give base|first, 0, base|last. A zero base gives 0 for every copy.
int CopyFlags(int index, int copies, int base) {
  if (copies < 2) return nero::kNeroFirstCopy | nero::kNeroLastCopy;
  if (base == 0) return 0;
  if (index == copies - 1) return base | nero::kNeroLastCopy;
  if (index == 0) return base | nero::kNeroFirstCopy;
  return 0;
}

// Device numbers below 1 count as 1.
int NeroDeviceNumber(int deviceNumber) { return deviceNumber < 1 ? 1 : deviceNumber; }

// Device 3 gives "NERO_SERV 3", and device 0 gives "NERO_SERV 1".
std::string NeroServiceName(int deviceNumber) { return "NERO_SERV " + std::to_string(NeroDeviceNumber(deviceNumber)); }

extern "C" int CDB_StartJob(const char* clientId, const char* orderId, const char* imageDir, std::int16_t copies,
                            const char* priority, const char* label, const char* btwFile, const char* btwText,
                            const char* recorderName, std::uint8_t dvd, int deviceNumber, std::int32_t firstBurnValue,
                            int copyFlagBase, std::int32_t lastBurnValue, const char* studyUid) {
  const JobOrder order{clientId,     orderId, imageDir,     copies,         priority,     label,
                       btwFile,      btwText, recorderName, dvd,            deviceNumber, firstBurnValue,
                       copyFlagBase, lastBurnValue, studyUid};
  // Any exception from the start is traced and becomes -1.
  return Guarded("CDB_StartJob", -1, [&] { return StartJob(order); });
}

extern "C" int CDB_BreakJob(const char* address, int port, const char* orderNumber) {
  // Any exception is traced and becomes Result::SendFailed.
  return Guarded("CDB_BreakJob", Result::SendFailed, [&] { return BreakJob(address, port, orderNumber); });
}

}  // namespace discwriter
