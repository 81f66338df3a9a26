tq_add_fuzz(fuzz_mht SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_mht.cpp LIBS tq_editorcore
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/mht)
