tq_add_fuzz(fuzz_replies
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_replies.cpp
  LIBS tq_core tq_sim_device
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/replies)
