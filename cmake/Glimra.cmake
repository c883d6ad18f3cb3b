# glimra_module(<name> [DEPS <targets>...] [EXCLUDE <regex>])
# One static library per src/ folder: every .cpp below src/<name>/ is part of it, except those
# whose path matches EXCLUDE (a part the folder builds as a library of its own).
# Targets are named glimra_<name>; includes are rooted at src/ ("core/GameObject.h").
function(glimra_module name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT srcs)
    # A folder that so far has only headers still makes a library others can link.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/glimra_${name}_empty.cpp)
    file(WRITE ${stub} "")
    set(srcs ${stub})
  endif()
  # Links go down the layer order only (GLIMRA_MODULES, bottom up).
  set(targets ${GLIMRA_MODULES})
  list(FIND targets ${name} own)
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^glimra_(.+)$")
      list(FIND targets ${CMAKE_MATCH_1} other)
      if(NOT own EQUAL -1 AND NOT other EQUAL -1 AND NOT other LESS own)
        message(FATAL_ERROR "glimra_${name} may not link ${dep}: ${CMAKE_MATCH_1} is not below ${name} in GLIMRA_MODULES")
      endif()
    endif()
  endforeach()
  add_library(glimra_${name} STATIC ${srcs})
  target_include_directories(glimra_${name} PUBLIC ${GLIMRA_SRC_DIR})
  target_link_libraries(glimra_${name} PUBLIC ${ARG_DEPS})
endfunction()

# The test programs share one precompiled header of GoogleTest and the JSON reader, built once by
# glimra_test_pch with the same definitions and flags as the programs (else GCC refuses it, and
# -Winvalid-pch says so). With it GCC 12 takes std::string(literal) + literal for an -Warray-bounds
# fault; join the literals instead.
function(glimra_test_settings target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${GLIMRA_SRC_DIR})
  target_compile_definitions(${target} PRIVATE
    GLIMRA_SOURCE_DATA_DIR="${GLIMRA_DATA_DIR}"
    GLIMRA_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    GLIMRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Some programs get -pthread from their libraries (it defines _REENTRANT, which the system
  # headers read): all of them and the header take it, so the header fits every program.
  target_compile_options(${target} PRIVATE -Winvalid-pch -pthread)
  # ccache reuses results of compiles with a precompiled header only with this sloppiness.
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endfunction()

function(glimra_test_pch)
  if(TARGET glimra_test_pch)
    return()
  endif()
  set(stub ${CMAKE_BINARY_DIR}/glimra_test_pch.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "")
  endif()
  add_library(glimra_test_pch OBJECT ${stub})
  target_link_libraries(glimra_test_pch PRIVATE GTest::gtest nlohmann_json::nlohmann_json)
  glimra_test_settings(glimra_test_pch)
  target_precompile_headers(glimra_test_pch PRIVATE <gtest/gtest.h> <nlohmann/json.hpp>)
endfunction()

# glimra_test(<name> [DEPS <targets>...])
# One GoogleTest program per tests/ folder: every .cpp below the calling folder. Case names of
# parameterised tests come from their name generators, not from the printed parameter.
function(glimra_test name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT srcs)
    return()
  endif()
  glimra_test_pch()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} nlohmann_json::nlohmann_json GTest::gtest GTest::gmock
                        GTest::gtest_main)
  glimra_test_settings(test_${name})
  target_precompile_headers(test_${name} REUSE_FROM glimra_test_pch)
  if(GLIMRA_TEST_ISOLATED)
    set_property(TARGET test_${name} PROPERTY CROSSCOMPILING_EMULATOR ${GLIMRA_TEST_ISOLATED})
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS ${name})
endfunction()

# glimra_bench(<name> <source> [DEPS <targets>...])
function(glimra_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${source})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  # The benchmarks' shared harnesses (HeadlessGame.h).
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
endfunction()
