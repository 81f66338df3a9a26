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
function(_tq_link_closure lib result)
  set(seen "")
  set(todo ${lib})
  while(todo)
    list(POP_FRONT todo item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.*)>$" "\\1" item "${item}")
    if(NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(type ${item} TYPE)
    get_target_property(imported ${item} IMPORTED)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
      get_target_property(own ${item} LINK_LIBRARIES)
      if(own)
        list(APPEND todo ${own})
      endif()
    endif()
    get_target_property(iface ${item} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND todo ${iface})
    endif()
  endwhile()
  set(${result} ${seen} PARENT_SCOPE)
endfunction()

function(tq_check_layers)
  set(above ${ARGN})
  foreach(lib IN LISTS ARGN)
    list(POP_FRONT above)
    _tq_link_closure(${lib} closure)
    foreach(upper IN LISTS above)
      if(upper IN_LIST closure)
        message(FATAL_ERROR "${lib} links ${upper}, a layer above it: the layers link only downward "
                            "(cmake/tq_layers.cmake)")
      endif()
    endforeach()
  endforeach()
endfunction()
