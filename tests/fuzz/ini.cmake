tq_add_fuzz(fuzz_inifile SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_inifile.cpp LIBS tq_platform
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/ini)
