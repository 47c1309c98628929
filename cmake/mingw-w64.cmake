# SPDX-License-Identifier: MIT
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix-threads compiler, whose
# C++ run-time has std::thread and friends). The programs link statically: nothing beside the
# .exe but Windows' own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(quorvel_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${quorvel_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${quorvel_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${quorvel_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${quorvel_mingw})
# Installed with the package as PREFIX/share/quorvel/mingw-w64.cmake: the prefix is a find root
# too, so that find_package(quorvel) with -DCMAKE_PREFIX_PATH=PREFIX finds the Windows package.
get_filename_component(quorvel_installed_prefix ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
if(EXISTS ${quorvel_installed_prefix}/lib/cmake/quorvel-windows)
  list(APPEND CMAKE_FIND_ROOT_PATH ${quorvel_installed_prefix})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")  # a Release program without its symbols
# Tests and tools run here under Wine.
find_program(quorvel_wine NAMES wine wine64)
if(quorvel_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${quorvel_wine})
endif()
