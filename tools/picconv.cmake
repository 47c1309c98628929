# SPDX-License-Identifier: MIT
# picconv: 320 x 200 PNG images to picture files for ladebild, and back. Needs libpng and
# libimagequant (Debian: libpng-dev, libimagequant-dev, pkg-config).
find_package(PNG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(imagequant REQUIRED IMPORTED_TARGET imagequant)

# The output file policy is the host's own (write beside, rename when complete), compiled in.
add_executable(quorvel_picconv ${CMAKE_CURRENT_LIST_DIR}/picconv.cpp
               ${QUORVEL_OUTPUT_FILE})
target_include_directories(quorvel_picconv PRIVATE ${QUORVEL_HOST_VIEWS}/adapter
                                                   ${QUORVEL_HOST_VIEWS}/picture)
target_link_libraries(quorvel_picconv PRIVATE quorvel_host_public)
quorvel_own_target(quorvel_picconv)
set_target_properties(quorvel_picconv PROPERTIES OUTPUT_NAME picconv)
target_link_libraries(quorvel_picconv PRIVATE PNG::PNG PkgConfig::imagequant)
