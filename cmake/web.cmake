# SPDX-License-Identifier: MIT
# The browser as the host's platform (an emcmake build): the host's link options, and the page
# for a program.

# What every program on the host needs in a page. ASYNCIFY lets the program's waits (retrace,
# keys, clock) hand the browser its turn and carry on where they were; the program is started,
# and its end reported, by the page's own start code.
# The page's scripts: before the runtime, then after it.
set(QUORVEL_WEB_PRE_JS dos/console_web.js present/page/canvas_web.js machine/load_web.js)
set(QUORVEL_WEB_POST_JS machine/start_web.js)

function(quorvel_web_host target)
  set(common -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sEXIT_RUNTIME=1 -sINVOKE_RUN=0 -sALLOW_MEMORY_GROWTH=1
      -sENVIRONMENT=web "-sEXPORTED_FUNCTIONS=_main,_quorvel_web_end,_quorvel_web_refresh,_quorvel_web_paint,_quorvel_web_scale,_quorvel_web_areas,_quorvel_web_fit,_quorvel_web_shader,_quorvel_web_crt,_quorvel_web_crt_place,_quorvel_web_crt_table,_quorvel_web_type,_quorvel_web_touch,_quorvel_web_mouse_used")
  # In the tree the scripts are the sources; installed, they lie in share/quorvel/web.
  set(built ${common})
  set(installed ${common})
  set(js "")
  foreach(kind PRE POST)
    string(TOLOWER ${kind} flag)
    foreach(script ${QUORVEL_WEB_${kind}_JS})
      get_filename_component(script_name ${script} NAME)
      list(APPEND built "SHELL:--${flag}-js ${PROJECT_SOURCE_DIR}/src/host/${script}")
      list(APPEND installed
           "SHELL:--${flag}-js $<INSTALL_PREFIX>/${CMAKE_INSTALL_DATADIR}/quorvel/web/${script_name}")
      list(APPEND js ${PROJECT_SOURCE_DIR}/src/host/${script})
    endforeach()
  endforeach()
  target_link_options(${target} INTERFACE $<BUILD_INTERFACE:${built}>
                      $<INSTALL_INTERFACE:${installed}>)
  set_property(GLOBAL PROPERTY quorvel_web_js ${js})
endfunction()

# quorvel_web_page(TARGET [TITLE title] [DESCRIPTION text] [HINT text] [SITE root]
#                  [FILES file... [DEST folder]]):
# TARGET becomes NAME.js and
# NAME.wasm beside NAME.html, a page that runs it (NAME: the target's output name), with the font
# built in; the page takes the host's settings from its address. TITLE names the page (NAME if
# not given), DESCRIPTION is what a search engine or a link's preview says of it. HINT is a line
# under the screen saying what the program takes ("a key starts, any key ends"). SITE: the page belongs to a site
# whose index.html and favicon.svg are at the relative path `root` ("./" or "../"), and links back.
# FILES are built into the page's file system in the program's current folder (or its DEST
# subfolder), where its DOS calls look for them; the page's ?args= are the program's arguments.
# A text as the page holds it, in an element or an attribute's quotes.
function(quorvel_html_text variable text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

function(quorvel_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 page "" "TITLE;DESCRIPTION;HINT;SITE;DEST" "FILES")
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  if(NOT page_TITLE)
    set(page_TITLE ${name})
  endif()
  if(NOT page_DESCRIPTION)
    set(page_DESCRIPTION "${page_TITLE}: a DOS program in 320 x 200 and 256 colours, run in the page on an emulated PC.")
  endif()
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # em++'s JavaScript optimiser needs Debian's node modules (acorn, ...) whichever node runs it.
  if(EXISTS /usr/share/nodejs)
    set_target_properties(${target} PROPERTIES
                          CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
  endif()
  add_dependencies(${target} quorvel_font)
  target_link_options(${target} PRIVATE "SHELL:--embed-file ${QUORVEL_FONT}@/quorvel.dat")
  set(folder "/")
  if(page_DEST)
    set(folder "/${page_DEST}/")
  endif()
  foreach(file ${page_FILES})
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(file_name ${file} NAME)
    target_link_options(${target} PRIVATE "SHELL:--embed-file ${file}@${folder}${file_name}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${file})
  endforeach()
  get_property(js GLOBAL PROPERTY quorvel_web_js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${js} ${QUORVEL_FONT})

  quorvel_html_text(TITLE "${page_TITLE}")
  quorvel_html_text(DESCRIPTION "${page_DESCRIPTION}")
  quorvel_html_text(HINT "${page_HINT}")
  set(ICON "data:,")  # no favicon of its own: none asked for on every load
  set(INDEX_LINK "")
  if(DEFINED page_SITE)
    set(ICON "${page_SITE}favicon.svg")
    set(INDEX_LINK "<a id=\"index\" href=\"${page_SITE}index.html\">all pages</a>")
  endif()
  set(NAME ${name})
  set(NAME_TARGET ${target})
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/web/page.html.in
                 ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.page.html @ONLY)
  file(GENERATE OUTPUT $<TARGET_FILE_DIR:${target}>/${name}.html
       INPUT ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.page.html)
endfunction()
