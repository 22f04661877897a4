# The tool's help. Help (F1) opens ROTAMARK_HELP_URL when it is set, otherwise the user guide page
# placed beside the programs, so that help works without a network.
set(ROTAMARK_HELP_URL "" CACHE STRING "Address that the tool's Help opens; empty opens the guide beside the program")

get_filename_component(commands_source ${CMAKE_CURRENT_LIST_DIR}/../commands.cpp ABSOLUTE)
set_property(SOURCE ${commands_source} APPEND PROPERTY COMPILE_DEFINITIONS "ROTAMARK_HELP_URL=\"${ROTAMARK_HELP_URL}\"")

# The guide shows a rotation sheet that the end-to-end suite made (docs/rotation-sheet.png), inlined
# as a percent-encoded data address, so that the one page is all the guide needs wherever the
# launcher copies it.
set(rotation_sheet ${CMAKE_SOURCE_DIR}/docs/rotation-sheet.png)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rotation_sheet})
file(READ ${rotation_sheet} rotation_sheet_hex HEX)
string(REGEX REPLACE "(..)" "%\\1" rotation_sheet_bytes "${rotation_sheet_hex}")
set(ROTATION_SHEET_URI "data:image/png,${rotation_sheet_bytes}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/rotamark-guide.html ${CMAKE_BINARY_DIR}/bin/rotamark-guide.html @ONLY)
