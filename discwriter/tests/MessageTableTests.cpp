/*
 * Tests the message writers against a shared PostgreSQL test server. msg_InitDBConn sets the
 * connection parameters, and msg_InsertDB opens the connection on first use and appends a row to
 * komunikaty. The table is recreated before every test under the monitor role, and Last reads the
 * newest row by id. The variants that add an error code's description or the system's error text
 * are checked for the exact message they compose.
 */
#include <discwriter/JobConnection.h>
#include <discwriter/MessageTable.h>
#include <discwriter/ResultCodes.h>

#include <orvane/ErrorTexts.h>

#include <testing/PostgresServer.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace {

using namespace discwriter;

class DiscwriterMessageTable : public ::testing::Test {
 protected:
  static testing_fixtures::PostgresServer& Server() { return testing_fixtures::SharedPostgresServer(); }

  void SetUp() override {
    // The role and database are created once per process, since the shared server outlives each
    // test.
    static bool made = false;
    if (!made) {
      // The password holds a semicolon, so it has to reach the server exactly as given.
      Server().CreateRole("monitor", "m0n;itor");
      Server().CreateDatabase("messages", "monitor");
      made = true;
    }
    // SET ROLE makes monitor the owner of the new table, so a connection as monitor can write to
    // it.
    Server().Execute("messages",
                     "SET ROLE monitor; DROP TABLE IF EXISTS komunikaty; CREATE TABLE komunikaty (id serial, "
                     "priorytet integer, nazwa_programu varchar, nazwa_procedury varchar, tresc_komunikatu varchar, "
                     "status_korekecji varchar, host varchar)");
    msg_InitDBConn(Server().Host().c_str(), Server().PortText().c_str(), "monitor", "m0n;itor", "messages");
    // A short wait between reconnect attempts keeps the unreachable-database case quick.
    SetMessageReconnectWait(std::chrono::milliseconds(10));
  }
  void TearDown() override { cd_db_disconnect(&connection_); }
  std::string Last(const std::string& column) const {
    return Server().Value("messages", "SELECT " + column + " FROM komunikaty ORDER BY id DESC LIMIT 1");
  }

  pg_conn* connection_ = nullptr;
};

TEST_F(DiscwriterMessageTable, FirstRowOpensTheConnection) {
  // The printf-style format is filled from the trailing arguments. The trailing | shows that
  // status_korekecji is written as an empty text, not NULL.
  ASSERT_EQ(msg_InsertDB(&connection_, nullptr, 3, "ws-12", "burner", "Burn", "copy %d of %d", 1, 2), Result::Ok);
  EXPECT_NE(connection_, nullptr);
  EXPECT_EQ(Last("priorytet || '|' || nazwa_programu || '|' || nazwa_procedury || '|' || tresc_komunikatu || '|' || "
                 "host || '|' || status_korekecji"),
            "3|burner|Burn|copy 1 of 2|ws-12|");
}

TEST_F(DiscwriterMessageTable, NullHostIsThisComputerAndNullFormatAnEmptyText) {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  // A null host stores this computer's host name, and a null format stores an empty text.
  ASSERT_EQ(msg_InsertDB(&connection_, nullptr, 1, nullptr, "burner", "Burn", nullptr), Result::Ok);
  EXPECT_EQ(Last("host"), host);
  EXPECT_EQ(Last("tresc_komunikatu"), "");
}

TEST_F(DiscwriterMessageTable, TextsAreStoredLiterally) {
  const char* odd = "it's 100% done; -- really";
  ASSERT_EQ(msg_InsertDB(&connection_, nullptr, 1, odd, odd, odd, "%s", odd), Result::Ok);
  EXPECT_EQ(Last("tresc_komunikatu || nazwa_programu || nazwa_procedury || host"),
            std::string(odd) + odd + odd + odd);
  // The percent sign in the argument is not taken as a format. Code 56 is appended as 0x00000038,
  // which is 56 in eight hex digits, together with its description.
  ASSERT_EQ(msg_InsertDBOrvaneError(&connection_, nullptr, 56, 1, "h", "p", "f", "%s", "50% of 'x'"), Result::Ok);
  EXPECT_EQ(Last("tresc_komunikatu"),
            std::string("50% of 'x' - błąd 0x00000038 x(") + orvane::GetErrorDesc(56) + ")");
}

TEST_F(DiscwriterMessageTable, SystemErrorCarriesTheSystemsText) {
  ASSERT_EQ(msg_InsertDBSystemError(&connection_, nullptr, ENOENT, 2, "h", "p", "f", "open %s", "a%b"), Result::Ok);
  // The strerror text for ENOENT is appended in parentheses after the formatted message.
  EXPECT_EQ(Last("tresc_komunikatu"), std::string("open a%b (") + std::strerror(ENOENT) + ")");
}

TEST_F(DiscwriterMessageTable, UnreachableDatabase) {
  msg_InitDBConn(Server().Host().c_str(), Server().PortText().c_str(), "monitor", "wrong", "messages");
  // A wrong password gives NoConnection and leaves the pointer null.
  EXPECT_EQ(msg_InsertDB(&connection_, nullptr, 1, "h", "p", "f", "lost"), Result::NoConnection);
  EXPECT_EQ(connection_, nullptr);
  // The composing variants say nothing of it.
  EXPECT_EQ(msg_InsertDBOrvaneError(&connection_, nullptr, 56, 1, "h", "p", "f", "lost"), Result::Ok);
  // No row was written by either call.
  EXPECT_EQ(Server().Value("messages", "SELECT count(*) FROM komunikaty"), "0");
}

TEST_F(DiscwriterMessageTable, MissingTableIsAFailedRow) {
  // With the table gone, the insert fails on an open connection.
  Server().Execute("messages", "DROP TABLE komunikaty");
  EXPECT_EQ(msg_InsertDB(&connection_, nullptr, 1, "h", "p", "f", "x"), Result::StatementFailed);
}

}  // namespace
