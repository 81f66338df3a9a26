# The layers of the windows' libraries, kept by the linker: the editor (tq_editor), its online
# side above it (tq_editoronline), the studio's windows above both (tq_studio).
#
# tq_link_check(lib): links the whole of the static library lib, with only the libraries it
# names itself (the layers below it), into a program that does nothing. A symbol that lib uses
# and only a layer above defines stays undefined there, and the build fails naming it.
function(tq_link_check lib)
  set(check linkcheck_${lib})
  add_executable(${check} ${CMAKE_SOURCE_DIR}/cmake/linkcheck_main.cpp)
  set_target_properties(${check} PROPERTIES AUTOMOC OFF RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/linkcheck)
  target_link_libraries(${check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
endfunction()

# The link check is only as strict as what a library names: tq_check_layers(lib...) takes the
# libraries from the lowest layer up and fails the configure when one of them links, directly
# or through another library, one that comes after it.
function(tq_check_layers)
  set(above ${ARGN})
  foreach(lib IN LISTS ARGN)
    list(POP_FRONT above)
    if(NOT above)
      break()
    endif()
    list(JOIN above "|" names)
    set_property(GLOBAL PROPERTY _TQ_LINK_VISITED "")
    _tq_link_walk(${lib} "" "^(${names})$" found)
    if(found)
      string(REGEX REPLACE "^ -> " "" found "${found}")
      message(FATAL_ERROR "${lib} links a layer above it: ${found}; the layers link only downward "
                          "(cmake/tq_layers.cmake)")
    endif()
  endforeach()
endfunction()
