rotamark_test(preview_command_line_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview_command_line_test.cpp
  LIBS tool_test_support pillow_reader qt_test_main)
# The test runs the built program.
add_dependencies(preview_command_line_test rotamark)

rotamark_test(preview_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview_dialog_test.cpp
  LIBS tool_test_support pillow_reader qt_test_main)
