# A group box of radio buttons with an item index, in place of the platform's radio group.
target_sources(tq_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/radiogroup.cpp ${CMAKE_CURRENT_LIST_DIR}/radiogroup.h)
