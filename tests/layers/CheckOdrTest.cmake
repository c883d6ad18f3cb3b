# cmake -DCHECK=<CheckOdr.sh> -DROOT=<source root> -DLISTS=<fixture lists> -DWORK=<dir> -P CheckOdrTest.cmake
# The clashing fixture fails with both places of the class and both objects of the function; the
# clean one passes; two copies of one source clash; an object without debug information is refused.
execute_process(COMMAND bash ${CHECK} ${ROOT} ${WORK} ${LISTS}/clash.objects
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check accepted two classes of one name:\n${all}")
endif()
foreach(expected
    "class OdrTrackTrigger is defined in more than one place"
    "tests/fixtures/odr/TriggerA.h:4"
    "tests/fixtures/odr/TriggerB.h:3"
    "symbol OdrTwice() is defined in more than one place"
    "ClashA.cpp.o"
    "ClashB.cpp.o"
    "programs: clash")
  string(FIND "${all}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${expected}\" in:\n${all}")
  endif()
endforeach()
foreach(allowed "OdrLeanOf" "OdrBrakingOf")
  string(FIND "${all}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "a name defined once was reported (${allowed}):\n${all}")
  endif()
endforeach()

execute_process(COMMAND bash ${CHECK} ${ROOT} ${WORK} ${LISTS}/clean.objects
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the check refused one shared class and each unit's own classes:\n${out}${err}")
endif()

foreach(case "copies|OdrCleanA(OdrShared const&) is defined in more than one place"
             "nodebug|has no debug information")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 list)
  list(GET parts 1 expected)
  execute_process(COMMAND bash ${CHECK} ${ROOT} ${WORK}-${list} ${LISTS}/${list}.objects
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${out}${err}" "${expected}" at)
  if(rc EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "${list}: expected a failure saying \"${expected}\", got ${rc}:\n${out}${err}")
  endif()
endforeach()
