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
