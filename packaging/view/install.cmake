# The view module for other programs: the library (static, or shared with
# -DBUILD_SHARED_LIBS=ON), its one public header, a CMake package
# (find_package(TavrolinView) gives the imported target TavrolinView::view)
# and a pkg-config file (tavrolin-view), plus the example programs' sources
# as documentation. All of it is the install
# component "view-dev", left out of a plain `cmake --install` and out of the
# Debian package, which hold the program only:
#   cmake --install build --component view-dev [--prefix DIR]
# Included from the top-level CMakeLists.txt after GNUInstallDirs.

set(VIEW_COMPONENT view-dev)
set(VIEW_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/TavrolinView)
set(VIEW_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Programs that use the module are GLUT programs: the installed target brings
# GLUT and GL (and, for the archive, the maths library the module needs).
# Inside this tree the program and the tests choose what to link it with.
target_link_libraries(${VIEW_INSTALLED} INTERFACE "$<INSTALL_INTERFACE:GLUT::GLUT>"
                                                  "$<INSTALL_INTERFACE:OpenGL::GL>")
target_include_directories(${VIEW_INSTALLED} INTERFACE
                           $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS ${VIEW_INSTALLED} EXPORT TavrolinViewTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
                COMPONENT ${VIEW_COMPONENT} EXCLUDE_FROM_ALL
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
                COMPONENT ${VIEW_COMPONENT} EXCLUDE_FROM_ALL
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
                COMPONENT ${VIEW_COMPONENT} EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/include/tavrolin/view.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tavrolin
        COMPONENT ${VIEW_COMPONENT} EXCLUDE_FROM_ALL)

install(EXPORT TavrolinViewTargets NAMESPACE TavrolinView::
        DESTINATION ${VIEW_CMAKE_DIR}
        COMPONENT ${VIEW_COMPONENT} EXCLUDE_FROM_ALL)
include(CMakePackageConfigHelpers)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/TavrolinViewConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TavrolinViewConfig.cmake
  INSTALL_DESTINATION ${VIEW_CMAKE_DIR}
  NO_SET_AND_CHECK_MACRO NO_CHECK_REQUIRED_COMPONENTS_MACRO)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TavrolinViewConfigVersion.cmake
  VERSION ${VIEW_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TavrolinViewConfig.cmake
              ${PROJECT_BINARY_DIR}/TavrolinViewConfigVersion.cmake
        DESTINATION ${VIEW_CMAKE_DIR}
        COMPONENT ${VIEW_COMPONENT} EXCLUDE_FROM_ALL)

# The pkg-config file finds the prefix from its own place, so an installed
# tree still works after it has been moved (or staged with DESTDIR).
if(IS_ABSOLUTE "${VIEW_PKGCONFIG_DIR}")
  set(VIEW_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH VIEW_PC_UP "/root/${VIEW_PKGCONFIG_DIR}" "/root")
  string(REGEX REPLACE "/$" "" VIEW_PC_UP "${VIEW_PC_UP}")
  set(VIEW_PC_PREFIX "\${pcfiledir}/${VIEW_PC_UP}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(VIEW_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(VIEW_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
# The archive leaves its own needs to the program's link: the maths library
# (pow), which a C program does not get by itself. The shared library has it
# recorded already.
if(NOT MATH_LIBRARY)
  set(VIEW_PC_LIBS "")
  set(VIEW_PC_LIBS_PRIVATE "")
elseif(BUILD_SHARED_LIBS)
  set(VIEW_PC_LIBS "")
  set(VIEW_PC_LIBS_PRIVATE "-lm")
else()
  set(VIEW_PC_LIBS " -lm")
  set(VIEW_PC_LIBS_PRIVATE "")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/tavrolin-view.pc.in
               ${PROJECT_BINARY_DIR}/tavrolin-view.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tavrolin-view.pc
        DESTINATION ${VIEW_PKGCONFIG_DIR}
        COMPONENT ${VIEW_COMPONENT} EXCLUDE_FROM_ALL)

# The licence, and the examples as sources that build against the installed
# package.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrolin-view
        COMPONENT ${VIEW_COMPONENT} EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/examples/ring/ring.cpp
              ${PROJECT_SOURCE_DIR}/examples/ring/CMakeLists.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrolin-view/examples/ring
        COMPONENT ${VIEW_COMPONENT} EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/examples/teapot/teapot.c
              ${PROJECT_SOURCE_DIR}/examples/teapot/CMakeLists.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrolin-view/examples/teapot
        COMPONENT ${VIEW_COMPONENT} EXCLUDE_FROM_ALL)
