# SPDX-License-Identifier: MIT
# quorvel-windows.zip: the programs, the font beside them, a README.txt, the manual, a sample
# picture and the licence, in one folder, for a Windows user to unpack and run.
set(zip_folder ${PROJECT_BINARY_DIR}/quorvel-windows)
set(zip_programs quorvel_scroller quorvel_fontart quorvel_picconv)
foreach(example palettedemo mousesketch viewer)
  list(APPEND zip_programs quorvel_example_${example})
endforeach()
set(zip_copies "")
foreach(program ${zip_programs})
  list(APPEND zip_copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${zip_folder}/)
endforeach()
# The texts with Windows' line ends: README.txt, and the manual (docs/*.md) as manual/*.txt.
list(APPEND zip_copies COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/docs/windows/README.txt
     -DOUT=${zip_folder}/README.txt -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
     COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/LICENSE -DOUT=${zip_folder}/LICENSE.txt
     -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake)
file(GLOB manual_pages ${PROJECT_SOURCE_DIR}/docs/*.md)
foreach(page ${manual_pages})
  get_filename_component(page_name ${page} NAME_WE)
  list(APPEND zip_copies COMMAND ${CMAKE_COMMAND} -DIN=${page}
       -DOUT=${zip_folder}/manual/${page_name}.txt -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake)
endforeach()

# sample.pic, for viewer.exe: a frame of the show (the native intro's exact frame 300) made a
# picture file by the native picconv.
set(native_build ${QUORVEL_HOST_TOOLS}/..)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/sample.pic
  COMMAND ${CMAKE_COMMAND} -E env INTRO_DISPLAY=headless INTRO_CLOCK=virtual
          "INTRO_KEYS=enter@0 x@300" INTRO_SCREENSHOT=${PROJECT_BINARY_DIR}/sample.png
          ${native_build}/scroller
  COMMAND ${QUORVEL_HOST_TOOLS}/picconv topic ${PROJECT_BINARY_DIR}/sample.png
          ${PROJECT_BINARY_DIR}/sample.pic
  COMMENT "Making sample.pic from a frame of the show"
  VERBATIM)
add_custom_target(quorvel_windows_zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_folder}
  ${zip_copies}
  COMMAND ${CMAKE_COMMAND} -E copy ${QUORVEL_FONT} ${zip_folder}/quorvel.dat
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/sample.pic ${zip_folder}/
  COMMAND ${CMAKE_COMMAND} -E tar cf ${PROJECT_BINARY_DIR}/quorvel-windows.zip --format=zip
          quorvel-windows
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  DEPENDS ${zip_programs} quorvel_font ${PROJECT_BINARY_DIR}/sample.pic
  COMMENT "Making quorvel-windows.zip"
  VERBATIM)
