tq_add_fuzz(fuzz_devconfig SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_devconfig.cpp LIBS tq_device tq_inifile
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/devconfig)
