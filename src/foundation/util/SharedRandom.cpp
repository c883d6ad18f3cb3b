#include "foundation/util/SharedRandom.h"

#include <chrono>

namespace ZarnothUtils {

namespace {

SharedRandom::State Seeded(int32_t seed) {
  SharedRandom::State st;
  uint32_t x = static_cast<uint32_t>(seed);
  for (auto& word : st.s) {
    word = x;
    x = 1812433253u * (x ^ (x >> 30)) + 1u;
  }
  // xorshift must never hold an all-zero state.
  if (st.s[0] == 0 && st.s[1] == 0 && st.s[2] == 0 && st.s[3] == 0) st.s[0] = 1;
  return st;
}

}  // namespace

SharedRandom::State& SharedRandom::Current() {
  static State current =
      Seeded(static_cast<int32_t>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff));
  return current;
}

void SharedRandom::InitState(int32_t seed) { Current() = Seeded(seed); }

SharedRandom::State SharedRandom::state() { return Current(); }

void SharedRandom::SetState(const State& state) {
  Current() = state;
  auto& s = Current().s;
  if (s[0] == 0 && s[1] == 0 && s[2] == 0 && s[3] == 0) s[0] = 1;
}

uint32_t SharedRandom::NextUInt() {
  auto& s = Current().s;
  uint32_t t = s[0] ^ (s[0] << 11);
  s[0] = s[1];
  s[1] = s[2];
  s[2] = s[3];
  s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
  return s[3];
}

int32_t SharedRandom::Range(int32_t min, int32_t max) {
  uint32_t draw = NextUInt();
  if (min >= max) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

float SharedRandom::value() { return static_cast<float>(NextUInt() & 0x7fffffu) / 8388607.0f; }

float SharedRandom::Range(float min, float max) {
  float t = value();
  return min + (max - min) * t;
}

}  // namespace ZarnothUtils
