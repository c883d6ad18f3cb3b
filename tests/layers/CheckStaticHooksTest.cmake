# cmake -DCHECK=<CheckStaticHooks.cmake> -DTREE=<fixture src> -P CheckStaticHooksTest.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC_DIR=${TREE} -DPENDING=low/Pending.h -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check accepted a tree with static hooks:\n${all}")
endif()
foreach(expected
    "low/Hooks.h: a static callback outside a services record: static std::function<void()> onChanged;"
    "low/Hooks.h: a static callback outside a services record: static inline std::function<int()> countSource;"
    "low/Hooks.h: a static callback outside a services record: inline static std::function<bool()> flagSource;"
    "low/Hooks.h: a static callback outside a services record: static inline bool (*debugSwitch)() = nullptr;"
    "low/Clock.cpp: a static callback outside a services record: static std::function<float()> clock;"
    "low/FakeServices.h: a static callback outside a services record: static std::function<void()> notARecord;"
    "low/Aliased.h: a static callback outside a services record: static inline Sender sender;"
    "low/Aliased.h: a static callback outside a services record: static Notice notice;"
    "low/Aliased.h: a static callback outside a services record: inline static Probe probe = nullptr;"
    "low/Aliased.h: a static callback outside a services record: static constexpr Tick tick{};"
    "10 static callback(s) outside the services records")
  string(FIND "${all}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${expected}\" in:\n${all}")
  endif()
endforeach()
foreach(allowed "oldHook" "Run(" "MakeAction" "perObject" "allowedHere" "movingSoon" "MakeSender" "CurrentTick"
        "perUpload")
  string(FIND "${all}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "an allowed declaration was reported (${allowed}):\n${all}")
  endif()
endforeach()
