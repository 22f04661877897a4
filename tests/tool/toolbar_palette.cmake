rotamark_test(toolbar_palette_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolbar_palette_test.cpp
  LIBS tool_test_support contrast qt_test_main)
