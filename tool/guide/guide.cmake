# The tool's help. Help (F1) opens ROTAMARK_HELP_URL when it is set, otherwise the user guide page
# placed beside the programs, so that help works without a network.
set(ROTAMARK_HELP_URL "" CACHE STRING "Address that the tool's Help opens; empty opens the guide beside the program")

get_filename_component(commands_source ${CMAKE_CURRENT_LIST_DIR}/../commands.cpp ABSOLUTE)
set_property(SOURCE ${commands_source} APPEND PROPERTY COMPILE_DEFINITIONS "ROTAMARK_HELP_URL=\"${ROTAMARK_HELP_URL}\"")

configure_file(${CMAKE_CURRENT_LIST_DIR}/rotamark-guide.html ${CMAKE_BINARY_DIR}/bin/rotamark-guide.html COPYONLY)
