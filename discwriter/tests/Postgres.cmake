# The database themes run against a PostgreSQL server that each test starts.
list(APPEND DISCWRITER_TEST_LIBS kavrin_testing_postgres)
if(TARGET discwriter_test_support)
  target_link_libraries(discwriter_test_support PUBLIC kavrin_testing_postgres)
endif()
