rotamark_test(sprite_drop_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sprite_drop_test.cpp
  LIBS tool_test_support qt_test_main)
