# tq_core: every GUI-free part of the studio and the tester (common, language, the editor's
# file, upload and online logic, device, link, the Modbus master, INI files, text tables),
# built once with QtCore at most and shared by the programs, kdlc, the tests and the benchmarks.
add_library(tq_core STATIC)
target_link_libraries(tq_core PUBLIC Qt6::Core PkgConfig::UDEV Threads::Threads)

# tq_core_part(name [sources...]): a part of tq_core under its own name, which other targets
# link as before. Its sources, including those added later with target_sources(), are
# compiled into tq_core by tq_core_gather() at the end of the configure.
function(tq_core_part name)
  add_library(${name} INTERFACE ${ARGN})
  target_link_libraries(${name} INTERFACE tq_core)
  set_property(GLOBAL APPEND PROPERTY TQ_CORE_PARTS ${name})
endfunction()

function(tq_core_gather)
  get_property(parts GLOBAL PROPERTY TQ_CORE_PARTS)
  foreach(part IN LISTS parts)
    get_target_property(dir ${part} SOURCE_DIR)
    get_target_property(sources ${part} SOURCES)
    if(NOT sources)
      continue()
    endif()
    foreach(src IN LISTS sources)
      if(NOT src MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir})
      endif()
      target_sources(tq_core PRIVATE ${src})
    endforeach()
  endforeach()
endfunction()

# _tq_link_walk(item chain pattern result): the chain of links from item to the first library
# whose name matches pattern, directly or through any library it links; empty when none does.
function(_tq_link_walk item chain pattern result)
  set(${result} "" PARENT_SCOPE)
  string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
  if(item MATCHES "\\$<")
    # Another generator expression: look at every name in it.
    string(REGEX MATCHALL "[A-Za-z0-9_.+/-]+(::[A-Za-z0-9_.+-]+)?" names "${item}")
  else()
    set(names "${item}")
  endif()
  foreach(name IN LISTS names)
    if(name MATCHES "${pattern}")
      set(${result} "${chain} -> ${name}" PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET "${name}")
      continue()
    endif()
    get_target_property(aliased ${name} ALIASED_TARGET)
    if(aliased)
      set(name ${aliased})
    endif()
    get_property(visited GLOBAL PROPERTY _TQ_LINK_VISITED)
    if(name IN_LIST visited)
      continue()
    endif()
    set_property(GLOBAL APPEND PROPERTY _TQ_LINK_VISITED ${name})
    set(links "")
    get_target_property(type ${name} TYPE)
    get_target_property(imported ${name} IMPORTED)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
      get_target_property(own ${name} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(iface ${name} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(link IN LISTS links)
      _tq_link_walk("${link}" "${chain} -> ${name}" "${pattern}" found)
      if(found)
        set(${result} "${found}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
endfunction()

# tq_check_gui_free(target...): fails the configure when a target links Qt Gui or Widgets,
# directly or through any library it links, and names the chain that brings it in.
set(tq_gui_modules "Gui|Widgets|OpenGL|OpenGLWidgets|PrintSupport")
function(tq_check_gui_free)
  foreach(target IN LISTS ARGN)
    set_property(GLOBAL PROPERTY _TQ_LINK_VISITED "")
    _tq_link_walk(${target} "" "^Qt[0-9]*::(${tq_gui_modules})(Private)?$|libQt[0-9]*(${tq_gui_modules})\\." found)
    if(found)
      string(REGEX REPLACE "^ -> " "" found "${found}")
      message(FATAL_ERROR "${target} must not link Qt Gui or Widgets, but links them: ${found}")
    endif()
  endforeach()
endfunction()

# tq_check_needed_gui_free(target): after each link, the built program must not load
# Qt Gui or Widgets (its ELF NEEDED entries).
function(tq_check_needed_gui_free target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF} -DBINARY=$<TARGET_FILE:${target}>
            -P ${CMAKE_SOURCE_DIR}/cmake/check_needed.cmake
    VERBATIM)
endfunction()
