# Opening an address with the desktop's handler.
target_sources(tq_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/shellopen.cpp)
