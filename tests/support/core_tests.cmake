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

# tq_add_core_test(name SOURCES ... LIBS ...): as tq_add_test, for code in tq_core.
function(tq_add_core_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${tq_test_options})
  target_precompile_headers(${name} REUSE_FROM tq_testpch_core)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE tq_testmain_core ${T_LIBS})
  tq_check_needed_gui_free(${name})
  add_dependencies(asan_tests ${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 300 LABELS asan)
  set_property(GLOBAL APPEND PROPERTY TQ_CORE_TESTS ${name})
endfunction()
