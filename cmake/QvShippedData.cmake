# Shipped data (the default word list, the blacklist, the templates, the grid and shape
# libraries) is made by our own tools. A sanitized tree names an optimised tree's staged folder
# in QV_SHIPPED_DATA_FROM and copies the same files from there: its instrumented tools would make
# the same bytes many times slower, and its tests read the data just as they read it here.
set(QV_SHIPPED_DATA_FROM "" CACHE PATH
    "A staged folder whose shipped data this tree copies rather than making it again")

# Usage: qv_shipped_data(OUTPUT <files...> TOOL <tool target> COMMAND <arguments...>
#                        [DEPENDS <inputs...>] COMMENT <text>)
# Makes the outputs with the tool (run with the arguments), or copies them from the folder
# QV_SHIPPED_DATA_FROM names, where the tool is then not even built.
function(qv_shipped_data)
  cmake_parse_arguments(ARG "" "TOOL;COMMENT" "OUTPUT;COMMAND;DEPENDS" ${ARGN})
  set(folders)
  foreach(output ${ARG_OUTPUT})
    get_filename_component(folder ${output} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  if(NOT QV_SHIPPED_DATA_FROM)
    add_custom_command(OUTPUT ${ARG_OUTPUT}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folders}
      COMMAND ${ARG_TOOL} ${ARG_COMMAND}
      DEPENDS ${ARG_TOOL} ${ARG_DEPENDS}
      COMMENT ${ARG_COMMENT}
      VERBATIM)
    return()
  endif()
  set_target_properties(${ARG_TOOL} PROPERTIES EXCLUDE_FROM_ALL ON)
  set(copies)
  set(sources)
  foreach(output ${ARG_OUTPUT})
    file(RELATIVE_PATH relative ${QV_STAGE_DIR} ${output})
    set(source "${QV_SHIPPED_DATA_FROM}/${relative}")
    list(APPEND sources ${source})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output})
  endforeach()
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folders}
    ${copies}
    DEPENDS ${sources}
    COMMENT "Copying ${sources}"
    VERBATIM)
endfunction()
