# Helpers shared by every deliverable's CMakeLists.txt.

set(KAVRIN_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# Test programs: the tests' own code is built lightly (the code under test
# keeps the build type's flags). Test files are most of the build, and most of
# their cost is the code GoogleTest's macros generate, which needs neither the
# optimiser nor full debug information (line tables still show where an
# assertion failed). GoogleTest is not precompiled: with GCC the precompiled
# header costs more to load than its parsing saves.
set(KAVRIN_TEST_CODE_OPTIONS "$<$<CONFIG:RelWithDebInfo,Release>:-O0;-g1>")

# kavrin_test_code(<target>)
# Builds a target made of test code (a test program, or a library of
# fixtures linked into test programs) with the test programs' flags.
function(kavrin_test_code target)
  target_compile_options(${target} PRIVATE ${KAVRIN_TEST_CODE_OPTIONS})
endfunction()

# The window managers that frame the windows of FRAMED test programs
# (testing/desktop/include/testing/FramedDesktop.h): openbox's thin frame and
# the title bar GNOME draws, so that a layout tuned to one frame fails.
set(KAVRIN_WINDOW_MANAGERS openbox metacity)

# kavrin_add_gtest(<name> SOURCES <files...> [LIBS <targets...>] [ENV <VAR=value...>]
#                  [LABELS <labels...>] [PREFIX <text>] [SEPARATE <files...>] [FRAMED])
# A GoogleTest executable; each of its suites is one CTest test, named after
# the suite (PREFIX before it). Tests that open windows use Qt's offscreen
# platform; no test needs a display. A FRAMED program starts a private display
# with a window manager itself: it is registered once per manager in
# KAVRIN_WINDOW_MANAGERS (KAVRIN_TEST_WM chooses it), its tests named after
# the manager ("Metacity.<PREFIX><suite>"). The program runs in a temporary
# folder of its own, removed when it ends
# (testing/temp/include/testing/SharedTempFolder.h).
# Its files are compiled in batches; SEPARATE names files compiled on their
# own because their file-local helpers share names with another file's.
function(kavrin_add_gtest name)
  cmake_parse_arguments(T "FRAMED" "PREFIX" "SOURCES;LIBS;ENV;LABELS;SEPARATE" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main kavrin_testing_own_temp)
  target_compile_definitions(${name} PRIVATE
    KAVRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KAVRIN_BIN_DIR="${KAVRIN_BIN_DIR}")
  kavrin_test_code(${name})
  # A test file's own cost is mostly GoogleTest's headers: files of a program
  # are compiled in batches, one header parse per batch.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  if(T_SEPARATE)
    set_source_files_properties(${T_SEPARATE} TARGET_DIRECTORY ${name} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  if(NOT T_FRAMED)
    kavrin_add_suites(${name} "${name}" "${T_PREFIX}" "${T_ENV}" "${T_LABELS}")
    return()
  endif()
  foreach(wm IN LISTS KAVRIN_WINDOW_MANAGERS)
    string(SUBSTRING "${wm}" 0 1 first)
    string(SUBSTRING "${wm}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    set(env ${T_ENV} KAVRIN_TEST_WM=${wm})
    kavrin_add_suites(${name} "${name}_${wm}" "${first}${rest}.${T_PREFIX}" "${env}" "${T_LABELS}")
  endforeach()
endfunction()

# kavrin_add_suites(<program> <run> <prefix> <env> <labels>)
# Registers one run of a GoogleTest program: one CTest test per suite, listed
# when CTest starts. A test process costs more to start (loading the window
# layer's libraries) than most tests take to run, so the tests of a suite
# share one process. <run> names the run's files, one set per run of the
# program.
function(kavrin_add_suites program run prefix env labels)
  set(suites_include "${CMAKE_CURRENT_BINARY_DIR}/${run}_suites_include.cmake")
  file(GENERATE OUTPUT "${suites_include}" CONTENT
"set(KAVRIN_SUITES_EXE [==[$<TARGET_FILE:${program}>]==])
set(KAVRIN_SUITES_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${run}_suites.cmake]==])
set(KAVRIN_SUITES_PREFIX [==[${prefix}]==])
set(KAVRIN_SUITES_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(KAVRIN_SUITES_ENV [==[QT_QPA_PLATFORM=offscreen;TCP_NODELAY=1;${env}]==])
set(KAVRIN_SUITES_LABELS [==[${labels}]==])
include([==[${KAVRIN_CMAKE_DIR}/KavrinTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${suites_include}")
endfunction()

# kavrin_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>] [CORPUS <dir>])
# A libFuzzer target (LLVMFuzzerTestOneInput). With KAVRIN_FUZZ=ON (clang) it
# is built with -fsanitize=fuzzer,address for scripts/fuzz, and every library
# it links gets coverage feedback (testing/Fuzzing.cmake); otherwise it is
# linked with a small driver that replays the seed corpus, so every build keeps
# the target compiling and CTest runs it over its seeds.
get_filename_component(KAVRIN_FINDINGS_DIR ${CMAKE_SOURCE_DIR}/../shared/findings ABSOLUTE)
function(kavrin_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS} kavrin_testing_fuzz)
  if(KAVRIN_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    target_link_libraries(${name} PRIVATE kavrin_fuzz_replay kavrin_testing_own_temp)
    # Inputs found by runs outside this tree (../shared/findings, beside the
    # clone) are named after their target and replayed with its seeds.
    file(GLOB findings CONFIGURE_DEPENDS ${KAVRIN_FINDINGS_DIR}/${name}-*)
    add_test(NAME ${name}.seeds COMMAND ${name} ${F_CORPUS} ${findings})
    set_tests_properties(${name}.seeds PROPERTIES LABELS fuzz)
  endif()
  set_property(TARGET ${name} PROPERTY KAVRIN_FUZZ_CORPUS "${F_CORPUS}")
  set_property(GLOBAL APPEND PROPERTY KAVRIN_FUZZERS ${name})
endfunction()

# kavrin_add_program_data(<target> <files...>)
# Copies data files the program reads from its own folder beside the built
# program, so it runs from the build tree.
function(kavrin_add_program_data target)
  set(outputs)
  foreach(f ${ARGN})
    get_filename_component(base ${f} NAME)
    set(out ${KAVRIN_BIN_DIR}/${base})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/${f} ${out}
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
