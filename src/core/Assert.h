#pragma once
// Invariants of the program's own code. A broken invariant is a bug, never bad input: it is
// logged as an error with its place; debug builds then abort (so a debugger or a core dump shows
// the state), release builds throw `InvariantError`, which the frame's callback guard logs
// before the frame goes on. Data from outside (files, the network, tables) never reaches this:
// the readers raise their own format and request errors for it.
#include <source_location>
#include <stdexcept>
#include <string_view>

namespace engine {

class InvariantError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

[[noreturn]] void InvariantFailed(std::string_view condition, std::string_view message,
                                  std::source_location where = std::source_location::current());

}  // namespace engine

#define GLIMRA_ASSERT(condition, message)                                                                \
  do {                                                                                                   \
    if (!(condition)) ::engine::InvariantFailed(#condition, (message), std::source_location::current()); \
  } while (false)
