# Response frames into the register tester's Modbus master.
tq_add_fuzz(fuzz_tester_response
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_tester_response.cpp
  LIBS tq_testercore
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/tester)
