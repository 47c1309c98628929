# SPDX-License-Identifier: MIT
# The folder to publish: build-web/site/ holds the pages (the intro and the examples), their
# scripts and modules, an index that links them and a favicon, and nothing else.
set(quorvel_site ${PROJECT_BINARY_DIR}/site)
set(site_pages quorvel_scroller:. quorvel_example_palettedemo:examples
               quorvel_example_mousesketch:examples)
set(site_commands "")
set(site_targets "")
foreach(page ${site_pages})
  string(REPLACE ":" ";" fields ${page})
  list(GET fields 0 target)
  list(GET fields 1 folder)
  get_target_property(name ${target} OUTPUT_NAME)
  set(from $<TARGET_FILE_DIR:${target}>/${name})
  list(APPEND site_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${quorvel_site}/${folder}
       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from}.html ${from}.js ${from}.wasm
               ${quorvel_site}/${folder})
  list(APPEND site_targets ${target})
endforeach()
add_custom_target(quorvel_site ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${quorvel_site}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${quorvel_site}
  ${site_commands}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/site/index.html
          ${CMAKE_CURRENT_LIST_DIR}/site/favicon.svg ${quorvel_site}
  DEPENDS ${site_targets} ${CMAKE_CURRENT_LIST_DIR}/site/index.html
          ${CMAKE_CURRENT_LIST_DIR}/site/favicon.svg
  COMMENT "Gathering the pages into site/"
  VERBATIM)
