# cmake -DCHECK=<CheckJsonHeaders.cmake> -DTREE=<fixture src> -P CheckJsonHeadersTest.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC_DIR=${TREE} -DALLOWED=json/Machinery.h,low/Writer.h -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check accepted a tree with headers bringing in the whole JSON header:\n${all}")
endif()
foreach(expected
    "low/Direct.h: brings in the whole JSON header (through <nlohmann/json.hpp>)"
    "low/Through.h: brings in the whole JSON header (through json/Machinery.h)"
    "low/Deeper.h: brings in the whole JSON header (through low/Through.h)"
    "3 header(s) bring in the whole JSON header")
  string(FIND "${all}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${expected}\" in:\n${all}")
  endif()
endforeach()
foreach(allowed "Machinery.h: brings" "Writer.h" "Light.h" "Names.h" "Unit.cpp")
  string(FIND "${all}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "an allowed file was reported (${allowed}):\n${all}")
  endif()
endforeach()
