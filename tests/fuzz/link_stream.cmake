# COM-port bytes in blocks cut anywhere through the frame stream and the dispatcher's rules.
tq_add_fuzz(fuzz_link_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_stream.cpp
  LIBS tq_linkproto tq_devicecore SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/link_stream)
