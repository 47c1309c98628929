# SPDX-License-Identifier: MIT
# quorvel_font(TARGET): puts the font beside TARGET's executable, where loadabc looks for it, so a
# program built in this tree, with this tree as its subproject or on the installed package finds
# it as it is.
function(quorvel_font target)
  add_dependencies(${target} quorvel_font)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUORVEL_FONT}
                             $<TARGET_FILE_DIR:${target}>/quorvel.dat
                     VERBATIM)
endfunction()
