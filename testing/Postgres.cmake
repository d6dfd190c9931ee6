# A private PostgreSQL server for database tests: a fresh cluster in a
# temporary folder on a free port of 127.0.0.1, started and stopped by the test.
find_package(PostgreSQL REQUIRED)

add_library(kavrin_testing_postgres STATIC postgres/PostgresServer.cpp)
target_include_directories(kavrin_testing_postgres PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/postgres/include)
target_link_libraries(kavrin_testing_postgres PUBLIC PostgreSQL::PostgreSQL PRIVATE kavrin_testing_dicom)
# The server programs of the installed major version (initdb, pg_ctl).
execute_process(COMMAND pg_config --bindir OUTPUT_VARIABLE KAVRIN_PG_CONFIG_BINDIR
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(KAVRIN_PG_BIN_DIR "/usr/lib/postgresql/15/bin" CACHE PATH "Folder of initdb and pg_ctl for the database tests")
target_compile_definitions(kavrin_testing_postgres PRIVATE KAVRIN_PG_BIN_DIR="${KAVRIN_PG_BIN_DIR}")
