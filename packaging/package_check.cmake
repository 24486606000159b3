# Read by cpack before it packages anything: a package is made only from a
# Release build without the sanitizers, whose program needs no sanitizer
# runtime and is built with optimisation; a Debian package only where
# dpkg-shlibdeps can work out its Depends.
if(CPACK_TAVROLIN_SANITIZE)
  message(FATAL_ERROR "This build uses TAVROLIN_SANITIZE; package a Release build made with "
                      "-DCMAKE_BUILD_TYPE=Release -DTAVROLIN_SANITIZE=OFF")
endif()
if(NOT CPACK_TAVROLIN_BUILD_TYPE STREQUAL "Release")
  message(FATAL_ERROR "This build is of type '${CPACK_TAVROLIN_BUILD_TYPE}'; package a Release "
                      "build made with -DCMAKE_BUILD_TYPE=Release")
endif()
# Without dpkg-shlibdeps, cpack would make a Debian package with no
# Depends at all.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(TAVROLIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT TAVROLIN_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is missing, and the package's Depends comes from it: "
                        "apt-get install dpkg-dev")
  endif()
endif()
