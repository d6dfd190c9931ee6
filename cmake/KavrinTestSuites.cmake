# Read by CTest before it runs (see kavrin_add_gtest): lists the suites of one
# GoogleTest program and adds one CTest test per suite. Set by the caller:
# KAVRIN_SUITES_EXE, KAVRIN_SUITES_LIST (the cached list), KAVRIN_SUITES_PREFIX,
# KAVRIN_SUITES_DIR (working folder), KAVRIN_SUITES_ENV, KAVRIN_SUITES_LABELS.
if(NOT EXISTS "${KAVRIN_SUITES_LIST}" OR "${KAVRIN_SUITES_EXE}" IS_NEWER_THAN "${KAVRIN_SUITES_LIST}")
  set(listed "")
  if(EXISTS "${KAVRIN_SUITES_EXE}")
    execute_process(COMMAND "${KAVRIN_SUITES_EXE}" --gtest_list_tests
      WORKING_DIRECTORY "${KAVRIN_SUITES_DIR}" OUTPUT_VARIABLE output RESULT_VARIABLE result
      ERROR_QUIET TIMEOUT 60)
    if(result EQUAL 0)
      # Suite lines start in the first column ("Suite." or "Inst/Suite/0.  # TypeParam = ...").
      string(REGEX MATCHALL "(^|\n)[^ \n][^\n]*" lines "${output}")
      foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line MATCHES "^([^ .]+)\\.")
          set(suite "${CMAKE_MATCH_1}")
          string(APPEND listed
            "add_test([==[${KAVRIN_SUITES_PREFIX}${suite}]==] \"${KAVRIN_SUITES_EXE}\" [==[--gtest_filter=${suite}.*]==])\n"
            "set_tests_properties([==[${KAVRIN_SUITES_PREFIX}${suite}]==] PROPERTIES"
            " WORKING_DIRECTORY \"${KAVRIN_SUITES_DIR}\" ENVIRONMENT [==[${KAVRIN_SUITES_ENV}]==]"
            " LABELS [==[${KAVRIN_SUITES_LABELS}]==])\n")
        endif()
      endforeach()
    endif()
  endif()
  if(listed STREQUAL "")
    # A program that cannot list its tests is a failing test of its own, not a silent gap.
    get_filename_component(program "${KAVRIN_SUITES_EXE}" NAME)
    set(listed "add_test([==[${KAVRIN_SUITES_PREFIX}${program}.listing]==] \"${KAVRIN_SUITES_EXE}\" --gtest_list_tests)\n")
    file(REMOVE "${KAVRIN_SUITES_LIST}")
    cmake_language(EVAL CODE "${listed}")
    return()
  endif()
  file(WRITE "${KAVRIN_SUITES_LIST}" "${listed}")
endif()
include("${KAVRIN_SUITES_LIST}")
