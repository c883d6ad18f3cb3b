#pragma once
// Riding the sled model without a participant: built-in levels built headless, input scripts,
// one ride (settle, respawn, fixed steps through the front end) with its trace and state hash,
// and the ride checks the designer data must pass.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/GameObject.h"
#include "race/sled/PlayerPhysics.h"
#include "race/sled/SledContent.h"

class Level;

namespace sledsim {

// Sets up the engine's folders once (content from contentDir, data and cache in a fresh
// temporary folder removed at exit) and builds built-in levels with their physics ground.
class Levels {
 public:
  explicit Levels(const std::filesystem::path& contentDir);
  ~Levels();
  // The built level, or null with the reason in `error`.
  Level* Build(const std::string& id, std::string& error);

 private:
  std::filesystem::path temp_;
};

// "time throttle brake leanX leanY" per line ('#' starts a comment); the line in force at t
// is the last one whose time is not after t. Throws std::runtime_error naming the bad line.
class InputScript {
 public:
  struct Key {
    double time = 0;
    bool throttle = false, brake = false;
    float leanX = 0, leanY = 0;
  };
  std::vector<Key> keys;
  static InputScript Parse(const std::string& text);
  // Full throttle, neutral lean, all the time.
  static InputScript Hold();
  PhysicsInput At(double time) const;
};

struct Row {
  int step = 0;
  double x = 0, y = 0, angle = 0, speed = 0;
  bool airborne = false, skiContact = false, bandContact = false, broken = false;
};

class Ride {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  // Settles the sled and puts its rear wheel on the ground at scene x.
  Ride(const SledTrack& track, const SledContent& content, const BikePartAttributes& attributes, bool rollCage,
       float startX);
  ~Ride();
  // The material under ski and band, the input, one fixed step.
  void Step(const PhysicsInput& input);
  Row row() const;
  std::uint64_t hash() const { return hash_; }
  PlayerPhysics& physics() { return *physics_; }
  Snowmobile& sled() { return *physics_->snowmobile; }
  const SledTrack& track() const { return track_; }
  int steps() const { return steps_; }
  // Scene units.
  VerletPhysics::Vector2d FramePosition() const;
  VerletPhysics::Vector2d FrameVelocity() const;
  VerletPhysics::Vector2d ShoulderPosition() const;
  bool AllFinite() const;

 private:
  void Hash();
  const SledTrack& track_;
  engine::Handle<engine::GameObject> object_;
  PlayerPhysics* physics_ = nullptr;
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
  int steps_ = 0;
};

// Runs every ride check, printing "PASS|FAIL name value range" per check; true when all pass.
bool RunChecks(Levels& levels, const SledContent& content, std::ostream& out);

}  // namespace sledsim
