# Runs at install time, when the prefix is known: writes the desktop entry with the absolute
# folder of the installed programs. ROTAMARK_DESKTOP_TEMPLATE and ROTAMARK_PROGRAMS_DIR are set
# by the install rules before this script runs.
set(ROTAMARK_PROGRAM_DIR "${CMAKE_INSTALL_PREFIX}/${ROTAMARK_PROGRAMS_DIR}")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/rotamark.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${ROTAMARK_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
