#pragma once
// Computer riders on a real sled front end without a participant: a stand-in participant, a
// level whose cached heights are a given profile, and the step a participant would take.
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "SledSim.h"
#include "core/GameObject.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"
#include "race/ai/PlayerAI.h"

namespace aitest {

inline const SledContent& Content() {
  static const SledContent content = SledContent::Load(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Player");
  return content;
}

struct Participant : AIPlayer {
  PlayerPhysics* physics = nullptr;
  bool crossed = false, ragdolling = false, loaded = true, started = true;
  explicit Participant(PlayerPhysics* p) : physics(p) {}
  PlayerPhysics* aiPhysics() const override { return physics; }
  bool hasCrossedFinishLine() const override { return crossed; }
  bool isRagdolling() const override { return ragdolling; }
  bool isGameCoreLoaded() const override { return loaded; }
  bool hasRaceStarted() const override { return started; }
};

// A level that is only its cached heights: h(x) in scene units every 0.1 over [0, length].
class FixtureLevel {
 public:
  FixtureLevel(float length, const std::function<float(float)>& height, bool withGate = false) {
    object_ = engine::GameObject::Create("FixtureLevel");
    level = object_->AddComponent<Level>();
    level->levelData = std::make_shared<LevelData>(nullptr);
    TrackData& t = *level->levelData->trackData;
    t.cachedHeightsStep = 0.1f;
    for (int i = 0; i * 0.1f <= length; ++i) t.cachedHeights.push_back(height(static_cast<float>(i) * 0.1f));
    if (withGate) level->startingLine = object_->AddComponent<StartingLine>();
  }
  ~FixtureLevel() {
    if (object_) engine::Destroy(object_.Get());
  }
  FixtureLevel(const FixtureLevel&) = delete;
  FixtureLevel& operator=(const FixtureLevel&) = delete;

  Level* level = nullptr;

 private:
  engine::Handle<engine::GameObject> object_;
};

// A straight ground through (x0, y0) rising `degrees`.
inline std::function<float(float)> Slope(float x0, float y0, double degrees) {
  const float k = static_cast<float>(std::tan(degrees * 3.14159265358979 / 180.0));
  return [=](float x) { return y0 + (x - x0) * k; };
}

// The participant's step with a computer rider: its input, applied as a rider's, then physics.
inline PhysicsInput Drive(PlayerAI& ai, sledsim::Ride& ride) {
  const PhysicsInput in = ai.HandleInput();
  ride.Step(in.WithLeanFromFlags());
  return in;
}

// The flags set, by name, in the record's order.
inline std::string Flags(const PhysicsInput& in) {
  std::string s;
  auto add = [&](bool on, const char* name) {
    if (!on) return;
    if (!s.empty()) s += ' ';
    s += name;
  };
  add(in.throttle, "throttle");
  add(in.brake, "brake");
  add(in.leanLeft, "leanLeft");
  add(in.leanRight, "leanRight");
  add(in.leanUp, "leanUp");
  add(in.leanDown, "leanDown");
  add(in.scrub, "scrub");
  add(in.rocket, "rocket");
  add(in.go, "go");
  add(in.whip, "whip");
  add(in.nitro, "nitro");
  if (in.lean.x != 0 || in.lean.y != 0) add(true, "lean");
  return s;
}

}  // namespace aitest
