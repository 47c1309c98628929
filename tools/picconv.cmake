# SPDX-License-Identifier: MIT
# picconv: PNG images to picture files for ladebild, and back. On Linux it needs libpng,
# libimagequant and stb's resampler (Debian: libpng-dev, libimagequant-dev, libstb-dev,
# pkg-config); on Windows it takes Windows' imaging component (WIC) and stb's resampler and PNG
# writer (libstb-dev).
# The output file policy and the PNG encoder are the host's own, compiled in.
add_executable(quorvel_picconv ${CMAKE_CURRENT_LIST_DIR}/picconv.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/picconv_fit.cpp ${QUORVEL_OUTPUT_FILE})
# stb's image resampler (libstb-dev) fits images of other sizes.
target_include_directories(quorvel_picconv SYSTEM PRIVATE /usr/include/stb)
target_include_directories(quorvel_picconv PRIVATE ${QUORVEL_HOST_VIEWS}/adapter
                                                   ${QUORVEL_HOST_VIEWS}/board
                                                   ${QUORVEL_HOST_VIEWS}/outputs
                                                   ${QUORVEL_HOST_VIEWS}/picture)
target_link_libraries(quorvel_picconv PRIVATE quorvel_host_public)
quorvel_own_target(quorvel_picconv)
set_target_properties(quorvel_picconv PROPERTIES OUTPUT_NAME picconv)
if(WIN32)
  target_sources(quorvel_picconv PRIVATE ${CMAKE_CURRENT_LIST_DIR}/picconv_wic.cpp
                 ${PROJECT_SOURCE_DIR}/src/host/picture/png_encode_windows.cpp
                 ${PROJECT_SOURCE_DIR}/src/host/picture/stb_image_write_windows.cpp)
  target_link_libraries(quorvel_picconv PRIVATE ole32 windowscodecs uuid)
else()
  find_package(PNG REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(imagequant REQUIRED IMPORTED_TARGET imagequant)
  target_sources(quorvel_picconv PRIVATE ${CMAKE_CURRENT_LIST_DIR}/picconv_libpng.cpp
                 ${PROJECT_SOURCE_DIR}/src/host/picture/png_encode_posix.cpp)
  target_link_libraries(quorvel_picconv PRIVATE PNG::PNG PkgConfig::imagequant)
endif()
