/*
 * Exercises the job table functions against a database provided by JobDatabaseTest: inserting
 * jobs, updating their report, reading status back, copying an order for correction, cancelling a
 * robot job and choosing the next job for a drive. Each fixture test builds tasks with NewJob and
 * writes them through cd_InsertDB or raw SQL. It then checks the stored columns with Column or
 * Value queries. Parameterized suites cover literal storage of awkward texts, the ordering rules
 * of the Nero selection, and how AddToHistory merges lines. TearDown frees the history buffers of
 * the two fixture tasks before the base fixture tears down.
 */
#include <discwriter/JobTable.h>
#include <discwriter/ResultCodes.h>

#include "DatabaseFixture.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace discwriter;
using discwriter_tests::JobDatabaseTest;
using discwriter_tests::NewJob;

class DiscwriterJobTable : public JobDatabaseTest {
 protected:
  void TearDown() override {
    // Releases the history buffers that AddToHistory or a status read may have allocated in either
    // fixture task.
    for (t_cd_task* task : {&task_, &other_}) std::free(task->history);
    JobDatabaseTest::TearDown();
  }
  // Inserts the task with study id 1.2.3, the optional device name and the optional initial state,
  // and expects Ok. It returns the order number that cd_InsertDB wrote back into task.orderid, as
  // text. A failed insert only records a test failure, and the returned text is then whatever
  // orderid already held.
  std::string Insert(t_cd_task& task, const char* deviceName = nullptr, const char* state = nullptr) {
    EXPECT_EQ(cd_InsertDB(&task, &connection_, nullptr, deviceName, "1.2.3", state), Result::Ok);
    return TaskText(task.orderid).data();
  }
  // The query is built by concatenation, so column may be any SQL expression and orderId must be a
  // plain number. Value returns the single result as text, so booleans come back as "t".
  std::string Column(const std::string& column, const std::string& orderId) {
    return Value("SELECT " + column + " FROM discwriter WHERE orderid = " + orderId);
  }

  // The two tasks a test may fill; TearDown frees their history.
  t_cd_task task_;
  t_cd_task other_;
};

// Order numbers start at 1 in a fresh table, so the second insert gets 2. The first job shows the
// defaults: state image_waiting, priority 1, the DVD flag as dvd, and the device name it was
// given.
TEST_F(DiscwriterJobTable, InsertNumbersTheJobAndFillsTheDefaults) {
  task_ = NewJob("first");
  task_.DVD = 1;
  std::string first = Insert(task_, "RIMAGE1");
  other_ = NewJob("second");
  std::string second = Insert(other_);
  EXPECT_EQ(first, "1");
  EXPECT_EQ(second, "2");
  EXPECT_EQ(Column("state || '/' || priority || '/' || dvd || '/' || device_name || '/' || studyid", first),
            "image_waiting/1/1/RIMAGE1/1.2.3");
  // The job is served from the machine that inserted it.
  EXPECT_EQ(Column("host(device_ip_addr)", first), "127.0.0.1");
  // Checked on its own because a NULL device name would turn the whole || chain above into NULL.
  EXPECT_EQ(Column("device_name IS NULL", second), "t");
}

// Every text a client or burn server hands over is stored as it stands.
struct LiteralCase {
  const char* name;
  const char* text;
};
// Makes GoogleTest print only the case name instead of the raw bytes of the struct.
void PrintTo(const LiteralCase& c, std::ostream* out) { *out << c.name; }
// Quotes, LIKE wildcards, comment marks, statement separators and backslashes are each texts that
// could change a statement if they were pasted into it.
const LiteralCase kLiterals[] = {
    {"SingleQuote", "O'Brien's disc"},
    {"PercentAndUnderscore", "100%_done"},
    {"CommentAndSemicolon", "x'); DROP TABLE discwriter; --"},
    {"Backslash", "C:\\burn\\"},
};

// Concatenates text the given number of times; zero or a negative count gives an empty string. It
// builds the expected value of a || chain over columns that all hold the same text.
std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

class DiscwriterJobTableLiterals : public DiscwriterJobTable, public ::testing::WithParamInterface<LiteralCase> {};

