# Tests of GUI-free code: their programs link the core alone and run in a QCoreApplication,
# so that the build fails when the code under test or a test's own helper needs widgets.
add_library(tq_testwait STATIC ${CMAKE_CURRENT_LIST_DIR}/waituntil.cpp)
target_link_libraries(tq_testwait PUBLIC Qt6::Core)
target_link_libraries(tq_testmain PUBLIC tq_testwait)

add_library(tq_testmain_core STATIC ${CMAKE_CURRENT_LIST_DIR}/gtest_core_main.cpp)
target_link_libraries(tq_testmain_core PUBLIC GTest::gtest GTest::gmock tq_testwait tq_core Qt6::Core)

# Their precompiled headers: those of the widget tests but for the widgets.
add_executable(tq_testpch_core ${CMAKE_CURRENT_LIST_DIR}/pch_main.cpp)
target_compile_options(tq_testpch_core PRIVATE ${tq_test_options})
set_target_properties(tq_testpch_core PROPERTIES AUTOMOC OFF)
target_link_libraries(tq_testpch_core PRIVATE tq_testmain_core)
target_precompile_headers(tq_testpch_core PRIVATE
  <gtest/gtest.h> <QCoreApplication> <QTemporaryDir> <QFile> <QDir> <QTimer> <QByteArray> <QString>
  <QStringList> <vector> <string> <memory> <functional> <cstdint> <cstring> <cstdlib>)

# tq_add_core_test(name [PROGRAMS] SOURCES ... LIBS ...): as tq_add_test, for code in tq_core.
# PROGRAMS: the test runs the built programs, so it runs in the build that makes them all
# (not the sanitizer build, which makes none of the windows).
function(tq_add_core_test name)
  cmake_parse_arguments(T "PROGRAMS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  tq_test_program(${name})
  target_precompile_headers(${name} REUSE_FROM tq_testpch_core)
  target_link_libraries(${name} PRIVATE tq_testmain_core ${T_LIBS})
  tq_check_needed_gui_free(${name})
  set_property(GLOBAL APPEND PROPERTY TQ_CORE_TESTS ${name})
  set(asan ON)
  if(T_PROGRAMS)
    set(asan OFF)
  endif()
  tq_test_here(${name} ${asan} here)
  if(NOT here)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 300)
  if(asan)
    add_dependencies(asan_tests ${name})
    set_tests_properties(${name} PROPERTIES LABELS asan)
  endif()
endfunction()
