# What the fuzz targets share: an in-memory file for readers that take a path.
# Header only, so that it builds with whatever flags the fuzz build uses.
add_library(kavrin_testing_fuzz INTERFACE)
target_include_directories(kavrin_testing_fuzz INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/include)
