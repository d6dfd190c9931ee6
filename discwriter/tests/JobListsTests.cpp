/*
 * Tests the queries that read jobs, counters and events from the job tables of the fixture
 * database. Lists come back as linked cd_task_list nodes, and TearDown frees list_ with
 * FreeTaskList. Tests that fetch more than once free the list and set list_ to null between
 * fetches, so TearDown frees only the last list. Several cases pass quotes or SQL fragments as
 * values, which must be matched as plain text or rejected.
 */
#include <discwriter/JobLists.h>
#include <discwriter/JobTable.h>
#include <discwriter/ResultCodes.h>

#include "DatabaseFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace discwriter;
using discwriter_tests::JobDatabaseTest;

class DiscwriterJobLists : public JobDatabaseTest {
 protected:
  void TearDown() override {
    FreeTaskList(list_);
    JobDatabaseTest::TearDown();
  }
  // The order numbers of the list as it runs.
  std::vector<std::string> Orders() const {
    std::vector<std::string> orders;
    // Order numbers are compared as the text held in orderid.
    for (cd_task_list* node = list_; node != nullptr; node = node->next) orders.emplace_back(node->task->orderid);
    return orders;
  }
  static std::tm Day(int year, int month, int day) {
    std::tm date{};
    // std::tm counts years from 1900 and months from 0, so Day(2026, 3, 1) gives year 126, month 2
    // and day 1.
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    return date;
  }
  void MakeRobotTable() {
    Sql("CREATE TABLE dbburn (zadanie_id integer, robot_id varchar, ilosckopii integer, studyinsta varchar, "
        "device_id varchar, dvd integer, clientid varchar, label varchar, clientaddr varchar, "
        "data_zadania timestamp, status char(1))");
  }

  cd_task_list* list_ = nullptr;
};

TEST_F(DiscwriterJobLists, TaskListOfReadyImagesInReverseOrder) {
  // The rows get orders 1 to 3. Only the image_completed ones (1 and 3) are listed, newest first.
  // Row 3 has no copy count, so it becomes a one-copy job labelled "test"; priority 2 reads as Low
  // and priority 0 as High.
  Sql("INSERT INTO discwriter (label, state, number_of_copies, priority, btw_file) VALUES "
      "('a', 'image_completed', 2, 0, 'a.btw'), ('b', 'image_waiting', 1, 1, ''), "
      "('c', 'image_completed', NULL, 2, NULL)");
  list_ = cd_GetTaskListDB(&connection_, nullptr);
  ASSERT_EQ(Orders(), (std::vector<std::string>{"3", "1"}));
  // A job without a number of copies is a test job, whatever its label.
  EXPECT_EQ(list_->task->number_of_copies, 1);
  EXPECT_STREQ(list_->task->label, "test");
  EXPECT_STREQ(list_->task->priority, "Low");
  EXPECT_EQ(list_->next->task->number_of_copies, 2);
  EXPECT_STREQ(list_->next->task->label, "a");
  EXPECT_STREQ(list_->next->task->btw_file, "a.btw");
  EXPECT_STREQ(list_->next->task->priority, "High");
  EXPECT_EQ(list_->next->task->size, static_cast<std::int32_t>(kTaskRecordSize));
}

TEST_F(DiscwriterJobLists, RecoverListOfJobsInProcess) {
  // Only the in-process states are returned (orders 1 and 3, newest first), and an empty table
  // gives a null list.
  Sql("INSERT INTO discwriter (label, state) VALUES ('a', 'image_in_process'), ('b', 'cd_completed'), "
      "('c', 'cd_in_process')");
  list_ = cd_GetRecoverList(&connection_, nullptr);
  EXPECT_EQ(Orders(), (std::vector<std::string>{"3", "1"}));
  FreeTaskList(list_);
  Sql("DELETE FROM discwriter");
  list_ = cd_GetRecoverList(&connection_, nullptr);
  EXPECT_EQ(list_, nullptr);
}

