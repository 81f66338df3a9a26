tq_add_fuzz(fuzz_programfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_programfile.cpp LIBS tq_editorcore
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/programfile)
