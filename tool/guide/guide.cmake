# The tool's help. Help (F1) opens ROTAMARK_HELP_URL when it is set, otherwise the user guide page
# placed beside the programs, so that help works without a network.
set(ROTAMARK_HELP_URL "" CACHE STRING "Address that the tool's Help opens; empty opens the guide beside the program")

get_filename_component(commands_source ${CMAKE_CURRENT_LIST_DIR}/../commands.cpp ABSOLUTE)
set_property(SOURCE ${commands_source} APPEND PROPERTY COMPILE_DEFINITIONS "ROTAMARK_HELP_URL=\"${ROTAMARK_HELP_URL}\"")

# The guide shows pictures of the documentation that the test suites made, a rotation sheet
# (docs/rotation-sheet.png) and the plain and pixel-art turns side by side
# (docs/pixel-art-turns.png), each inlined as a percent-encoded data address, so that the one page
# is all the guide needs wherever the launcher copies it.
function(inline_picture variable name)
  set(picture ${CMAKE_SOURCE_DIR}/docs/${name})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${picture})
  file(READ ${picture} picture_hex HEX)
  string(REGEX REPLACE "(..)" "%\\1" picture_bytes "${picture_hex}")
  set(${variable} "data:image/png,${picture_bytes}" PARENT_SCOPE)
endfunction()
inline_picture(ROTATION_SHEET_URI rotation-sheet.png)
inline_picture(PIXEL_ART_TURNS_URI pixel-art-turns.png)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rotamark-guide.html ${CMAKE_BINARY_DIR}/bin/rotamark-guide.html @ONLY)
