# Shared build settings and the helpers every folder uses.

add_library(vorna_options INTERFACE)
target_include_directories(vorna_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(vorna_options INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter>)
if(VORNA_SANITIZE)
  target_compile_options(vorna_options INTERFACE
      -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer -O1 -g1)
  target_link_options(vorna_options INTERFACE -fsanitize=address,undefined)
endif()

if(VORNA_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(vorna_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Every Qt target links the same Qt modules so that they can share one
# precompiled header.
add_library(vorna_qt INTERFACE)
target_link_libraries(vorna_qt INTERFACE
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Core5Compat)

add_library(vorna_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(vorna_pch PUBLIC vorna_options vorna_qt)
target_precompile_headers(vorna_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/vorna_pch.h)

# Test programs compile without optimisation: their own code is set-up and
# assertions, compiling it optimised and instrumented took most of the test
# build's time, and the libraries they exercise keep their own flags. They
# get precompiled headers of their own (tests/support), since one is only
# reused under the same optimisation level.
add_library(vorna_test_options INTERFACE)
if(VORNA_SANITIZE)
  target_compile_options(vorna_test_options INTERFACE -O0)
endif()
# Qt's targets compile position-independent code: every test does, so that
# one precompiled header serves the tests with Qt and those without.
target_compile_options(vorna_test_options INTERFACE -fPIC)
# GCC 12, optimising, warns of impossible sizes and bounds inside libstdc++'s
# own inlined string and vector copies ("g" + std::to_string(i), a vector's
# insert, a map keyed by vectors): false positives of that compiler, and the
# tests build their names and bytes that way throughout. The libraries keep
# these warnings.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vorna_test_options INTERFACE
      -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds -Wno-restrict)
endif()

# Unity builds: the groups of cmake/unity-groups.cmake are compiled as one
# source each, which spares the compiler parsing and instantiating the same
# headers and templates once per file (most of a sanitizer build's time).
include(${CMAKE_CURRENT_LIST_DIR}/unity-groups.cmake)
option(VORNA_UNITY "Compile the files of cmake/unity-groups.cmake together" ON)

function(vorna_unity_groups target)
  if(NOT VORNA_UNITY OR NOT DEFINED VORNA_UNITY_${target})
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(index 0)
  foreach(group IN LISTS VORNA_UNITY_${target})
    string(REPLACE ":" ";" files "${group}")
    set(present "")
    foreach(file IN LISTS files)
      set(path ${CMAKE_CURRENT_SOURCE_DIR}/${file})
      if(path IN_LIST sources OR file IN_LIST sources)
        list(APPEND present ${path})
      endif()
    endforeach()
    list(LENGTH present count)
    if(count GREATER 1)
      set_source_files_properties(${present} PROPERTIES UNITY_GROUP group${index})
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(index GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endif()
endfunction()

# vorna_library(<name> [QT] SOURCES ... [DEPS ...])
# A static library of one folder. QT turns on moc, uic and rcc and the shared
# precompiled header.
function(vorna_library name)
  cmake_parse_arguments(A "QT" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    # A folder whose sources are not written yet.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE vorna_options ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC vorna_options ${A_DEPS})
  if(A_QT)
    target_link_libraries(${name} PUBLIC vorna_qt)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON
        AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/forms)
    # A window's header includes its form's generated ui_*.h: the folders
    # above that include the header find it too.
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/include)
    target_precompile_headers(${name} REUSE_FROM vorna_pch)
  endif()
  vorna_unity_groups(${name})
endfunction()

# vorna_test(<name> [QT] SOURCES ... [DEPS ...] [SHARDS <n>])
# One test program. QT programs get the test main with an offscreen
# QApplication; the others a plain GoogleTest main. ctest runs the program as
# one test, or with SHARDS as n tests that each run every n-th test of it, so
# that a long program keeps more than one core busy.
function(vorna_test name)
  cmake_parse_arguments(A "QT" "SHARDS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE vorna_options vorna_test_support ${A_DEPS} vorna_test_options)
  # Temporary files of the tests (QTemporaryDir, temp_directory_path, the
  # reference scripts' requests) go under the build folder, not /tmp.
  set(scratch "${CMAKE_BINARY_DIR}/test-tmp")
  file(MAKE_DIRECTORY "${scratch}")
  set(env "TZ=UTC" "VORNA_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "TMPDIR=${scratch}")
  if(A_QT)
    target_link_libraries(${name} PRIVATE vorna_qt Qt6::Test vorna_qtest_main)
    # A test of a form includes its generated header as the window does.
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON
        AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/forms)
    target_precompile_headers(${name} REUSE_FROM vorna_test_pch)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  else()
    target_link_libraries(${name} PRIVATE vorna_gtest_main)
    target_precompile_headers(${name} REUSE_FROM vorna_gtest_pch)
  endif()
  vorna_unity_groups(${name})
  if(NOT A_SHARDS OR A_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    return()
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}_shard${shard} COMMAND ${name})
    set_tests_properties(${name}_shard${shard} PROPERTIES
        ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${shard}"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endforeach()
endfunction()

# vorna_test_folder(<folder> [QT] TESTS ... [SOURCES ...] [DEPS ...] [SHARDS <n>])
# The tests of one folder, every *_test.cpp of it (TESTS) linked into one
# program, <folder>_tests, with the helper SOURCES they share: one link and
# one program start instead of one per file. Every test file must therefore
# keep its helpers file-local and its test suite names its own.
#
# A Qt test file that chooses its application object (a line starting with
# VORNA_TEST_APPLICATION(Type) or VORNA_TEST_APPLICATION_FACTORY(function),
# support/TestApplication.h) cannot share a process with files that run under
# another one: the files with the same choice make a program of their own,
# <folder>_<choice>_tests.
function(vorna_test_folder folder)
  cmake_parse_arguments(A "QT" "SHARDS" "TESTS;SOURCES;DEPS" ${ARGN})
  set(choices "")
  set(plain "")
  foreach(src IN LISTS A_TESTS)
    set(choice "")
    if(A_QT)
      file(STRINGS ${src} lines REGEX "^VORNA_TEST_APPLICATION(_FACTORY)?\\(")
      if(lines)
        list(GET lines 0 line)
        string(REGEX REPLACE "^VORNA_TEST_APPLICATION(_FACTORY)?\\(([A-Za-z0-9_:]*::)?([A-Za-z0-9_]+)\\).*" "\\3"
               choice "${line}")
        string(TOLOWER "${choice}" choice)
      endif()
    endif()
    if(choice)
      list(APPEND choices ${choice})
      list(APPEND VORNA_CHOICE_${choice} ${src})
    else()
      list(APPEND plain ${src})
    endif()
  endforeach()
  set(qt)
  if(A_QT)
    set(qt QT)
  endif()
  if(plain)
    vorna_test(${folder}_tests ${qt} SOURCES ${plain} ${A_SOURCES} DEPS ${A_DEPS} SHARDS ${A_SHARDS})
  endif()
  list(REMOVE_DUPLICATES choices)
  foreach(choice IN LISTS choices)
    vorna_test(${folder}_${choice}_tests ${qt} SOURCES ${VORNA_CHOICE_${choice}} ${A_SOURCES} DEPS ${A_DEPS})
  endforeach()
endfunction()
