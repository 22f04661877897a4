rotamark_test(toolbar_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolbar_test.cpp
  LIBS tool_test_support qt_test_main)
