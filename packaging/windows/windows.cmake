# The Windows program, cross-compiled by scripts/windows: one .exe with
# freeglut and the compiler's runtime linked in, so that it needs only DLLs
# that come with Windows, and a zip made by `cpack` with the program, a
# README for Windows users and the licences. Included from the top-level
# CMakeLists.txt, after the program's targets, when building for Windows.

# freeglut is the static library that scripts/windows builds. Its header
# declares every function as a DLL import unless FREEGLUT_STATIC is defined,
# in every file that includes it; and the library calls the multimedia timer
# (winmm), GDI and OpenGL itself.
add_compile_definitions(FREEGLUT_STATIC)
set_property(TARGET GLUT::GLUT APPEND PROPERTY INTERFACE_LINK_LIBRARIES
             OpenGL::GL winmm gdi32)

# -static takes libstdc++, libgcc and the MinGW-w64 runtime into the program
# instead of their DLLs; -s leaves out the symbol table, which only a
# debugger reads (the program is 380 KB instead of 930). A GUI program:
# started from Explorer it opens its window and no console beside it.
target_link_options(tavrolin PRIVATE -static -s)
set_target_properties(tavrolin PROPERTIES WIN32_EXECUTABLE ON)

# The licence of freeglut, which is linked in, goes into the zip beside
# Tavrolin's: scripts/windows points this at the COPYING file of the
# freeglut source it built.
set(TAVROLIN_FREEGLUT_LICENSE "" CACHE FILEPATH "freeglut's licence (its COPYING file)")
if(NOT EXISTS "${TAVROLIN_FREEGLUT_LICENSE}")
  message(FATAL_ERROR "TAVROLIN_FREEGLUT_LICENSE must name freeglut's COPYING file "
                      "(scripts/windows sets it)")
endif()

# The text files in the zip get Windows line ends. The licences hold no @
# sign, so configure_file copies them otherwise unchanged.
set(TAVROLIN_WINDOWS_OUT ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${TAVROLIN_WINDOWS_OUT}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${TAVROLIN_WINDOWS_OUT}/LICENSE.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${TAVROLIN_FREEGLUT_LICENSE} ${TAVROLIN_WINDOWS_OUT}/LICENSE-freeglut.txt
               @ONLY NEWLINE_STYLE CRLF)

# Everything at the top of the zip's one folder.
install(TARGETS tavrolin RUNTIME DESTINATION .)
install(FILES ${TAVROLIN_WINDOWS_OUT}/README.txt ${TAVROLIN_WINDOWS_OUT}/LICENSE.txt
              ${TAVROLIN_WINDOWS_OUT}/LICENSE-freeglut.txt
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tavrolin)
set(CPACK_PACKAGE_VENDOR "The Tavrolin developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME tavrolin-${PROJECT_VERSION}-win64)
include(CPack)