TEST_F(DiscwriterJobLists, MonitorListHoldsTheNewestInAscendingOrder) {
  for (int i = 1; i <= 9; ++i) {
    // The jobs start at 15:01 to 15:09. A limit of 2 keeps the two newest, 8 and 9, listed in
    // ascending order. An image_size of six billion needs more than 32 bits.
    Sql("INSERT INTO discwriter (label, deviceid, drive, dvd, image_size, timestart, czaszakonczenia) VALUES ('job " +
        std::to_string(i) + "', " + std::to_string(i) + ", 2, 1, 6000000000, '2026-03-04 15:0" + std::to_string(i) +
        ":00', '2026-03-04 16:00:00')");
  }
  std::tm from = Day(2026, 3, 1);
  std::tm to = Day(2026, 3, 31);
  ASSERT_EQ(cd_GetMonitorTaskListDB(&list_, &connection_, nullptr, nullptr, nullptr, &from, &to, 2, {}), Result::Ok);
  ASSERT_EQ(Orders(), (std::vector<std::string>{"8", "9"}));
  const t_cd_task& first = *list_->task;
  EXPECT_EQ(first.deviceid, 8);
  EXPECT_EQ(first.drive, 2);
  EXPECT_EQ(first.DVD, 1);
  EXPECT_EQ(first.image_size, 6000000000);
  // The afternoon reads as such: the 24-hour clock.
  EXPECT_STREQ(first.timestart, "2026-03-04 15:08:00");
  EXPECT_STREQ(first.czaszakonczenia, "2026-03-04 16:00:00");
}

TEST_F(DiscwriterJobLists, MonitorListFilters) {
  // The 2025 row falls outside the range. The last row's address holds a quote and a comment
  // marker and must still be matched as plain text. Device, client and addresses combine, and a
  // row is kept if its address equals any of the listed ones.
  Sql("INSERT INTO discwriter (label, device, client_id, client_ip, timestart) VALUES "
      "('old', 'NERO1', 'A', '10.0.0.1', '2025-01-01 10:00'),"
      "('nero a', 'NERO1', 'A', '10.0.0.1', '2026-03-04 10:00'),"
      "('nero b', 'NERO1', 'B', '10.0.0.2', '2026-03-04 10:00'),"
      "('rimage a', 'RIMAGE', 'A', 'x''); --', '2026-03-04 10:00')");
  std::tm from = Day(2026, 3, 1);
  std::tm to = Day(2026, 3, 31);
  struct Filter {
    const char* device;
    const char* client;
    std::vector<platform::CString> addresses;
    std::vector<std::string> orders;
  };
  const Filter filters[] = {
      {nullptr, nullptr, {}, {"2", "3", "4"}},
      {"NERO1", nullptr, {}, {"2", "3"}},
      {nullptr, "A", {}, {"2", "4"}},
      {nullptr, nullptr, {"10.0.0.2", "x'); --"}, {"3", "4"}},
      {"NERO1", "A", {"10.0.0.1"}, {"2"}},
  };
  for (const Filter& filter : filters) {
    ASSERT_EQ(cd_GetMonitorTaskListDB(&list_, &connection_, nullptr, filter.device, filter.client, &from, &to, 0,
                                      filter.addresses),
              Result::Ok);
    EXPECT_EQ(Orders(), filter.orders) << (filter.device ? filter.device : "") << (filter.client ? filter.client : "");
    FreeTaskList(list_);
    list_ = nullptr;
  }
  // A filter that matches no row gives JobNotFound rather than Ok with an empty list.
  EXPECT_EQ(cd_GetMonitorTaskListDB(&list_, &connection_, nullptr, "NONE", nullptr, &from, &to, 0, {}),
            Result::JobNotFound);
}

TEST_F(DiscwriterJobLists, RobotMonitorList) {
  MakeRobotTable();
  // Order numbers come out as 1000000 plus zadanie_id. With from and to on the same day, rows from
  // that afternoon are still found. Status C reads as cd_cancelled at stage cd_completed, N as
  // image_waiting and R as image_in_process. The E row of robot R1 is not listed.
  Sql("INSERT INTO dbburn VALUES "
      "(15, 'R1', 3, '1.2', 'ROBOT', 1, 'CL', 'cancelled', 'host-a', '2026-03-04 14:30', 'C'),"
      "(16, 'R1', 1, '1.3', 'ROBOT', 0, 'CL', 'failed', 'host-a', '2026-03-04 14:31', 'E'),"
      "(17, 'R1', NULL, '1.4', 'ROBOT', 0, 'CL', 'new', 'host-b', '2026-03-04 14:32', 'N'),"
      "(18, 'R2', 1, '1.5', 'ROBOT', 0, 'CL', 'running', 'host-a', '2026-03-04 14:33', 'R')");
  std::tm day = Day(2026, 3, 4);
  ASSERT_EQ(cd_GetMonitorTaskListDBBurn(&list_, &connection_, nullptr, "R1", nullptr, &day, &day, 0, {}), Result::Ok);
  ASSERT_EQ(Orders(), (std::vector<std::string>{"1000015", "1000017"}));
  const t_cd_task& cancelled = *list_->task;
  EXPECT_STREQ(cancelled.state, "cd_cancelled");
  EXPECT_STREQ(cancelled.stage, "cd_completed");
  EXPECT_EQ(cancelled.number_of_copies, 3);
  EXPECT_EQ(cancelled.DVD, 1);
  EXPECT_EQ(cancelled.deviceid, 5);
  EXPECT_STREQ(cancelled.device, "ROBOT");
  EXPECT_STREQ(cancelled.client_ip, "host-a");
  EXPECT_STREQ(cancelled.timestart, "2026-03-04 14:30:00");
  EXPECT_STREQ(list_->next->task->state, "image_waiting");
  FreeTaskList(list_);
  list_ = nullptr;
  // The address filter spans both robots: row 16 is also on host-a but is still left out.
  ASSERT_EQ(cd_GetMonitorTaskListDBBurn(&list_, &connection_, nullptr, nullptr, nullptr, &day, &day, 0, {"host-a"}),
            Result::Ok);
  EXPECT_EQ(Orders(), (std::vector<std::string>{"1000015", "1000018"}));
  EXPECT_STREQ(list_->next->task->state, "image_in_process");
}

