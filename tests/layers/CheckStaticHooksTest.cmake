# cmake -DCHECK=<CheckStaticHooks.cmake> -DTREE=<fixture src> -P CheckStaticHooksTest.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC_DIR=${TREE} -DPENDING=low/Pending.h
                        -DPENDING_STATE=low/PendingState.h -P ${CHECK}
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
    "low/PendingState.h: a static callback outside a services record: static std::function<void()> stillHook;"
    "11 static callback(s) outside the services records"
    "low/State.h: mutable static data outside a record: static inline bool isLoaded = false;"
    "low/State.h: mutable static data outside a record: inline static std::map<int, std::string> rows;"
    "low/State.h: mutable static data outside a record: static inline int count{};"
    "low/State.h: a static setter seam outside a record: static void SetBackend(std::shared_ptr<Backend> backend);"
    "low/State.h: a static setter seam outside a record: static void SetOwned(std::unique_ptr<Backend> backend);"
    "low/State.h: a static setter seam outside a record: static bool SetShared(const std::shared_ptr<const Backend>& backend);"
    "6 static member(s) or seam(s) outside a record")
  string(FIND "${all}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${expected}\" in:\n${all}")
  endif()
endforeach()
foreach(allowed "oldHook" "Run(" "MakeAction" "perObject" "allowedHere" "movingSoon" "MakeSender" "CurrentTick"
        "perUpload" "kLimit" "kName" "Twice" "wasHere" "SetName" "SetPerObject" "MakeBackend" "perObjectFlag"
        "allowedFlag" "stillStatic" "SetStillSeam")
  string(FIND "${all}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "an allowed declaration was reported (${allowed}):\n${all}")
  endif()
endforeach()
