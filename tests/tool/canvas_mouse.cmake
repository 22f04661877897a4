rotamark_test(canvas_mouse_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/canvas_mouse_test.cpp
  LIBS tool_test_support qt_test_main)
# The same mouse on a screen that Qt scales by 2; this program has its own main() to set the scale.
rotamark_test(canvas_mouse_scaled_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/canvas_mouse_scaled_test.cpp
  LIBS tool_test_support)
