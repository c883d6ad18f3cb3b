# glimra_module(<name> [DEPS <targets>...])
# One static library per src/ folder: every .cpp below src/<name>/ is part of it.
# Targets are named glimra_<name>; includes are rooted at src/ ("engine/GameObject.h").
function(glimra_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A folder that so far has only headers still makes a library others can link.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/glimra_${name}_empty.cpp)
    file(WRITE ${stub} "")
    set(srcs ${stub})
  endif()
  add_library(glimra_${name} STATIC ${srcs})
  target_include_directories(glimra_${name} PUBLIC ${GLIMRA_SRC_DIR})
  target_link_libraries(glimra_${name} PUBLIC ${ARG_DEPS})
endfunction()

# glimra_test(<name> [DEPS <targets>...])
# One GoogleTest program per tests/ folder: every .cpp below the calling folder.
function(glimra_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${GLIMRA_SRC_DIR})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    GLIMRA_SOURCE_DATA_DIR="${GLIMRA_DATA_DIR}"
    GLIMRA_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    GLIMRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name})
endfunction()

# glimra_bench(<name> <source> [DEPS <targets>...])
function(glimra_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${source})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
