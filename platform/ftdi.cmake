# The FTDI USB-serial cable: its tty with termios, the device list from libudev.
add_library(tq_platform_ftdi STATIC ${CMAKE_CURRENT_LIST_DIR}/ftdi.cpp)
target_link_libraries(tq_platform_ftdi PUBLIC PkgConfig::UDEV Threads::Threads)
