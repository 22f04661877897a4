rotamark_test(user_files_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/user_files_test.cpp
  LIBS tool_test_support qt_test_main)
