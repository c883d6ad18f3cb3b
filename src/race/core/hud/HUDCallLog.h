#pragma once
// The calls the HUD received, with their arguments, for tests and developer harnesses that read
// what a race showed. Off unless switched on; when on it keeps the last maxKept calls in a ring
// that reuses its slots (so recording after the first laps allocates nothing for calls without
// long texts), and counts per call name whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct HUDCall {
  std::string name;  // "HUDGame.SetTime", ...
  std::string text;
  std::array<float, 4> numbers{};
  int numberCount = 0;
  // "HUDGame.ShowMidScreenText \"GO\" 1 1.5"
  std::string ToString() const;
};

class HUDCallLog {
 public:
  static constexpr size_t maxKept = 1024;

  // Switches the log on (emptied) or off.
  static void Start();
  static void Stop();
  static bool isOn() { return on_; }

  static void Add(std::string_view name, std::initializer_list<float> numbers = {}, std::string_view text = {}) {
    if (on_) Record(name, numbers, text);
  }
  // The kept calls, oldest first.
  static std::vector<HUDCall> Calls();
  static int64_t Count(std::string_view name);
  static void Clear();

 private:
  static void Record(std::string_view name, std::initializer_list<float> numbers, std::string_view text);
  static inline bool on_ = false;
};
