# Read by cpack before it packages anything: a package is made only from a
# Release build without the sanitizers, whose program needs no sanitizer
# runtime and is built with optimisation.
if(CPACK_TAVROLIN_SANITIZE)
  message(FATAL_ERROR "This build uses TAVROLIN_SANITIZE; package a Release build made with "
                      "-DCMAKE_BUILD_TYPE=Release -DTAVROLIN_SANITIZE=OFF")
endif()
if(NOT CPACK_TAVROLIN_BUILD_TYPE STREQUAL "Release")
  message(FATAL_ERROR "This build is of type '${CPACK_TAVROLIN_BUILD_TYPE}'; package a Release "
                      "build made with -DCMAKE_BUILD_TYPE=Release")
endif()
