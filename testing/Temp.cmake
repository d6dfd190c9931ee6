# Temporary folders of the tests: ScratchDir (the folder of one test) and
# the folder every test program and fuzz replay runs with (OwnTempFolder.cpp,
# linked into each by kavrin_add_gtest and kavrin_add_fuzzer).
add_library(kavrin_testing_temp STATIC temp/ScratchDir.cpp temp/SharedTempFolder.cpp)
target_include_directories(kavrin_testing_temp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/temp/include)
kavrin_test_code(kavrin_testing_temp)

# An object library: its only code runs before main, which a static library
# would leave out of the program, nothing calling it.
add_library(kavrin_testing_own_temp OBJECT temp/OwnTempFolder.cpp)
target_link_libraries(kavrin_testing_own_temp PUBLIC kavrin_testing_temp)
kavrin_test_code(kavrin_testing_own_temp)
