# Desktop integration and the Debian package. Included from the top-level
# CMakeLists.txt after GNUInstallDirs and the install rule of the program.

install(FILES ${CMAKE_CURRENT_LIST_DIR}/tavrolin.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tavrolin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# cpack -G DEB, from a Release build without the sanitizers.
set(CPACK_PACKAGE_NAME tavrolin)
set(CPACK_PACKAGE_VENDOR "Tavrolin developers")
set(CPACK_PACKAGE_CONTACT "Tavrolin maintainers <maintainers@users.noreply.c-seed-727c89c8.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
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

# The runtime libraries (freeglut and the GL libraries) are read off the
# program by dpkg-shlibdeps; without it the package names them itself.
find_program(TAVROLIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(TAVROLIN_DPKG_SHLIBDEPS)
if(TAVROLIN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libglut3.12, libopengl0, libglx0")
endif()

# cpack reads this file when it runs, so it can refuse to package a build
# that is not an optimised, sanitizer-free one.
set(CPACK_TAVROLIN_BUILD_TYPE "${CMAKE_BUILD_TYPE}")
set(CPACK_TAVROLIN_SANITIZE "${TAVROLIN_SANITIZE}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_check.cmake)

include(CPack)
