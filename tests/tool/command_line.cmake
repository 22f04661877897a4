rotamark_test(command_line_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
  LIBS tool_test_support qt_test_main)
# The test runs the built programs.
add_dependencies(command_line_test rotamark spinmark)
