# cmake -DCHECK=<CheckLayers.cmake> -DTREE=<fixture src> -P CheckLayersTest.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC_DIR=${TREE} -DMODULES=low,high -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check accepted a tree with upward includes:\n${all}")
endif()
foreach(expected
    "low/Low.h includes \"high/High.h\": high is above low"
    "low/Low.h includes \"high/Angled.h\": high is above low"
    "low/Stray.cpp includes \"extra/Extra.h\": src/extra is not a layer"
    "3 include(s) against the layer order")
  string(FIND "${all}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${expected}\" in:\n${all}")
  endif()
endforeach()
foreach(allowed "includes \"low/" "Local.h" "<vector>")
  string(FIND "${all}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "an allowed include was reported (${allowed}):\n${all}")
  endif()
endforeach()

# Two folders of one layer kept apart: only the include from the first into the second counts.
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC_DIR=${TREE} -DMODULES=low,high -DAPART=low/part:low/core -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
foreach(expected
    "low/part/Part.h includes \"low/core/Core.h\": low/part includes nothing of low/core"
    "4 include(s) against the layer order")
  string(FIND "${all}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${expected}\" in:\n${all}")
  endif()
endforeach()
foreach(allowed "includes \"low/Other.h\"" "includes \"low/part/")
  string(FIND "${all}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "an allowed include was reported (${allowed}):\n${all}")
  endif()
endforeach()
# A pair naming no folder is refused rather than passing unchecked.
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC_DIR=${TREE} -DMODULES=low,high -DAPART=low/nowhere:low/core -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT "${out}${err}" MATCHES "no folder")
  message(FATAL_ERROR "a pair naming no folder was accepted:\n${out}${err}")
endif()

# A folder kept apart inside its own layer's folder (app:app/dev): the layer's other files may not
# include it, its own files may include each other.
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC_DIR=${TREE} -DMODULES=low,high -DAPART=low:low/part -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
foreach(expected
    "low/core/Core.h includes \"low/part/Part.h\": low includes nothing of low/part"
    "low/UsesPart.cpp includes \"low/part/Part.h\": low includes nothing of low/part"
    "5 include(s) against the layer order")
  string(FIND "${all}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${expected}\" in:\n${all}")
  endif()
endforeach()
string(FIND "${all}" "low/part/Sibling.h includes" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "a file of the kept-apart folder was checked:\n${all}")
endif()

# A folder kept apart from the layer folder it lies in (ads/consent:ads): its files may include
# each other and nothing else of that layer.
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC_DIR=${TREE} -DMODULES=low,high -DAPART=low/part:low -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
foreach(expected
    "low/part/Part.h includes \"low/Other.h\": low/part includes nothing of low"
    "low/part/Part.h includes \"low/core/Core.h\": low/part includes nothing of low"
    "5 include(s) against the layer order")
  string(FIND "${all}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${expected}\" in:\n${all}")
  endif()
endforeach()
string(FIND "${all}" "includes \"low/part/" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "an include within the kept-apart folder was reported:\n${all}")
endif()
