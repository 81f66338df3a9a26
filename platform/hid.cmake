# HID devices: hidraw nodes with libudev enumeration and hot-plug, and an in-memory backend for tests.
add_library(tq_platform_hid STATIC
  ${CMAKE_CURRENT_LIST_DIR}/hid.cpp ${CMAKE_CURRENT_LIST_DIR}/hidraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hidreport.cpp ${CMAKE_CURRENT_LIST_DIR}/hidfake.cpp)
target_link_libraries(tq_platform_hid PUBLIC Qt6::Core PkgConfig::UDEV Threads::Threads)
