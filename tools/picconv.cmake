# picconv: 320 x 200 PNG images to picture files for ladebild, and back. Needs libpng and
# libimagequant (Debian: libpng-dev, libimagequant-dev, pkg-config).
find_package(PNG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(imagequant REQUIRED IMPORTED_TARGET imagequant)

add_executable(picconv ${CMAKE_CURRENT_LIST_DIR}/picconv.cpp)
target_link_libraries(picconv PRIVATE PNG::PNG PkgConfig::imagequant)
