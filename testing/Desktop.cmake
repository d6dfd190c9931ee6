# A desktop with a window manager for tests of window geometry: a private
# Xvfb display with openbox or metacity on it, so that windows get the frame
# a user's desktop draws (offscreen windows have none).
find_package(PkgConfig REQUIRED)
pkg_check_modules(KAVRIN_XCB REQUIRED IMPORTED_TARGET xcb)

add_library(kavrin_testing_desktop STATIC desktop/FramedDesktop.cpp desktop/UndeclaredFrames.cpp)
target_include_directories(kavrin_testing_desktop PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/desktop/include)
target_link_libraries(kavrin_testing_desktop PUBLIC GTest::gtest PRIVATE kavrin_testing_temp platform_core PkgConfig::KAVRIN_XCB)
kavrin_test_code(kavrin_testing_desktop)
