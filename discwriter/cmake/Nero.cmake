# The burning library: our stand-in for the outside one, bound when
# discwriter is loaded.
add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/nero ${CMAKE_CURRENT_BINARY_DIR}/nero)
target_link_libraries(discwriter PRIVATE nero)
