#pragma once
// The stand-in screens' record of what they were asked, for tests and harnesses: each opening and
// call in order ("LoginPopup.Open", "LoginPopup.Close"), logged as it comes.
#include <cstddef>
#include <string>
#include <vector>

class StandinPopupCalls {
 public:
  // The most kept; older ones are dropped first.
  static constexpr size_t maxKept = 256;
  static void Add(std::string call);
  static const std::vector<std::string>& All();
  static void Clear();
};
