rotamark_test(commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/commands_test.cpp
  LIBS tool_test_support qt_test_main)
# The test expects Help to open the address that the build gave the tool.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/commands_test.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "ROTAMARK_HELP_URL=\"${ROTAMARK_HELP_URL}\"")
rotamark_test(command_table_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_table_test.cpp
  LIBS tool GTest::gtest_main)
