#pragma once
// The game's one shared pseudo-random generator (xorshift128). Code that needs a repeatable
// sequence seeds it, or saves its state and restores it afterwards so the shared sequence is
// not disturbed. Main thread only.

#include <array>
#include <cstdint>

namespace ZarnothUtils {

class SharedRandom {
 public:
  struct State {
    std::array<uint32_t, 4> s{};
    bool operator==(const State&) const = default;
  };

  static void InitState(int32_t seed);
  static State state();
  static void SetState(const State& state);

  // An integer in [min, max), max excluded; min when min >= max (one draw is still made).
  static int32_t Range(int32_t min, int32_t max);
  // A float in [min, max], both ends included.
  static float Range(float min, float max);
  // A float in [0, 1], both ends included.
  static float value();
  // The next raw 32-bit draw.
  static uint32_t NextUInt();

 private:
  static State& Current();
};

// Saves the shared state and restores it when it goes out of scope.
class SharedRandomScope {
 public:
  SharedRandomScope() : saved_(SharedRandom::state()) {}
  explicit SharedRandomScope(int32_t seed) : saved_(SharedRandom::state()) { SharedRandom::InitState(seed); }
  ~SharedRandomScope() { SharedRandom::SetState(saved_); }
  SharedRandomScope(const SharedRandomScope&) = delete;
  SharedRandomScope& operator=(const SharedRandomScope&) = delete;

 private:
  SharedRandom::State saved_;
};

}  // namespace ZarnothUtils
