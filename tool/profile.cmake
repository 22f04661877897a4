# Reader and writer of the settings file's text format.
add_library(tool_profile STATIC ${CMAKE_CURRENT_LIST_DIR}/profile_file.cpp)
target_link_libraries(tool_profile PUBLIC common platform Qt6::Core)
