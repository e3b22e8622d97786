# One library per folder: every .cpp directly in the folder belongs to it.
# Usage: qv_library(<target> [QT] LINK <libraries...>)
# A QT library is skipped in the Qt-free build; a Qt-free one must not link Qt.
function(qv_library target)
  cmake_parse_arguments(ARG "QT" "" "LINK" ${ARGN})
  if(ARG_QT AND NOT QV_WITH_QT)
    return()
  endif()
  # Headers are sources too, so that moc sees a Q_OBJECT class whatever file defines it.
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  if(NOT sources)
    # A folder whose code is still to come: its users can link it already.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_LINK})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LINK})
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/resources/forms)
  endif()
  qv_autogen_follows_sources(${target} ${sources})
  qv_precompile_common_headers(${target} "${ARG_QT}" OFF)
endfunction()

# The standard, GoogleTest and Qt headers that most of our files include, read once per target
# from a precompiled header: with clang this saves a third of a build's processor time. gcc's
# precompiled headers saved nothing here, so its builds go without.
# Usage: qv_precompile_common_headers(<target> <is a Qt target> <is a test program>)
function(qv_precompile_common_headers target qt test)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  set(headers <algorithm> <array> <cstdint> <filesystem> <fstream> <functional> <map> <memory>
    <optional> <set> <sstream> <string> <string_view> <vector>)
  if(test)
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  if(qt)
    list(APPEND headers <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QImage>
      <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMenu> <QPainter> <QPushButton> <QTimer>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# moc and uic learn a target's sources when CMake configures, but under Ninja the step that runs
# them is run again only when a file it read last time changes. A source the glob finds after a
# rebase changes none of those, so it would reach neither moc nor uic (a missing ui_*.h, a moc
# vtable error) until the *_autogen folders were removed. So each target also has a header that
# lists its sources, rewritten only when the list changes: moc reads it, and a new list runs the
# step again.
function(qv_autogen_follows_sources target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.h)
  list(JOIN ARGN "\n// " QV_SOURCE_LIST)
  file(CONFIGURE OUTPUT ${list_file} CONTENT "// The sources moc and uic were given:\n// @QV_SOURCE_LIST@\n" @ONLY)
  target_sources(${target} PRIVATE ${list_file})
endfunction()

# One GoogleTest program per test folder: every .cpp directly in the folder belongs to it.
# Usage: qv_test(<name> [QT] LINK <libraries...>)
function(qv_test name)
  cmake_parse_arguments(ARG "QT" "" "LINK" ${ARGN})
  if(ARG_QT AND NOT QV_WITH_QT)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(target test_${name})
  add_executable(${target} ${sources} ${headers})
  qv_autogen_follows_sources(${target} ${sources} ${headers})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  # The tests' own code is built at -O1, in about three quarters of the time of -O2; the code
  # under test keeps the optimisation of its library.
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  target_compile_definitions(${target} PRIVATE
    QV_TESTDATA_DIR="${QV_TESTDATA_DIR}"
    QV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  qv_precompile_common_headers(${target} "${ARG_QT}" ON)
  add_test(NAME ${name} COMMAND ${target})
  qv_test_environment(${name})
endfunction()

# What every test program runs with: Qt offscreen, a cache folder in the build folder (word
# searches keep decoded copies of the lists there) and, in the thread-sanitized build, our
# suppressions for the uninstrumented Qt libraries (a report left makes the program fail).
# The time limit only catches a program that hangs: it is far above what the slowest takes while
# ctest runs them all at once on a loaded machine, and a sanitized build runs several times
# slower still.
function(qv_test_environment test)
  set(environment "QT_QPA_PLATFORM=offscreen" "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")
  if(QV_SANITIZE STREQUAL "thread")
    list(APPEND environment
      "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/tsan-suppressions.txt:second_deadlock_stack=1")
  endif()
  set(timeout 1200)
  if(QV_SANITIZE)
    set(timeout 3600)
  endif()
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout})
endfunction()
