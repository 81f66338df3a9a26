# COM ports on termios: one worker thread per open port.
add_library(tq_platform_serial STATIC ${CMAKE_CURRENT_LIST_DIR}/serial.cpp)
target_link_libraries(tq_platform_serial PUBLIC Threads::Threads)
