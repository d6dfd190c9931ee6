# Printing fixtures: a private CUPS scheduler with a PDF queue, and poppler's
# tools to read back what was printed.
find_package(Cups REQUIRED)

add_library(kavrin_testing_printing STATIC printing/Printing.cpp)
target_include_directories(kavrin_testing_printing PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/printing/include)
target_link_libraries(kavrin_testing_printing PUBLIC kavrin_testing_peers kavrin_testing_dicom PRIVATE Cups::Cups)
