# SPDX-License-Identifier: MIT
# The package: the two libraries, the public headers under include/quorvel, a CMake config with
# its version file, and a pkg-config file. The native, the page's and the Windows packages share a
# prefix without overwriting one another: the page's and Windows' libraries and CMake packages are
# in folders of their own (lib/quorvel-web and lib/cmake/quorvel-web, lib/quorvel-windows and
# lib/cmake/quorvel-windows), their pkg-config files are quorvel-web.pc and quorvel-windows.pc,
# and each version file turns down a project for another platform, so that find_package(quorvel)
# finds the one for the project's own. The headers, the font and the examples are the same files
# in all three.
include(CMakePackageConfigHelpers)

if(EMSCRIPTEN)
  set(quorvel_package quorvel-web)
  set(quorvel_platform_test "NOT EMSCRIPTEN")
  set(quorvel_platform "pages (emcmake)")
elseif(WIN32)
  set(quorvel_package quorvel-windows)
  set(quorvel_platform_test "NOT WIN32")
  set(quorvel_platform "Windows")
else()
  set(quorvel_package quorvel)
  set(quorvel_platform_test "EMSCRIPTEN OR WIN32")
  set(quorvel_platform "this system")
endif()
if(quorvel_package STREQUAL "quorvel")
  set(quorvel_libdir ${CMAKE_INSTALL_LIBDIR})
else()
  set(quorvel_libdir ${CMAKE_INSTALL_LIBDIR}/${quorvel_package})
endif()
set(quorvel_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${quorvel_package})

install(TARGETS quorvel_host quorvel_intro EXPORT quorvelTargets
        ARCHIVE DESTINATION ${quorvel_libdir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorvel)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The examples, with a CMakeLists.txt that builds them against the installed package: where a
# first program starts.
file(GLOB quorvel_example_sources ${PROJECT_SOURCE_DIR}/examples/*.cpp)
install(FILES ${quorvel_example_sources} ${PROJECT_SOURCE_DIR}/examples/standalone/plasma.cpp
              ${PROJECT_SOURCE_DIR}/cmake/examples/CMakeLists.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(EXPORT quorvelTargets NAMESPACE quorvel:: DESTINATION ${quorvel_cmake_dir})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/quorvelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/quorvelConfig.cmake
                              INSTALL_DESTINATION ${quorvel_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quorvelConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
file(APPEND ${PROJECT_BINARY_DIR}/quorvelConfigVersion.cmake "
# Built for ${quorvel_platform}: a project for the other platform takes the other package.
if(${quorvel_platform_test})
  set(PACKAGE_VERSION \"\${PACKAGE_VERSION} (for ${quorvel_platform})\")
  set(PACKAGE_VERSION_UNSUITABLE TRUE)
endif()
")
install(FILES ${PROJECT_BINARY_DIR}/quorvelConfig.cmake ${PROJECT_BINARY_DIR}/quorvelConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/quorvel_font.cmake
        DESTINATION ${quorvel_cmake_dir})

set(CMAKE_DL_LIBS_FLAG "")
if(CMAKE_DL_LIBS)
  set(CMAKE_DL_LIBS_FLAG "-l${CMAKE_DL_LIBS}")
endif()
# The libraries each links privately: the page's host has the browser, nothing to link.
if(EMSCRIPTEN)
  set(quorvel_pc_description "mode 13h intro toolkit on an emulated VGA, for pages (em++)")
  set(quorvel_pc_requires "")
  set(quorvel_pc_private "")
elseif(WIN32)
  # Windows' own libraries, linked statically as the project's programs are.
  get_property(quorvel_windows_libraries GLOBAL PROPERTY quorvel_host_libraries)
  list(REMOVE_DUPLICATES quorvel_windows_libraries)
  list(TRANSFORM quorvel_windows_libraries PREPEND -l)
  list(JOIN quorvel_windows_libraries " " quorvel_windows_libraries)
  set(quorvel_pc_description "mode 13h intro toolkit on an emulated VGA, for Windows (MinGW-w64)")
  set(quorvel_pc_requires "")
  set(quorvel_pc_private "Libs.private: ${quorvel_windows_libraries} -static")
else()
  set(quorvel_pc_description "mode 13h intro toolkit on an emulated VGA")
  set(quorvel_pc_requires "Requires.private: sdl2 libpng zlib")
  set(quorvel_pc_private "Libs.private: -lgif ${CMAKE_DL_LIBS_FLAG}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/quorvel.pc.in ${PROJECT_BINARY_DIR}/${quorvel_package}.pc
               @ONLY)
# `cmake --install --prefix P` names another prefix than the configured one: the file says the one
# it is installed under.
install(CODE "
  file(READ \"${PROJECT_BINARY_DIR}/${quorvel_package}.pc\" pc)
  string(REGEX REPLACE \"^prefix=[^\n]*\" \"prefix=\${CMAKE_INSTALL_PREFIX}\" pc \"\${pc}\")
  file(WRITE \"${PROJECT_BINARY_DIR}/install/${quorvel_package}.pc\" \"\${pc}\")
")
install(FILES ${PROJECT_BINARY_DIR}/install/${quorvel_package}.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# For a Windows program of one's own: the toolchain file, which makes the prefix a find root.
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
          DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel)
endif()

# For a page of one's own (emcmake, find_package): quorvel_web_page, its template, the page's
# scripts; the font below is built in.
if(EMSCRIPTEN)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/web.cmake DESTINATION ${quorvel_cmake_dir})
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/web/page.html.in DESTINATION ${quorvel_cmake_dir}/web)
  set(quorvel_web_scripts ${QUORVEL_WEB_PRE_JS} ${QUORVEL_WEB_POST_JS})
  list(TRANSFORM quorvel_web_scripts PREPEND ${PROJECT_SOURCE_DIR}/src/host/)
  install(FILES ${quorvel_web_scripts} DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel/web)
endif()

# The installed font is the one built from the art (a subproject's, if its consumer built it).
if(INTRO_PROGRAMS)
  install(FILES ${QUORVEL_FONT} DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel)
else()
  install(FILES ${QUORVEL_FONT} DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel OPTIONAL)
endif()
