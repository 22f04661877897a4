rotamark_test(tool_state_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tool_state_test.cpp
  LIBS tool_test_support qt_test_main)
