rotamark_test(rotation_turns_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rotation_turns_test.cpp
  LIBS tool_test_support qt_test_main)

rotamark_test(export_command_line_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/export_command_line_test.cpp
  LIBS tool_test_support protected_folder fault_fixtures qt_test_main)
# The test runs the built program.
add_dependencies(export_command_line_test rotamark)

rotamark_test(export_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/export_dialog_test.cpp
  LIBS tool_test_support qt_test_main)
