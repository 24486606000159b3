# Desktop integration, the licence and the Debian package. Included from the
# top-level CMakeLists.txt after GNUInstallDirs and the install rule of the
# program. cmake --install and the package lay out the same files.

set(TAVROLIN_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${TAVROLIN_PACKAGING_OUT})

# The manual page and the Debian changelog are installed gzipped at the
# highest level, without the name and time stamp that would make two builds
# of the same text differ.
# The manual page's KEYS and MOUSE entries are written in from
# docs/controls.tsv; build/packaging/tavrolin.6 is the page as installed.
find_program(TAVROLIN_GZIP gzip REQUIRED)
mark_as_advanced(TAVROLIN_GZIP)
add_custom_command(
  OUTPUT ${TAVROLIN_PACKAGING_OUT}/tavrolin.6
  COMMAND ${CMAKE_COMMAND} -DCONTROLS=${PROJECT_SOURCE_DIR}/docs/controls.tsv
          -DKEYS=${PROJECT_SOURCE_DIR}/docs/keys.tsv -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/tavrolin.6.in
          -DOUTPUT=${TAVROLIN_PACKAGING_OUT}/tavrolin.6 -DFORMAT=roff
          -P ${PROJECT_SOURCE_DIR}/cmake/write_controls.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/controls.tsv ${PROJECT_SOURCE_DIR}/docs/keys.tsv
          ${CMAKE_CURRENT_LIST_DIR}/tavrolin.6.in ${PROJECT_SOURCE_DIR}/cmake/write_controls.cmake
          ${PROJECT_SOURCE_DIR}/cmake/keys.cmake ${PROJECT_SOURCE_DIR}/cmake/tsv.cmake
  COMMENT "Writing the controls into the manual page"
  VERBATIM)
set(TAVROLIN_GZIPPED)
foreach(name tavrolin.6 changelog.Debian)
  set(plain ${TAVROLIN_PACKAGING_OUT}/${name})
  set(copy)
  if(name STREQUAL "tavrolin.6")
    set(from ${plain})
  else()
    set(from ${CMAKE_CURRENT_LIST_DIR}/${name})
    set(copy COMMAND ${CMAKE_COMMAND} -E copy ${from} ${plain})
  endif()
  add_custom_command(
    OUTPUT ${plain}.gz
    ${copy}
    COMMAND ${TAVROLIN_GZIP} -n -9 -k -f ${plain}
    DEPENDS ${from}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND TAVROLIN_GZIPPED ${plain}.gz)
endforeach()
add_custom_target(tavrolin_gzipped_docs ALL DEPENDS ${TAVROLIN_GZIPPED})

# The package's copyright file, in Debian's machine-readable format, carries
# the holder and the licence text read from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT license_text MATCHES "Copyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no 'Copyright (c) YEAR HOLDER' line")
endif()
set(TAVROLIN_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${license_text}" "Permission" start)
string(SUBSTRING "${license_text}" ${start} -1 license_text)
string(STRIP "${license_text}" license_text)
# Continuation lines start with a space; an empty line becomes " .".
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " TAVROLIN_LICENSE_TEXT " ${license_text}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${TAVROLIN_PACKAGING_OUT}/copyright @ONLY)

install(FILES ${TAVROLIN_PACKAGING_OUT}/tavrolin.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tavrolin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Debian's place for a package's licence and changelog is
# share/doc/<package name>, which is lower-case, unlike CMAKE_INSTALL_DOCDIR.
install(FILES ${TAVROLIN_PACKAGING_OUT}/copyright ${TAVROLIN_PACKAGING_OUT}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrolin)
# lintian reads the package's own overrides from here; the file says why each
# one is there.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME tavrolin)

# The application icon: the SVG and its renderings by scripts/icons.
set(TAVROLIN_ICON_SIZES 16 32 48 64 128 256)
foreach(size IN LISTS TAVROLIN_ICON_SIZES)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/tavrolin_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tavrolin.png)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/tavrolin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# cpack -G DEB, from a Release build without the sanitizers.
set(CPACK_PACKAGE_NAME tavrolin)
set(CPACK_PACKAGE_VENDOR "The Tavrolin developers")
set(CPACK_PACKAGE_CONTACT "Tavrolin maintainers <maintainers@users.noreply.c-seed-727c89c8.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# A source tarball (cpack --config CPackSourceConfig.cmake) leaves out the
# repository and the build trees.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

set(CPACK_DEBIAN_PACKAGE_NAME tavrolin)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary line comes from PROJECT_DESCRIPTION; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tavrolin is a small OpenGL demonstration: a stadium-shaped racetrack with a
row of lit spheres running round it. Keys change the number and size of the
spheres, the track and the speed; modifier-qualified mouse drags and the
navigation keys turn, zoom and pan the view.")

# Depends is read off the program by dpkg-shlibdeps: the packages of the
# libraries it was linked with, on the system that builds the package
# (freeglut's library is libglut3.12 on Debian 12 and 13 and Ubuntu 24.04,
# freeglut3 on Ubuntu 22.04). package_check.cmake refuses to make the
# package without dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# cpack reads this file when it runs, so it can refuse to package a build
# that is not an optimised, sanitizer-free one.
set(CPACK_TAVROLIN_BUILD_TYPE "${CMAKE_BUILD_TYPE}")
set(CPACK_TAVROLIN_SANITIZE "${TAVROLIN_SANITIZE}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_check.cmake)

include(CPack)
