# The FTDI USB-serial cable: its tty with termios, the device list from libudev.
tq_core_part(tq_platform_ftdi ${CMAKE_CURRENT_LIST_DIR}/ftdi.cpp)
