# The text grid in place of the platform's string grid (a plain widget, no device behind it).
target_sources(tq_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/stringgrid.cpp ${CMAKE_CURRENT_LIST_DIR}/stringgrid.h)
