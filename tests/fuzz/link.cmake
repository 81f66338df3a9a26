# Outside bytes of the link: serial frames, HID report descriptors and reports.
tq_add_fuzz(fuzz_link_frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_frame.cpp
  LIBS tq_linkproto SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/link_frame)
tq_add_fuzz(fuzz_link_hid SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_hid.cpp
  LIBS tq_platform_hid tq_linkproto SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/link_hid)
