# Runs at install time, when the prefix is known: writes the desktop entry with the absolute path
# of the installed launcher. ROTAMARK_DESKTOP_TEMPLATE, ROTAMARK_BINDIR and ROTAMARK_DATADIR are
# set by the install rules before this script runs; the two folders may be absolute.
function(under_prefix folder result)
  if(IS_ABSOLUTE "${folder}")
    set(${result} "${folder}" PARENT_SCOPE)
  else()
    set(${result} "${CMAKE_INSTALL_PREFIX}/${folder}" PARENT_SCOPE)
  endif()
endfunction()

under_prefix("${ROTAMARK_BINDIR}" ROTAMARK_LAUNCHER_DIR)
under_prefix("${ROTAMARK_DATADIR}" data_dir)
set(entry "$ENV{DESTDIR}${data_dir}/applications/rotamark.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${ROTAMARK_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
