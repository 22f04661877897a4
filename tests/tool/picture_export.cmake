rotamark_test(picture_export_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_export_test.cpp
  LIBS tool_test_support protected_folder qt_test_main)
