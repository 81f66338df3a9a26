tq_add_fuzz(fuzz_inifile SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_inifile.cpp LIBS tq_inifile
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/ini)