TEST_F(DiscwriterJobLists, SingleValuesOfAnOrder) {
  // The stored label is disc '1'. An order that does not exist, or a quoted id, gives
  // StatementFailed and an emptied buffer. A missing order's study id gives Ok and leaves the
  // string unchanged.
  Sql("INSERT INTO discwriter (label, client_ip, studyid) VALUES ('disc ''1''', '10.1.1.1', '1.2.840.1')");
  char address[33] = "stale";
  char label[129] = "stale";
  EXPECT_EQ(cd_GetClientIP("1", address, &connection_, nullptr), Result::Ok);
  EXPECT_STREQ(address, "10.1.1.1");
  EXPECT_EQ(cd_GetLabel("1", label, &connection_, nullptr), Result::Ok);
  EXPECT_STREQ(label, "disc '1'");
  EXPECT_EQ(cd_GetLabel("2", label, &connection_, nullptr), Result::StatementFailed);
  EXPECT_STREQ(label, "");
  EXPECT_EQ(cd_GetClientIP("1' OR '1'='1", address, &connection_, nullptr), Result::StatementFailed);
  EXPECT_STREQ(address, "");

  platform::CString study("unchanged");
  EXPECT_EQ(cd_GetStudyIDforOrderID("2", study, &connection_, nullptr), Result::Ok);
  EXPECT_STREQ(study, "unchanged");
  EXPECT_EQ(cd_GetStudyIDforOrderID("1", study, &connection_, nullptr), Result::Ok);
  EXPECT_STREQ(study, "1.2.840.1");
}

TEST_F(DiscwriterJobLists, AddressesOfRecentJobs) {
  // With a window of 2, the rows from now and from an hour ago count and the 5-day-old row does
  // not; duplicate addresses come back once. The caller frees each string and then the array with
  // free.
  Sql("INSERT INTO discwriter (client_ip, timestart) VALUES ('10.0.0.1', now()), ('10.0.0.1', now()), "
      "('10.0.0.2', now() - interval '1 hour'), ('10.0.0.3', now() - interval '5 days')");
  char** addresses = nullptr;
  int count = -1;
  ASSERT_EQ(cd_GetIpAddresses(&connection_, nullptr, &addresses, &count, 2), Result::Ok);
  std::vector<std::string> found;
  for (int i = 0; i < count; ++i) {
    found.emplace_back(addresses[i]);
    std::free(addresses[i]);
  }
  std::free(addresses);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
  Sql("DELETE FROM discwriter");
  // A query that finds nothing gives StatementFailed, with the count set to 0 and the array
  // pointer to null.
  EXPECT_EQ(cd_GetIpAddresses(&connection_, nullptr, &addresses, &count, 2), Result::StatementFailed);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(addresses, nullptr);
}

TEST_F(DiscwriterJobLists, HighestOrderNumbers) {
  int last = -1;
  EXPECT_EQ(cd_GetLastOrderID(&last, &connection_, nullptr), Result::Ok);
  EXPECT_EQ(last, 0);
  // Of these four states, only row 1's cd_completed counts as a serviced image, while the highest
  // order overall is 4.
  Sql("INSERT INTO discwriter (state) VALUES ('cd_completed'), ('image_not_started'), ('image_waiting'), ('')");
  EXPECT_EQ(cd_GetLastOrderID(&last, &connection_, nullptr), Result::Ok);
  EXPECT_EQ(last, 4);
  EXPECT_EQ(cd_GetLastServicedImageOrderID(&last, &connection_, nullptr), Result::Ok);
  EXPECT_EQ(last, 1);
}

