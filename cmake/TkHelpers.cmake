# tk_test(<name> [SERIAL] LABEL <area> SOURCES <files...> LIBS <targets...>)
# One GoogleTest binary per folder, registered with CTest under its area label.
# SERIAL runs each of its tests alone: for tests of programs that lower their own
# priority, which other tests running beside them could starve past any bound.
function(tk_test name)
  cmake_parse_arguments(T "SERIAL" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # The folder the test's sources live in, so it finds its fixtures wherever it runs.
  target_compile_definitions(${name} PRIVATE TK_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # The top folder the test lives in (app, platform, ...): its binary joins that
  # folder's "tests_<folder>" target, so a build can make the tests of some
  # folders only; with TK_TEST_FOLDERS set, only those folders' tests are run.
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" top ${relative})
  set_property(GLOBAL APPEND PROPERTY TK_TESTS_${top} ${name})
  set_property(GLOBAL APPEND PROPERTY TK_TEST_TOP_FOLDERS ${top})
  if(TK_TEST_FOLDERS AND NOT top IN_LIST TK_TEST_FOLDERS)
    return()
  endif()
  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${T_LABEL}" TIMEOUT 120 RUN_SERIAL ${serial}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# One target per top folder that builds all its test binaries: tests_app, tests_platform...
function(tk_tests_by_folder)
  get_property(folders GLOBAL PROPERTY TK_TEST_TOP_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  foreach(top IN LISTS folders)
    get_property(targets GLOBAL PROPERTY TK_TESTS_${top})
    add_custom_target(tests_${top})
    add_dependencies(tests_${top} ${targets})
  endforeach()
endfunction()

# tk_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(tk_benchmark name)
  if(NOT TK_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
endfunction()

# tk_fuzz(<name> SOURCES <files...> LIBS <targets...>)
# Built only in the fuzz preset (clang, -fsanitize=fuzzer); CI runs each for a bounded time.
function(tk_fuzz name)
  if(NOT TK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_property(GLOBAL APPEND PROPERTY TK_FUZZ_TARGETS ${name})
endfunction()

# Every fuzz target is collected under one target, so the fuzz script builds only those.
function(tk_fuzz_all)
  add_custom_target(fuzz_all)
  if(TK_FUZZ)
    get_property(targets GLOBAL PROPERTY TK_FUZZ_TARGETS)
    if(targets)
      add_dependencies(fuzz_all ${targets})
    endif()
  endif()
endfunction()
