#pragma once
// Developer timing aids. The stopwatch measures real time since it was made or reset; its report
// builds the elapsed text and the parameters and shows nothing (a developer build would print
// them). The debug variables keep their defaults and the debug print prints nothing.
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "foundation/promise/Promise.h"

namespace ZarnothUtils {

class DebugStopwatch {
 public:
  DebugStopwatch();
  void Reset();
  // "{0:F4} seconds" of real time since the start.
  std::string ElapsedText() const;
  template <class... Args>
  void Report(std::string_view /*message*/, Args&&... parameters) const {
    const std::vector<std::string> parts{ElapsedText(), fmt::format("{}", parameters)...};
    (void)parts;
  }

 private:
  double time_;
};

// A class whose fields may be tuned by the debug variables.
struct UseDebugVarsAttribute {};

class DebugVar {
 public:
  template <class T>
  static void Fetch(std::string_view /*name*/, T& /*variable*/) {}
  template <class E>
  static void FetchEnum(std::string_view /*name*/, E& /*variable*/) {}
  // Resolved on the next frame.
  static Tessolt::Promise<> Load();
};

class DebugPrint {
 public:
  template <class... Args>
  static void Print(std::string_view /*format*/, Args&&... /*arguments*/) {}
};

}  // namespace ZarnothUtils