TEST_F(DiscwriterJobLists, DiskCountersPerOrderAndTheirSums) {
  Sql("INSERT INTO discwriter (label, timestart) VALUES ('a', '2026-03-04'), ('b', '2026-03-05'), "
      "('c', '2026-04-01')");
  // Each order keeps one row whose counts add up: order 1 has 2+3 recorded and 1+0 destroyed.
  // Order 2's second call adds 4/0 to its CD row even with the type "DVD'--", which is stored as
  // plain text and keeps CD.
  EXPECT_EQ(cd_UpdateOrderDisks(1, &connection_, nullptr, 2, 1, "CD"), Result::Ok);
  EXPECT_EQ(cd_UpdateOrderDisks(1, &connection_, nullptr, 3, 0, "CD"), Result::Ok);
  EXPECT_EQ(cd_UpdateOrderDisks(2, &connection_, nullptr, 1, 1, "CD"), Result::Ok);
  EXPECT_EQ(cd_UpdateOrderDisks(3, &connection_, nullptr, 7, 7, "CD"), Result::Ok);
  EXPECT_EQ(cd_UpdateOrderDisks(2, &connection_, nullptr, 4, 0, "DVD'--"), Result::Ok);
  EXPECT_EQ(Value("SELECT string_agg(orderid || ':' || disk_recorded || '/' || disk_destroyed || disk_type, ',' "
                  "ORDER BY orderid) FROM order_disks"),
            "1:5/1CD,2:5/1CD,3:7/7CD");
  // An order that does not exist gets no counters.
  EXPECT_EQ(cd_UpdateOrderDisks(99, &connection_, nullptr, 1, 0, "CD"), Result::StatementFailed);

  int recorded = -1;
  int destroyed = -1;
  // March covers orders 1 and 2, giving 5+5 recorded and 1+1 destroyed; order 3 is in April.
  EXPECT_EQ(cd_GetDiskInfo(&connection_, &recorded, &destroyed, "2026-03-01", "2026-03-31", "CD", nullptr),
            Result::Ok);
  EXPECT_EQ(recorded, 10);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(cd_GetDiskInfo(&connection_, &recorded, &destroyed, "2026-03-01", "2026-03-31", "BD", nullptr),
            Result::Ok);
  EXPECT_EQ(recorded, 0);
  EXPECT_EQ(destroyed, 0);
  // A date holding a quote makes the statement fail instead of widening the range.
  EXPECT_EQ(cd_GetDiskInfo(&connection_, &recorded, &destroyed, "2026-03-01' OR ''='", "2026-03-31", "CD", nullptr),
            Result::StatementFailed);
}

TEST_F(DiscwriterJobLists, EventRowFillsTheThreeColumns) {
  // function_r takes the fourth argument, param the fifth and log_text the seventh. The null
  // pointers in the second call end up as the text NULL, since a SQL NULL would turn the whole
  // concatenation into NULL.
  EXPECT_EQ(cd_RegisterEventDB("first", "second", 3, 42, "param 'x' 100%", "sixth", "log; --", &connection_,
                               nullptr),
            Result::Ok);
  EXPECT_EQ(cd_RegisterEventDB("first", "second", 3, 7, nullptr, nullptr, nullptr, &connection_, nullptr), Result::Ok);
  EXPECT_EQ(Value("SELECT string_agg(function_r || '|' || param || '|' || log_text, ',' ORDER BY function_r DESC) "
                  "FROM events"),
            "42|param 'x' 100%|log; --,7|NULL|NULL");
}

TEST_F(DiscwriterJobLists, OldRowsOfACallersTable) {
  Sql("CREATE TABLE visits (address_ip varchar, timestart timestamp)");
  Sql("INSERT INTO visits VALUES ('10.0.0.1', now() - interval '3 days'), ('10.0.0.1', now()), "
      "('10.0.0.2', now() - interval '3 days')");
  EXPECT_EQ(cd_RemoveOldRecords(&connection_, nullptr, 1, "visits", "10.0.0.1"), Result::Ok);
  EXPECT_EQ(Value("SELECT count(*) FROM visits"), "2");
  // Only a table with both columns is named in a statement.
  EXPECT_EQ(cd_RemoveOldRecords(&connection_, nullptr, 1, "events", "10.0.0.2"), Result::StatementFailed);
  // A name carrying a second statement fails, and the events table is still there afterwards.
  EXPECT_EQ(cd_RemoveOldRecords(&connection_, nullptr, 1, "visits; DROP TABLE events", "10.0.0.2"),
            Result::StatementFailed);
  EXPECT_EQ(Value("SELECT count(*) FROM pg_tables WHERE tablename = 'events'"), "1");
}

}  // namespace
