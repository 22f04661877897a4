# Install rules. The programs find their sprites in a "sprites" folder beside them, so both
# programs and that folder go into one folder of their own, <libdir>/rotamark; <bindir> gets
# launchers that start each program in that folder (spinmark reads its sprite relative to the
# current directory). Where rotamark keeps a user's files the program decides by itself.
# Every folder comes from GNUInstallDirs, so a distribution can move it.
if(NOT TARGET rotamark OR NOT TARGET spinmark)
  return()
endif()

include(GNUInstallDirs)

set(ROTAMARK_PROGRAMS_DIR ${CMAKE_INSTALL_LIBDIR}/rotamark)
set(desktop_dir ${CMAKE_CURRENT_LIST_DIR}/../desktop)
set(pictures_dir ${CMAKE_BINARY_DIR}/artwork/pictures)

install(TARGETS rotamark spinmark RUNTIME DESTINATION ${ROTAMARK_PROGRAMS_DIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/sprites/world.png DESTINATION ${ROTAMARK_PROGRAMS_DIR}/sprites)
install(FILES ${CMAKE_BINARY_DIR}/bin/rotamark-guide.html DESTINATION ${ROTAMARK_PROGRAMS_DIR})

file(RELATIVE_PATH ROTAMARK_BIN_TO_PROGRAMS ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/rotamark)
# Manual pages and the changelog go in compressed, as Debian keeps them; -n leaves out the time
# and name, so that the same sources give the same files.
find_program(ROTAMARK_GZIP gzip REQUIRED)
set(compressed_dir ${CMAKE_BINARY_DIR}/compressed)
set(compressed_files)
foreach(source rotamark.1 spinmark.1 changelog)
  add_custom_command(OUTPUT ${compressed_dir}/${source}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed_dir}
    COMMAND sh -c "'${ROTAMARK_GZIP}' -9nc '${desktop_dir}/${source}' > '${compressed_dir}/${source}.gz'"
    DEPENDS ${desktop_dir}/${source} VERBATIM)
  list(APPEND compressed_files ${compressed_dir}/${source}.gz)
endforeach()
add_custom_target(compressed_documents ALL DEPENDS ${compressed_files})

foreach(ROTAMARK_PROGRAM rotamark spinmark)
  configure_file(${desktop_dir}/launcher.sh.in ${CMAKE_BINARY_DIR}/launchers/${ROTAMARK_PROGRAM} @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/launchers/${ROTAMARK_PROGRAM} DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${compressed_dir}/${ROTAMARK_PROGRAM}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Each program's logo, under the program's name: "logo" is rotamark's, "spinmark" spinmark's.
foreach(program_and_stem rotamark:logo spinmark:spinmark)
  string(REPLACE ":" ";" program_and_stem ${program_and_stem})
  list(GET program_and_stem 0 program)
  list(GET program_and_stem 1 stem)
  foreach(size ${ROTAMARK_LOGO_SIZES})
    install(FILES ${pictures_dir}/${stem}${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${program}.png)
  endforeach()
  install(FILES ${pictures_dir}/${stem}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${program}.svg)
endforeach()
install(FILES ${desktop_dir}/org.rotamark.Rotamark.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Named after the package rather than the CMake project, as Debian expects.
install(FILES ${desktop_dir}/copyright ${compressed_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/rotamark)

install(CODE "set(ROTAMARK_DESKTOP_DIR \"${desktop_dir}\")
set(ROTAMARK_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(ROTAMARK_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT ${desktop_dir}/install_desktop_entry.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
