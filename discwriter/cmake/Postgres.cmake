# The job, study and message databases are reached through libpq.
find_package(PostgreSQL REQUIRED)
target_link_libraries(discwriter PRIVATE PostgreSQL::PostgreSQL)
