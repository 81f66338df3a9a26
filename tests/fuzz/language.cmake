# Program text and position files through the compiler: no crash, no access out of bounds,
# and the invariants of a compile hold.
tq_add_fuzz(fuzz_language
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_language.cpp
  LIBS tq_language
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/language_seeds)
