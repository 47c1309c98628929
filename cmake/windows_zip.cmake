# SPDX-License-Identifier: MIT
# quorvel-windows.zip: the programs, the font beside them, a README.txt and the licence, in one
# folder, for a Windows user to unpack and run.
set(zip_folder ${PROJECT_BINARY_DIR}/quorvel-windows)
set(zip_programs quorvel_scroller quorvel_fontart quorvel_picconv)
foreach(example palettedemo mousesketch viewer)
  list(APPEND zip_programs quorvel_example_${example})
endforeach()
set(zip_copies "")
foreach(program ${zip_programs})
  list(APPEND zip_copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${zip_folder}/)
endforeach()
add_custom_target(quorvel_windows_zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_folder}
  ${zip_copies}
  COMMAND ${CMAKE_COMMAND} -E copy ${QUORVEL_FONT} ${zip_folder}/quorvel.dat
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/windows/README.txt ${zip_folder}/
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${zip_folder}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E tar cf ${PROJECT_BINARY_DIR}/quorvel-windows.zip --format=zip
          quorvel-windows
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  DEPENDS ${zip_programs} quorvel_font
  COMMENT "Making quorvel-windows.zip"
  VERBATIM)
