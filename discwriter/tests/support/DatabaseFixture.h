#pragma once

#include <discwriter/JobConnection.h>
#include <discwriter/t_cd_task.h>

#include <testing/PostgresServer.h>

#include <gtest/gtest.h>

#include <string>

namespace discwriter_tests {

// The login the job database is reached with; its password holds the
// characters a hand-made connection string would trip over.
inline const std::string kJobUser = "burner";
inline const std::string kJobPassword = "pa ss'w=rd";

// A fresh job database, made and checked by the library, on the test
// program's own server; `connection_` is the caller's holder.
class JobDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  testing_fixtures::PostgresServer& Server() const { return testing_fixtures::SharedPostgresServer(); }
  // SQL in this test's job database as the job login (tables made here are
  // the job login's, as on an installation).
  void Sql(const std::string& sql) const { Server().Execute(database_, "SET ROLE " + kJobUser + "; " + sql); }
  std::string Value(const std::string& sql) const { return Server().Value(database_, sql); }
  pg_conn* Connect() const;

  std::string database_;
  pg_conn* connection_ = nullptr;
};

// A cleared record with the fields a client fills for a new job.
discwriter::t_cd_task NewJob(const char* label, const char* orderId = "ORD-1", const char* clientId = "CLIENT");

// A fresh database name per use, so cases run in one process do not meet.
std::string FreshName(const std::string& prefix);

}  // namespace discwriter_tests
