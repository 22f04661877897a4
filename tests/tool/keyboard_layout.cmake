rotamark_test(keyboard_layout_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyboard_layout_test.cpp
  LIBS tool_test_support qt_test_main)
