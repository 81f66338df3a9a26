# HID devices: hidraw nodes with libudev enumeration and hot-plug, and an in-memory backend for tests.
tq_core_part(tq_platform_hid
  ${CMAKE_CURRENT_LIST_DIR}/hid.cpp ${CMAKE_CURRENT_LIST_DIR}/hidraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hidreport.cpp ${CMAKE_CURRENT_LIST_DIR}/hidfake.cpp)