// The same text goes through the insert, then through the update of the status fields and history,
// and finally through a lookup by client order number and client id. The row count at the end
// shows that no extra statement ran.
TEST_P(DiscwriterJobTableLiterals, StoredLiterallyByInsertUpdateAndCopy) {
  const char* text = GetParam().text;
  // The label and the client order number both get the case text. The client id is a fixed text
  // holding a quote, a percent sign, a semicolon and a comment mark.
  task_ = NewJob(text, text, "C'1%;--");
  // Overwrites five more fixed-size text fields in place, so each case text must fit in every one
  // of them.
  for (char* field : {task_.image_dir, task_.btw_file, task_.btw_text, task_.client_ip, task_.device}) {
    std::strcpy(field, text);
  }
  // The text is also the device name and the initial state, which makes nine columns that should
  // hold it.
  std::string orderId = Insert(task_, text, text);
  EXPECT_EQ(Column("image_dir || label || btw_file || btw_text || client_ip || device || device_name || state || "
                   "orvane_order_id",
                   orderId),
            Repeat(text, 9));
  EXPECT_EQ(Column("client_id", orderId), "C'1%;--");

  for (char* field : {task_.state, task_.stage, task_.errorcode, task_.errormsg, task_.currentoperation,
                      task_.currentstatus, task_.stageex}) {
    // The check below compares these seven columns with each other, not with the text itself.
    SetTaskText(field, 16, text);
  }
  AddToHistory(&task_, text);
  // With 0 and false the repeat counter and finish time stay as they were, as
  // UpdateWritesTheReport shows.
  ASSERT_EQ(cd_UpdateDB(&task_, &connection_, nullptr, true, 0, false), Result::Ok);
  EXPECT_EQ(Column("state = stage AND stage = errorcode AND errorcode = errormsg AND errormsg = currentoperation "
                   "AND currentoperation = currentstatus AND currentstatus = stageex",
                   orderId),
            "t");
  // A single line added to an empty history is the whole stored history.
  EXPECT_EQ(Column("history", orderId), text);

  // A fresh task with no orderid is found only through the literal client order number and client
  // id, and the label read back proves the match.
  other_ = t_cd_task{};
  SetTaskText(other_.orvane_order_id, text);
  SetTaskText(other_.client_id, "C'1%;--");
  ASSERT_EQ(cd_GetFullStatusDB(&other_, &connection_, nullptr), Result::Ok);
  EXPECT_STREQ(other_.label, text);
  // Exactly one row: none of the texts ran as a separate statement or produced a copy.
  EXPECT_EQ(Value("SELECT count(*) FROM discwriter"), "1");
}

// Names each instance after its case, for example
// Texts/DiscwriterJobTableLiterals.StoredLiterallyByInsertUpdateAndCopy/SingleQuote.
INSTANTIATE_TEST_SUITE_P(Texts, DiscwriterJobTableLiterals, ::testing::ValuesIn(kLiterals),
                         [](const auto& info) { return std::string(info.param.name); });

// Which job a Nero drive gets: interrupted jobs (finished less than 10
// minutes ago, handed out fewer than 5 times) before new ones, urgent before
// old, only jobs of this machine, this drive or any drive, and recent ones.
struct NeroCase {
  const char* name;
  std::vector<const char*> rows;  // label, state, and the columns that differ, as SQL values
  // Drive number the selection is asked for.
  int drive;
  // 0 where a job should be handed out, otherwise the failure code expected.
  int expected;
  // Label the task must hold afterwards; it is empty where no job is selected.
  const char* label;
};
void PrintTo(const NeroCase& c, std::ostream* out) { *out << c.name; }
// Columns per row are label, state, czaszakonczenia, repeat_counter, priority and drive. In
// InterruptedLongAgoIsLeft the broken job ended 11 minutes ago, past the 10-minute window, so the
// new job wins. In HandedOutFiveTimesIsLeft the counter of 5 is not below 5. UrgentBeforeOlder
// shows that priority 0 wins over 2 even when the other job is an hour older. Drive 0 in a row
// means any drive, and an image_waiting job is never chosen.
const NeroCase kNeroCases[] = {
    {"InterruptedBeforeNew",
     {"'new', 'image_not_started', now(), 0, 1, 0", "'broken', 'cd_in_process', now(), 0, 1, 0"}, 1, 0, "broken"},
    {"InterruptedLongAgoIsLeft",
     {"'new', 'image_not_started', now(), 0, 1, 0", "'broken', 'cd_in_process', now() - interval '11 minutes', 0, 1, 0"},
     1, 0, "new"},
    {"HandedOutFiveTimesIsLeft",
     {"'new', 'image_not_started', now(), 0, 1, 0", "'broken', 'image_in_process', now(), 5, 1, 0"}, 1, 0, "new"},
    {"HandedOutFourTimesIsTaken",
     {"'new', 'image_not_started', now(), 0, 1, 0", "'broken', 'files_download', now(), 4, 1, 0"}, 1, 0, "broken"},
    {"UrgentBeforeOlder",
     {"'low', 'image_not_started', now() - interval '1 hour', 0, 2, 0", "'high', 'image_not_started', now(), 0, 0, 0"},
     1, 0, "high"},
    {"OtherDriveIsLeft", {"'drive 2', 'image_not_started', now(), 0, 1, 2"}, 1, Result::StatementFailed, ""},
    {"OwnDriveIsTaken", {"'drive 2', 'image_not_started', now(), 0, 1, 2"}, 2, 0, "drive 2"},
    {"NothingToDo", {}, 1, Result::StatementFailed, ""},
    {"WaitingJobIsNoNeroJob", {"'waiting', 'image_waiting', now(), 0, 1, 0"}, 1, Result::StatementFailed, ""},
};

