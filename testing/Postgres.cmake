# A private PostgreSQL server for database tests: a fresh cluster in a
# temporary folder on a free port of 127.0.0.1, started and stopped by the test.
find_package(PostgreSQL REQUIRED)

add_library(kavrin_testing_postgres STATIC postgres/PostgresServer.cpp)
target_include_directories(kavrin_testing_postgres PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/postgres/include)
target_link_libraries(kavrin_testing_postgres PUBLIC PostgreSQL::PostgreSQL PRIVATE kavrin_testing_dicom)
# The server programs (initdb, pg_ctl) of the installed version, as pg_config
# names them; KAVRIN_PG_BIN_DIR in the environment overrides it when tests run.
execute_process(COMMAND pg_config --bindir OUTPUT_VARIABLE pg_bin_dir
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT pg_bin_dir)
  set(pg_bin_dir "/usr/lib/postgresql/15/bin")
endif()
set(KAVRIN_PG_BIN_DIR "${pg_bin_dir}" CACHE PATH "Folder of initdb and pg_ctl for the database tests")
target_compile_definitions(kavrin_testing_postgres PRIVATE KAVRIN_PG_BIN_DIR="${KAVRIN_PG_BIN_DIR}")
