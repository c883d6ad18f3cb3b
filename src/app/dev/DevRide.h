#pragma once
// The participant's developer harness (`--dev-level ID --dev-ride FILE|hold`): rides the built
// level with one local participant on the level's target tier, the shared generator seeded
// with a fixed value, driven by an input script or by full throttle. It ends with the finish
// ("finish-time ID S") or after 10 minutes of race time ("not-finished ID distance D").
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"

namespace DevRide {

// One line "time throttle brake leanX leanY" (race time in seconds; throttle and brake 0 or 1;
// leans -1..1); '#' starts a comment. The line in force at t is the last one not after t.
struct Key {
  double time = 0;
  bool throttle = false, brake = false;
  float leanX = 0, leanY = 0;
};
struct Script {
  std::vector<Key> keys;
  // Throws std::runtime_error naming the bad line.
  static Script Parse(const std::string& text);
  // Full throttle, no lean.
  static Script Hold();
  const Key* At(double time) const;
};

enum class State { Idle, Loading, Riding, Finished, NotFinished, Failed };

constexpr int kSeed = 20231;
constexpr float kMaxRaceSeconds = 600;

// `script` is "hold" or a file path. The ride begins once `startup` has settled (the catalogues
// it draws the sled from) and the level has been built. False when the script cannot be read.
bool Start(const std::string& levelId, const std::string& script, Tessolt::Promise<> startup);
State state();
bool IsDone();
// The result line once done, or the failure.
const std::string& resultLine();
// 0 for a finish, 1 otherwise.
int exitCode();

}  // namespace DevRide
