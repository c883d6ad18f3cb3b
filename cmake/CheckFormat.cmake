# cmake -DROOT=<source root> -DCLANG_FORMAT=<program> -P CheckFormat.cmake
# Fails when a C++ file of the tree differs from the house style (.clang-format at the root),
# naming each place; `clang-format -i FILE` mends it.
set(files "")
foreach(dir src tests tools server bench fuzz)
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h)
  list(APPEND files ${found})
endforeach()
# Fixtures are the checks' own test data, kept as their cases need them.
list(FILTER files EXCLUDE REGEX "^tests/fixtures/")
list(SORT files)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files}
                WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "files drift from .clang-format (run clang-format -i on them):\n${err}${out}")
endif()
list(LENGTH files n)
message(STATUS "${n} files follow .clang-format")
