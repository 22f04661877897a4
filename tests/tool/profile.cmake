rotamark_test(profile_file_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_file_test.cpp LIBS tool_profile protected_folder GTest::gtest_main)
