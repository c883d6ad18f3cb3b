#include "core/Assert.h"

#include <cstdlib>
#include <string>

#include "core/Log.h"

namespace engine {

void InvariantFailed(std::string_view condition, std::string_view message, std::source_location where) {
  // The folder and the file name are enough to find the place, whatever the build's root.
  std::string file = where.file_name();
  if (const auto last = file.rfind('/'); last != std::string::npos && last > 0) {
    if (const auto before = file.rfind('/', last - 1); before != std::string::npos) file = file.substr(before + 1);
  }
  const std::string text = "Invariant failed: " + std::string(message) + " (" + std::string(condition) + ") at " +
                           file + ":" + std::to_string(where.line());
  Log::Error(text);
#ifndef NDEBUG
  std::abort();
#else
  throw InvariantError(text);
#endif
}

}  // namespace engine
