# COM ports on termios: one worker thread per open port.
tq_core_part(tq_platform_serial ${CMAKE_CURRENT_LIST_DIR}/serial.cpp)
