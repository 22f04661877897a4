# Install rules. The programs keep their settings file beside them and their sprites in a
# "sprites" folder beside them, so both programs and that folder go into one folder of their own,
# lib/rotamark; bin/ gets launchers that start each program in that folder (spinmark reads its
# sprite relative to the current directory, rotamark its session picture). A per-user install
# (cmake --install build --prefix ~/.local) leaves that folder writable by its user.
if(NOT TARGET rotamark OR NOT TARGET spinmark)
  return()
endif()

set(ROTAMARK_PROGRAMS_DIR lib/rotamark)
set(desktop_dir ${CMAKE_CURRENT_LIST_DIR}/../desktop)

install(TARGETS rotamark spinmark RUNTIME DESTINATION ${ROTAMARK_PROGRAMS_DIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/sprites/world.png DESTINATION ${ROTAMARK_PROGRAMS_DIR}/sprites)
install(FILES ${CMAKE_BINARY_DIR}/bin/rotamark-guide.html DESTINATION ${ROTAMARK_PROGRAMS_DIR})

file(RELATIVE_PATH ROTAMARK_BIN_TO_PROGRAMS /prefix/bin /prefix/${ROTAMARK_PROGRAMS_DIR})
foreach(ROTAMARK_PROGRAM rotamark spinmark)
  configure_file(${desktop_dir}/launcher.sh.in ${CMAKE_BINARY_DIR}/launchers/${ROTAMARK_PROGRAM} @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/launchers/${ROTAMARK_PROGRAM} DESTINATION bin)
endforeach()

install(FILES ${CMAKE_BINARY_DIR}/artwork/pictures/logo48.png
  DESTINATION share/icons/hicolor/48x48/apps RENAME rotamark.png)
install(CODE "set(ROTAMARK_DESKTOP_TEMPLATE \"${desktop_dir}/rotamark.desktop.in\")
set(ROTAMARK_PROGRAMS_DIR \"${ROTAMARK_PROGRAMS_DIR}\")")
install(SCRIPT ${desktop_dir}/install_desktop_entry.cmake)
