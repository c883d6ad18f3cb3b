# cmake -DSRC_DIR=<src> [-DPENDING=<a.h,b.h>] [-DPENDING_STATE=<c.h,d.h>] -P CheckStaticHooks.cmake
# Fails when a static callback (a static std::function, or a static function pointer, also
# through an alias of either declared in the same file) is declared outside a services record's
# header: a lower layer reaches a higher one only through
# its services record (core/Services.h), which start-up fills and tests replace per test.
# A services record's header is named *Services.h and declares a ServicesRecord<...>.
# It also fails on mutable `static inline` data and on a static Set...(std::shared_ptr or
# std::unique_ptr) seam outside such a header: a run's state lives in an object a record holds
# (UserDataObjects, GarageObjects, ProgressionObjects), which a test replaces whole.
# PENDING names files (relative to SRC_DIR) whose hooks are being moved into their record;
# PENDING_STATE files whose static data and seams are, which are still checked for hooks.
cmake_minimum_required(VERSION 3.20)
if(NOT SRC_DIR)
  message(FATAL_ERROR "usage: cmake -DSRC_DIR=<src> [-DPENDING=<a,b>] [-DPENDING_STATE=<c,d>] -P CheckStaticHooks.cmake")
endif()
string(REPLACE "," ";" PENDING "${PENDING}")
string(REPLACE "," ";" PENDING_STATE "${PENDING_STATE}")

set(ws "[ \t]")
set(qualifiers "((inline|const|constexpr|thread_local)${ws}+)*")
# static [inline ...] std::function<   (also: inline static std::function<)
set(function_hook "(^|[^A-Za-z0-9_])(${qualifiers}static${ws}+${qualifiers}std::function${ws}*<)")
# static <return type> (*name)(   : a function pointer kept in static storage
set(pointer_hook "(^|[^A-Za-z0-9_])static${ws}+[^;(]*\\(${ws}*\\*${ws}*[A-Za-z_][A-Za-z0-9_]*${ws}*\\)${ws}*\\(")
# Aliases of a callback type: using Name = std::function<...> / = R (*)(...);
# typedef std::function<...> Name; / typedef R (*Name)(...);
set(id "[A-Za-z_][A-Za-z0-9_]*")
set(using_alias "(^|[^A-Za-z0-9_])using${ws}+(${id})${ws}*=${ws}*(std::function${ws}*<|[^;(]*\\(${ws}*\\*${ws}*\\)${ws}*\\()")
set(typedef_function "(^|[^A-Za-z0-9_])typedef${ws}+std::function${ws}*<.*>${ws}*(${id})${ws}*;")
set(typedef_pointer "(^|[^A-Za-z0-9_])typedef${ws}+[^;(]*\\(${ws}*\\*${ws}*(${id})${ws}*\\)${ws}*\\(")
# static inline <type> name ;|=|{  (no parenthesis before: not a function, not a pointer hook);
# the type's first word tells const and constexpr data apart.
set(inline_data "(^|[^A-Za-z0-9_])(static${ws}+inline|inline${ws}+static)${ws}+([^;=({]*)(;|=|\\{)")
set(constant_data "^(const|constexpr|consteval|constinit)([^A-Za-z0-9_]|$)")
# static ... SetName(std::shared_ptr<  /  (const std::unique_ptr<
set(setter_seam "(^|[^A-Za-z0-9_])static${ws}+[^;(]*[^A-Za-z0-9_]Set[A-Za-z0-9_]*${ws}*\\(${ws}*(const${ws}+)?std::(shared_ptr|unique_ptr)${ws}*<")

file(GLOB_RECURSE files RELATIVE ${SRC_DIR} ${SRC_DIR}/*.h ${SRC_DIR}/*.hpp ${SRC_DIR}/*.cpp ${SRC_DIR}/*.inl)
list(SORT files)
set(problems 0)
set(state_problems 0)
foreach(f IN LISTS files)
  if(f IN_LIST PENDING)
    continue()
  endif()
  if(f MATCHES "Services\\.h$")
    file(STRINGS ${SRC_DIR}/${f} record REGEX "ServicesRecord<")
    if(record)
      continue()
    endif()
  endif()
  # The file's own callback aliases; a static variable of one of them is a hook too (a static
  # function returning one is not: its name is followed by a parenthesis).
  set(aliases "")
  file(STRINGS ${SRC_DIR}/${f} alias_lines REGEX "(using|typedef)")
  foreach(line IN LISTS alias_lines)
    if(line MATCHES "^${ws}*//")
      continue()
    endif()
    if(line MATCHES "${using_alias}")
      list(APPEND aliases "${CMAKE_MATCH_2}")
    elseif(line MATCHES "${typedef_function}")
      list(APPEND aliases "${CMAKE_MATCH_2}")
    elseif(line MATCHES "${typedef_pointer}")
      list(APPEND aliases "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(alias_hook "")
  if(aliases)
    list(REMOVE_DUPLICATES aliases)
    list(JOIN aliases "|" names)
    set(alias_hook
        "(^|[^A-Za-z0-9_])static${ws}+${qualifiers}(${id}::)*(${names})${ws}+${id}${ws}*(;|=|\\{|\\[)")
  endif()
  file(STRINGS ${SRC_DIR}/${f} lines REGEX "static")
  foreach(line IN LISTS lines)
    if(line MATCHES "^${ws}*//")
      continue()
    endif()
    if(line MATCHES "${function_hook}" OR line MATCHES "${pointer_hook}" OR (alias_hook AND line MATCHES "${alias_hook}"))
      string(STRIP "${line}" text)
      message(NOTICE "${f}: a static callback outside a services record: ${text}")
      math(EXPR problems "${problems} + 1")
    elseif(NOT f IN_LIST PENDING_STATE)
      if(line MATCHES "${inline_data}")
        string(STRIP "${CMAKE_MATCH_3}" declared)
        if(NOT declared MATCHES "${constant_data}")
          string(STRIP "${line}" text)
          message(NOTICE "${f}: mutable static data outside a record: ${text}")
          math(EXPR state_problems "${state_problems} + 1")
        endif()
      elseif(line MATCHES "${setter_seam}")
        string(STRIP "${line}" text)
        message(NOTICE "${f}: a static setter seam outside a record: ${text}")
        math(EXPR state_problems "${state_problems} + 1")
      endif()
    endif()
  endforeach()
endforeach()

if(problems GREATER 0)
  message(NOTICE "${problems} static callback(s) outside the services records")
endif()
if(state_problems GREATER 0)
  message(NOTICE "${state_problems} static member(s) or seam(s) outside a record")
endif()
if(problems GREATER 0 OR state_problems GREATER 0)
  message(FATAL_ERROR "static hook check failed")
endif()
message(STATUS "No static callback, static data or setter seam outside the records")
