rotamark_test(preview_command_line_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview_command_line_test.cpp
  LIBS tool_test_support pillow_reader qt_test_main)
# The test runs the built program, and keeps the README's preview in the source tree when asked.
add_dependencies(preview_command_line_test rotamark)
target_compile_definitions(preview_command_line_test PRIVATE ROTAMARK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

rotamark_test(preview_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview_dialog_test.cpp
  LIBS tool_test_support pillow_reader qt_test_main)
