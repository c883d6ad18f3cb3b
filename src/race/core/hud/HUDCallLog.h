#pragma once
// The calls the HUD received, with their arguments, for tests and developer harnesses that read
// what a race showed. Off unless switched on; when on it keeps the last maxKept calls in a ring
// that reuses its slots (so recording after the first laps allocates nothing for calls without
// long texts), and counts per call name whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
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

// The log's switch and ring of kept calls (the RaceObjects record's).
struct HUDCallRecord {
  bool on = false;
  std::vector<HUDCall> slots;
  size_t next = 0;
  size_t size = 0;
  std::map<std::string, int64_t, std::less<>> counts;
};

class HUDCallLog {
 public:
  static constexpr size_t maxKept = 1024;

  // Switches the log on (emptied) or off.
  static void Start();
  static void Stop();
  static bool isOn();

  static void Add(std::string_view name, std::initializer_list<float> numbers = {}, std::string_view text = {}) {
    if (isOn()) Record(name, numbers, text);
  }
  // The kept calls, oldest first.
  static std::vector<HUDCall> Calls();
  static int64_t Count(std::string_view name);
  static void Clear();

 private:
  static void Record(std::string_view name, std::initializer_list<float> numbers, std::string_view text);
};
