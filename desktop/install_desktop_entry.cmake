# Runs at install time, when the prefix is known: writes the desktop entries with the absolute path
# of the installed launchers. ROTAMARK_DESKTOP_DIR, ROTAMARK_BINDIR and ROTAMARK_DATADIR are set
# by the install rules before this script runs; the two folders may be absolute.
function(under_prefix folder result)
  if(IS_ABSOLUTE "${folder}")
    set(${result} "${folder}" PARENT_SCOPE)
  else()
    set(${result} "${CMAKE_INSTALL_PREFIX}/${folder}" PARENT_SCOPE)
  endif()
endfunction()

under_prefix("${ROTAMARK_BINDIR}" ROTAMARK_LAUNCHER_DIR)
under_prefix("${ROTAMARK_DATADIR}" data_dir)
foreach(program rotamark spinmark)
  set(entry "$ENV{DESTDIR}${data_dir}/applications/${program}.desktop")
  message(STATUS "Installing: ${entry}")
  configure_file("${ROTAMARK_DESKTOP_DIR}/${program}.desktop.in" "${entry}" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
endforeach()
