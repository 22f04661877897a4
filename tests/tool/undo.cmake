rotamark_test(undo_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/undo_test.cpp
  LIBS tool_test_support qt_test_main)
rotamark_test(canvas_history_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/canvas_history_test.cpp
  LIBS tool GTest::gtest_main)
