# SPDX-License-Identifier: MIT
# quorvel_windows_resources(TARGET NAME DESCRIPTION): on Windows, the program's icon (drawn by
# iconart) and its version information, compiled in by MinGW's resource compiler; elsewhere
# nothing.
function(quorvel_windows_resources target name description)
  if(NOT WIN32)
    return()
  endif()
  set(RC_NAME ${name})
  set(RC_DESCRIPTION ${description})
  set(RC_ICON ${QUORVEL_ICON})
  set(rc ${PROJECT_BINARY_DIR}/resources/${name}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${QUORVEL_ICON})
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} quorvel_icon)
endfunction()
