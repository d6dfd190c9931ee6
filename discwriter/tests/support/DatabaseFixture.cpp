/*
 * Gives each database test its own job database. SetUp creates the shared job login once per
 * process, then creates a freshly named database owned by that login. It shortens the library's
 * reconnect wait, connects through the library and has the library check the tables. TearDown
 * disconnects through the same holder. NewJob fills a task record with fixed values plus the
 * caller's label, order and client.
 */
#include "DatabaseFixture.h"

#include <discwriter/ResultCodes.h>

#include <atomic>
#include <chrono>

namespace discwriter_tests {

std::string FreshName(const std::string& prefix) {
  // One counter serves every prefix and thread. Pre-increment makes the first name end in _1, so
  // the names run "jobs_1", "jobs_2" and so on.
  static std::atomic<int> counter{0};
  return prefix + "_" + std::to_string(++counter);
}

pg_conn* JobDatabaseTest::Connect() const {
  return discwriter::cd_db_connect(Server().Host().c_str(), Server().PortText().c_str(), kJobUser.c_str(),
                                   kJobPassword.c_str(), database_.c_str(), "discwriter", nullptr, 0);
}

void JobDatabaseTest::SetUp() {
  static bool roleMade = false;
  if (!roleMade) {
    Server().CreateRole(kJobUser, kJobPassword);
    roleMade = true;
  }
  database_ = FreshName("jobs");
  Server().CreateDatabase(database_, kJobUser);
  discwriter::SetJobReconnectWait(std::chrono::milliseconds(20));
  connection_ = Connect();
  // A fatal assertion in SetUp keeps the test body from running when the connection or the table
  // check fails.
  ASSERT_NE(connection_, nullptr);
  ASSERT_EQ(discwriter::cd_db_checktables(&connection_, nullptr), discwriter::Result::Ok);
}

void JobDatabaseTest::TearDown() { discwriter::cd_db_disconnect(&connection_); }

discwriter::t_cd_task NewJob(const char* label, const char* orderId, const char* clientId) {
  discwriter::t_cd_task task;
  task.size = static_cast<std::int32_t>(discwriter::kTaskRecordSize);
  discwriter::SetTaskText(task.image_dir, "/srv/burn/job");
  task.number_of_copies = 2;
  discwriter::SetTaskText(task.orvane_order_id, orderId);
  discwriter::SetTaskText(task.client_id, clientId);
  discwriter::SetTaskText(task.priority, "Normal");
  discwriter::SetTaskText(task.label, label);
  discwriter::SetTaskText(task.btw_file, "/srv/labels/cd.btw");
  discwriter::SetTaskText(task.btw_text, "label text");
  discwriter::SetTaskText(task.client_ip, "192.168.1.20");
  discwriter::SetTaskText(task.device, "NERO1");
  task.deviceid = 3;
  return task;
}

}  // namespace discwriter_tests
