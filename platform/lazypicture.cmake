# A label whose picture is drawn when it is first shown.
target_sources(tq_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/lazypicture.cpp ${CMAKE_CURRENT_LIST_DIR}/lazypicture.h)
