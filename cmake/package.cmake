# A Debian package of the install: `cpack -G DEB` in the build folder. Installed under /usr, so
# the programs keep each user's files in the user's XDG folders. dpkg-shlibdeps (dpkg-dev) finds
# the libraries the programs need, and `file` tells CPack which files to strip.
set(ROTAMARK_MAINTAINER "The Rotamark developers <maintainers@rotamark.example>"
    CACHE STRING "Maintainer field of the Debian package: a name and an address")
set(CPACK_PACKAGE_NAME rotamark)
set(CPACK_PACKAGE_VENDOR "The Rotamark developers")
set(CPACK_PACKAGE_CONTACT "${ROTAMARK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ROTAMARK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stamp rotated, scaled sprites onto a canvas")
set(CPACK_PACKAGE_DESCRIPTION "Rotamark stamps a sprite image (BMP, JPEG, GIF or PNG) wherever the
canvas is clicked, turned by an angle and scaled by a zoom, with one colour
keyed out as transparent. spinmark, its speed demo, stamps one sprite 25 times
along a circle every 100 ms.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The angle label's face: Tahoma's metrics from fonts-wine, else DejaVu Sans Condensed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, fonts-dejavu-extra")
set(CPACK_STRIP_FILES ON)
include(CPack)