class DiscwriterNeroSelection : public DiscwriterJobTable, public ::testing::WithParamInterface<NeroCase> {};

TEST_P(DiscwriterNeroSelection, PicksTheRightJob) {
  // Columns not named in the row keep their table defaults.
  for (const char* row : GetParam().rows) {
    Sql(std::string("INSERT INTO discwriter (label, state, czaszakonczenia, repeat_counter, priority, drive) VALUES (") +
        row + ")");
  }
  // 7 is the argument that NeroSelectionSkipsOtherMachinesAndOldJobs shows must exceed a job's age
  // in days for the job to be taken.
  EXPECT_EQ(cd_GetJobToNeroBurnDB(&task_, &connection_, nullptr, 7, GetParam().drive), GetParam().expected);
  EXPECT_STREQ(task_.label, GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Jobs, DiscwriterNeroSelection, ::testing::ValuesIn(kNeroCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscwriterJobTable, NeroSelectionSkipsOtherMachinesAndOldJobs) {
  Sql("INSERT INTO discwriter (label, state, device_ip_addr) VALUES ('elsewhere', 'image_not_started', '10.1.2.3')");
  Sql("INSERT INTO discwriter (label, state, timestart) VALUES ('old', 'image_not_started', now() - interval '3 days')");
  EXPECT_EQ(cd_GetJobToNeroBurnDB(&task_, &connection_, nullptr, 2, 1), Result::StatementFailed);
  EXPECT_EQ(cd_GetJobToNeroBurnDB(&task_, &connection_, nullptr, 4, 1), Result::Ok);
  EXPECT_STREQ(task_.label, "old");
}

// A job that is handed out moves to the asking drive, counts one more hand-out and gets a fresh
// timemodify. Its image_size above 32 bits, its progres and its state stay as they were, and the
// task's size field is set to kTaskRecordSize.
TEST_F(DiscwriterJobTable, NeroHandOutCountsTakesTheDriveAndKeepsTheImageSize) {
  Sql("INSERT INTO discwriter (label, state, image_size, progres, timemodify) "
      "VALUES ('big', 'cd_in_process', 5000000000, 40, now() - interval '1 hour')");
  ASSERT_EQ(cd_GetJobToNeroBurnDB(&task_, &connection_, nullptr, 7, 3), Result::Ok);
  EXPECT_EQ(task_.drive, 3);
  EXPECT_EQ(task_.size, static_cast<std::int32_t>(kTaskRecordSize));
  // Order number 1 is used because the row is the only one in a fresh table.
  EXPECT_EQ(Column("repeat_counter || '/' || drive || '/' || image_size || '/' || progres || '/' || state", "1"),
            "1/3/5000000000/40/cd_in_process");
  EXPECT_EQ(Column("timemodify > now() - interval '1 minute'", "1"), "t");
}

// Drive 0 is refused before any database use. The null connection pointer stays null, so no
// connection was opened, yet the label is still cleared.
TEST_F(DiscwriterJobTable, NeroSelectionForDriveZeroSendsNothing) {
  std::strcpy(task_.label, "stale");
  pg_conn* none = nullptr;
  EXPECT_EQ(cd_GetJobToNeroBurnDB(&task_, &none, nullptr, 7, 0), Result::InvalidDrive);
  EXPECT_EQ(none, nullptr);
  EXPECT_STREQ(task_.label, "");
}

// Walks the singly linked list from its head to the null next pointer and collects each task's
// label in list order.
std::vector<std::string> Labels(cd_task_list* list) {
  std::vector<std::string> labels;
  for (cd_task_list* node = list; node != nullptr; node = node->next) labels.emplace_back(node->task->label);
  return labels;
}

// Only rows with deviceid 1 and the device name RIMAGE are listed. Higher priority numbers come
// first, and of the two priority-1 rows, three comes before two.
TEST_F(DiscwriterJobTable, RimageSelectionListsTheRobotsJobsLeastUrgentFirst) {
  // The state it''s holds an escaped quote, so a state list naming it must pass the quote through
  // as written.
  Sql("INSERT INTO discwriter (label, state, stage, deviceid, device_name, priority, timestart) VALUES "
      "('one', 'image_waiting', '', 1, 'RIMAGE', 0, now() - interval '2 minutes'),"
      "('two', 'cd_in_process', 'burning', 1, 'RIMAGE', 1, now() - interval '1 minute'),"
      "('three', 'it''s', '', 1, 'RIMAGE', 1, now()),"
      "('other robot', 'image_waiting', '', 1, 'RIMAGE2', 0, now()),"
      "('nero job', 'image_waiting', '', 3, 'RIMAGE', 0, now())");
  cd_task_list* list = nullptr;
  // Null lists leave the robot's rows unfiltered by state.
  ASSERT_EQ(cd_GetJobToRimageBurnDB(&list, "RIMAGE", &connection_, nullptr, 7, 0, nullptr, nullptr), Result::Ok);
  EXPECT_EQ(Labels(list), (std::vector<std::string>{"three", "two", "one"}));
  // Releases the list from the call before the pointer is reused.
  FreeTaskList(list);

  // With a state list, only rows whose state is in it are listed, so two, in cd_in_process, drops
  // out.
  ASSERT_EQ(cd_GetJobToRimageBurnDB(&list, "RIMAGE", &connection_, nullptr, 7, 0, "'image_waiting', 'it''s'",
                                    "'burning'"),
            Result::Ok);
  EXPECT_EQ(Labels(list), (std::vector<std::string>{"three", "one"}));
  FreeTaskList(list);

  // A list text that would change the statement is refused, not run.
  EXPECT_EQ(cd_GetJobToRimageBurnDB(&list, "RIMAGE", &connection_, nullptr, 7, 0, "'a') or (1=1", nullptr),
            Result::StatementFailed);
  // A refused call leaves the list null.
  EXPECT_EQ(list, nullptr);
  // With 5 as the sixth argument no row qualifies. That gives JobNotFound rather than a failure,
  // and the list is again null.
  EXPECT_EQ(cd_GetJobToRimageBurnDB(&list, "RIMAGE", &connection_, nullptr, 7, 5, nullptr, nullptr),
            Result::JobNotFound);
  EXPECT_EQ(list, nullptr);
}

// A statement the database rejects, here because a selected column has been renamed, is reported
// as StatementFailed and returns no list.
TEST_F(DiscwriterJobTable, RimageSelectionThatFailsSaysSo) {
  Sql("ALTER TABLE discwriter RENAME COLUMN device_name TO device_title");
  cd_task_list* list = nullptr;
  EXPECT_EQ(cd_GetJobToRimageBurnDB(&list, "RIMAGE", &connection_, nullptr, 7, 0, nullptr, nullptr),
            Result::StatementFailed);
  EXPECT_EQ(list, nullptr);
}

TEST_F(DiscwriterJobTable, UpdateWritesTheReport) {
  task_ = NewJob("report");
  std::string orderId = Insert(task_);
  // 150 is stored as 100, so the update caps progress.
  task_.progres = 150;
  // 5 * 1024^3 = 5368709120, which does not fit in 32 bits, yet it is stored whole.
  task_.image_size = 5LL * 1024 * 1024 * 1024;
  task_.current_copy = 2;
  task_.drive = 4;
  SetTaskText(task_.state, "cd_in_process");
  Sql("UPDATE discwriter SET repeat_counter = 3, czaszakonczenia = now() - interval '1 day'");
  // With 0 and false, the counter of 3 and the day-old finish time are left alone.
  ASSERT_EQ(cd_UpdateDB(&task_, &connection_, nullptr, true, 0, false), Result::Ok);
  EXPECT_EQ(Column("progres || '/' || image_size || '/' || current_copy || '/' || drive || '/' || state || '/' || "
                   "repeat_counter || '/' || (czaszakonczenia < now() - interval '1 hour')",
                   orderId),
            "100/5368709120/2/4/cd_in_process/3/true");
  // With 2 and true, the counter becomes 3 + 2 = 5 and the finish time is set to now.
  ASSERT_EQ(cd_UpdateDB(&task_, &connection_, nullptr, true, 2, true), Result::Ok);
  EXPECT_EQ(Column("repeat_counter || '/' || (czaszakonczenia > now() - interval '1 minute')", orderId), "5/true");
}

TEST_F(DiscwriterJobTable, UpdateRefusesAMissingOrUnreadableOrderNumber) {
  task_ = NewJob("report");
  Insert(task_);
  t_cd_task blank = NewJob("blank");
  // A task without an order number and a null task both give NoOrderId.
  EXPECT_EQ(cd_UpdateDB(&blank, &connection_, nullptr, true, 0, false), Result::NoOrderId);
  EXPECT_EQ(cd_UpdateDB(nullptr, &connection_, nullptr, true, 0, false), Result::NoOrderId);
  SetTaskText(blank.orderid, "1 OR 1=1");
  // An order number that is not a plain number fails the statement. The existing row keeps its
  // label, so the text did not widen the WHERE clause.
  EXPECT_EQ(cd_UpdateDB(&blank, &connection_, nullptr, true, 0, false), Result::StatementFailed);
  EXPECT_EQ(Column("label", "1"), "report");
}

TEST_F(DiscwriterJobTable, FullStatusByNumberOrByTheClientsOrder) {
  task_ = NewJob("by number", "ORD-7", "CL");
  task_.DVD = 1;
  std::string orderId = Insert(task_);
  Sql("UPDATE discwriter SET image_size = 77, history = 'line 1\nline 2'");

  other_ = t_cd_task{};
  SetTaskText(other_.orderid, orderId.c_str());
  SetTaskText(other_.orvane_order_id, "not this one");
  // When orderid is set it wins over the client order number given alongside it.
  ASSERT_EQ(cd_GetFullStatusDB(&other_, &connection_, nullptr), Result::Ok);
  EXPECT_STREQ(other_.label, "by number");
  // The stored priority 1 reads back as the text Normal.
  EXPECT_STREQ(other_.priority, "Normal");
  EXPECT_EQ(other_.image_size, 77);
  EXPECT_EQ(other_.DVD, 1);
  ASSERT_NE(other_.history, nullptr);
  // The multi-line history is copied whole into a buffer that TearDown frees.
  EXPECT_STREQ(other_.history, "line 1\nline 2");

  t_cd_task byClient{};
  SetTaskText(byClient.orvane_order_id, "ORD-7");
  SetTaskText(byClient.client_id, "CL");
  // Without orderid the row is found by client order number plus client id, and orderid is then
  // left empty.
  ASSERT_EQ(cd_GetFullStatusDB(&byClient, &connection_, nullptr), Result::Ok);
  EXPECT_STREQ(byClient.orderid, "");
  EXPECT_STREQ(byClient.label, "by number");
  // Freed here because TearDown frees only the two fixture tasks.
  std::free(byClient.history);

  SetTaskText(byClient.client_id, "SOMEONE ELSE");
  // A matching order number under another client id finds nothing.
  EXPECT_EQ(cd_GetFullStatusDB(&byClient, &connection_, nullptr), Result::JobNotFound);
}

TEST_F(DiscwriterJobTable, StatusOfAClientsOrder) {
  task_ = NewJob("status", "ORD-9", "CL");
  Insert(task_, nullptr, "cd_completed");
  other_ = t_cd_task{};
  SetTaskText(other_.orvane_order_id, "ORD-9");
  SetTaskText(other_.client_id, "CL");
  // Fills orderid and state from the client order number and client id.
  ASSERT_EQ(cd_GetStatusDB(&other_, &connection_, nullptr), Result::Ok);
  EXPECT_STREQ(other_.orderid, "1");
  EXPECT_STREQ(other_.state, "cd_completed");
  SetTaskText(other_.client_id, "NOBODY");
  // An unmatched client id gives StatementFailed here, while cd_GetFullStatusDB gives JobNotFound
  // in the same case.
  EXPECT_EQ(cd_GetStatusDB(&other_, &connection_, nullptr), Result::StatementFailed);
}

TEST_F(DiscwriterJobTable, CorrectionCopyOfAnOrder) {
  task_ = NewJob("original", "ORD-3", "CL");
  std::string orderId = Insert(task_, "NERO1");
  Sql("UPDATE discwriter SET state = 'cd_failed', stage = 'completed', history = 'burnt badly', image_size = 9");
  // The copy is a new row with the next order number and the client order number suffixed with
  // KOR. Its state is reset to image_waiting, its stage is empty and it has no history. Label,
  // device name and image size carry over.
  ASSERT_EQ(cd_duplicateOrder(&connection_, nullptr, orderId.c_str(), &other_), Result::Ok);
  EXPECT_STREQ(other_.orderid, "2");
  EXPECT_STREQ(other_.orvane_order_id, "ORD-3KOR");
  EXPECT_STREQ(other_.state, "image_waiting");
  EXPECT_STREQ(other_.stage, "");
  EXPECT_STREQ(other_.label, "original");
  EXPECT_EQ(other_.history, nullptr);
  // The copied row's history is an empty text, since a NULL would make the whole chain NULL.
  EXPECT_EQ(Column("device_name || '/' || image_size || '/' || history", "2"), "NERO1/9/");
}

TEST_F(DiscwriterJobTable, CorrectionCopyOfAMissingOrderIsAnError) {
  task_ = NewJob("original");
  Insert(task_);
  // An order number that matches no row fails.
  EXPECT_EQ(cd_duplicateOrder(&connection_, nullptr, "42", &other_), Result::StatementFailed);
  // So does one with a trailing statement, and the table still holds its one row.
  EXPECT_EQ(cd_duplicateOrder(&connection_, nullptr, "1; DELETE FROM discwriter", &other_), Result::StatementFailed);
  EXPECT_EQ(Value("SELECT count(*) FROM discwriter"), "1");
  // The connection is usable afterwards: no transaction was left open.
  EXPECT_EQ(PQtransactionStatus(connection_), PQTRANS_IDLE);
}

TEST_F(DiscwriterJobTable, RobotJobCancel) {
  Sql("CREATE TABLE dbburn (zadanie_id integer, status char(1))");
  Sql("INSERT INTO dbburn VALUES (15, 'N'), (16, 'N')");
  // Only the dbburn row with zadanie_id 15 gets status C; row 16 keeps N.
  ASSERT_EQ(cd_DBBurnCancelJob(&connection_, nullptr, 15), Result::Ok);
  EXPECT_EQ(Value("SELECT string_agg(zadanie_id || status, ',' ORDER BY zadanie_id) FROM dbburn"), "15C,16N");
}

struct HistoryCase {
  const char* name;
  // Lines given to AddToHistory in order.
  std::vector<const char*> lines;
  // Expected history afterwards, with lines joined by a newline.
  const char* history;
};
void PrintTo(const HistoryCase& c, std::ostream* out) { *out << c.name; }
// Each line is trimmed of blanks and tabs. A line equal to the end of the last line, compared with
// case, is not added again, and the line " = " adds nothing.
const HistoryCase kHistories[] = {
    {"TrimmedWordOnEmptyHistory", {"  burnt \t"}, "burnt"},
    {"SameLineTwiceIsKeptOnce", {"burnt", " burnt "}, "burnt"},
    {"OtherCaseIsANewLine", {"burnt", "BURNT"}, "burnt\nBURNT"},
    {"BlankLineChangesNothing", {"burnt", " = "}, "burnt"},
    {"EndingOfTheLastLineCounts", {"disc burnt", "burnt"}, "disc burnt"},
};

// Needs no database, so it derives from TestWithParam directly.
class DiscwriterHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(DiscwriterHistory, AddsLines) {
  // A zeroed task starts with a null history, so the first line allocates it.
  t_cd_task task{};
  for (const char* line : GetParam().lines) AddToHistory(&task, line);
  ASSERT_NE(task.history, nullptr);
  EXPECT_STREQ(task.history, GetParam().history);
  std::free(task.history);
}

INSTANTIATE_TEST_SUITE_P(Lines, DiscwriterHistory, ::testing::ValuesIn(kHistories),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
