/*
 * Drives a snowmobile's physics step by step over a flat track or a built level and measures what
 * comes out. Levels points the engine at its folders and builds one level at a time, InputScript
 * gives the input held at a moment, and Ride owns one sled, which it moves by one input a step.
 * RunChecks joins them: it builds a level, wraps it in a track, rides it and reports each measured
 * number against a range. Build starts by resetting the engine, so RunChecks ends its rides on one
 * level before it builds the next.
 */
#include "SledSim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <random>
#include <sstream>
#include <stdexcept>

#include "core/Application.h"
#include "core/Engine.h"
#include "level/builder/Level.h"
#include "level/environments/Environments.h"
#include "level/environments/Props.h"
#include "level/manager/LevelManager.h"

namespace fs = std::filesystem;
using VerletPhysics::Vector2d;

namespace sledsim {

// ---------------------------------------------------------------- levels

Levels::Levels(const fs::path& contentDir) {
  std::random_device rd;
  // Two random numbers give 16 hex digits, which keeps runs at the same time out of each other's
  // folders. The engine's saved data and cache go in here, and the destructor removes them.
  temp_ = fs::temp_directory_path() / fmt::format("glimra-sledsim-{:08x}{:08x}", rd(), rd());
  fs::create_directories(temp_ / "data");
  fs::create_directories(temp_ / "cache");
  engine::Application::SetContentPath(contentDir.string());
  engine::Application::SetPersistentDataPath((temp_ / "data").string());
  engine::Application::SetTemporaryCachePath((temp_ / "cache").string());
  engine::Application::SetBackendUrl("");
  LevelEnvironments::RegisterAll();
  LevelProps::InstallSpawner();
}

Levels::~Levels() {
  // The error_code form does not throw when a file cannot be removed; an exception leaving a
  // destructor would end the program.
  std::error_code ec;
  fs::remove_all(temp_, ec);
}

// Returns null and fills error on failure; on success error keeps its old text. Results arrive
// through callbacks, so every stage steps the engine until its callback has set a local or the
// limit is reached. The stages depend on each other: level list, level data, environment, then the
// build itself.
Level* Levels::Build(const std::string& id, std::string& error) {
  engine::Engine::Reset();
  auto* manager = LevelManager::instance();
  engine::Handle<engine::Component> host(manager);
  bool metas = false;
  manager->LoadBundledLevelMetas(host).Then([&] { metas = true; });
  if (!engine::Engine::StepUntil([&] { return metas; }, 30)) {
    error = "the built-in level list did not load";
    return nullptr;
  }
  LevelDataRef data;
  bool failed = false;
  LevelManager::LoadLevelData(host, id).Then([&](const LevelDataRef& d) { data = d; }).Fail([&] { failed = true; });
  // The result is not looked at, because data stays null both after a failure and when the time
  // runs out.
  engine::Engine::StepUntil([&] { return data != nullptr || failed; }, 30);
  if (!data) {
    error = "no built-in level \"" + id + "\"";
    return nullptr;
  }
  Level* level = nullptr;
  bool loaded = false;
  LevelManager::LoadLevel(*data, nullptr).Then([&](Level* l) {
    level = l;
    loaded = true;
  });
  // Here too one test covers two cases: level is null when nothing loaded in time and when the
  // load handed over null.
  engine::Engine::StepUntil([&] { return loaded; }, 10);
  if (!level) {
    error = "no environment to build \"" + id + "\" in";
    return nullptr;
  }
  bool built = false;
  level->Build(*data, true, true).Then([&] { built = true; });
  if (!engine::Engine::StepUntil([&] { return built; }, 400)) {
    error = "\"" + id + "\" did not build";
    return nullptr;
  }
  return level;
}

// ---------------------------------------------------------------- input

InputScript InputScript::Parse(const std::string& text) {
  // Each line sets the input from its time on. "0 1 0 0 0" followed by "2.5 1 0 -1 0" holds the
  // throttle throughout and moves the lean to -1 at 2.5 seconds.
  InputScript s;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // The line is cut at the first #, so a comment may also follow the values.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream fields(line);
    Key k;
    int throttle = 0, brake = 0;
    // This read fails both on a blank line, which is skipped, and on text that is not a number,
    // which is an error; the search for a non-blank character tells them apart.
    if (!(fields >> k.time)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      throw std::runtime_error(fmt::format("input line {}: expected \"time throttle brake leanX leanY\"", n));
    }
    // Reading into rest succeeds only when there is a sixth field, which is refused. The isfinite
    // tests are needed because a NaN compares false with everything and would pass the range tests
    // on the leans and the order test on the time.
    std::string rest;
    if (!(fields >> throttle >> brake >> k.leanX >> k.leanY) || (fields >> rest) || !std::isfinite(k.time) ||
        !std::isfinite(k.leanX) || !std::isfinite(k.leanY) || (throttle != 0 && throttle != 1) ||
        (brake != 0 && brake != 1) || std::abs(k.leanX) > 1 || std::abs(k.leanY) > 1)
      throw std::runtime_error(
          fmt::format("input line {}: expected \"time throttle(0|1) brake(0|1) leanX leanY\" with leans in -1..1", n));
    // At stops at the first key later than the time asked for, so the keys must be in order. Equal
    // times are allowed, and the later line then wins.
    if (!s.keys.empty() && k.time < s.keys.back().time)
      throw std::runtime_error(fmt::format("input line {}: time goes back", n));
    k.throttle = throttle != 0;
    k.brake = brake != 0;
    s.keys.push_back(k);
  }
  return s;
}

// Full throttle, no brake and a neutral lean from time 0 on; the checks call At(0) on it for every
// step.
InputScript InputScript::Hold() {
  InputScript s;
  s.keys.push_back(Key{0, true, false, 0, 0});
  return s;
}

// The last key at or before the time holds, with no blending between keys. With keys at 0 and 2.5,
// a time of 2.4 gives the first and 2.5 the second. Before the first key, or without keys, the
// result is a default PhysicsInput.
PhysicsInput InputScript::At(double time) const {
  PhysicsInput in;
  const Key* key = nullptr;
  for (const Key& k : keys) {
    if (k.time > time) break;
    key = &k;
  }
  if (!key) return in;
  in.throttle = key->throttle;
  in.brake = key->brake;
  in.lean = {key->leanX, key->leanY};
  return in;
}

// ---------------------------------------------------------------- ride

Ride::Ride(const SledTrack& track, const SledContent& content, const BikePartAttributes& attributes, bool rollCage,
           float startX)
    : track_(track) {
  // The ride owns this object and destroys it in its destructor. Settings, materials and
  // attributes are in place before Init, and the sled is put on the track last, once it is
  // equipped.
  object_ = engine::GameObject::Create("Sled");
  physics_ = object_->AddComponent<PlayerPhysics>();
  physics_->playerPhysicsSettings = content.playerPhysicsSettings;
  physics_->trackMaterials = content.trackMaterials;
  physics_->originalSpeed = attributes.speed;
  physics_->originalAcceleration = attributes.acceleration;
  physics_->originalTraction = attributes.traction;
  physics_->originalWeight = attributes.weight;
  physics_->originalHandling = attributes.handling;
  physics_->Init(track, content.rig, false, rollCage);
  physics_->SetEquipment(attributes);
  // Placed by its rear wheel on the ground there, turned to the slope.
  float y = track.GroundAt(startX);
  // The slope is taken over the 2 units ahead, in radians: a rise of 1 gives atan(0.5), about 0.46
  // or 27 degrees.
  double angle = std::atan((track.GroundAt(startX + 2) - y) / 2.0);
  if (auto water = track.WaterSurfaceAt(startX)) {
    // Over water the sled starts level on the surface, or on the ground where that is higher; the
    // slope worked out above is that of the bed.
    y = std::max(y, *water);
    angle = 0;
  }
  physics_->SetSettings(false);
  physics_->Respawn(startX * SledTrack::meters2Verlet, y * SledTrack::meters2Verlet, angle);
}

Ride::~Ride() {
  if (object_) engine::Destroy(object_.Get());
}

// One step of fixed length: the material under the sled, then the input, then the motion. The hash
// comes last so that it takes in the state the step ends with.
void Ride::Step(const PhysicsInput& input) {
  physics_->UpdateMaterial();
  physics_->HandleInput(input);
  physics_->UpdatePhysics(kStep);
  ++steps_;
  Hash();
}

// FNV-1a over the bytes of the sled's state. hash_ carries on from step to step, so it stands for
// the whole ride up to now, and two rides that differ in one bit at any step will almost surely
// end with different values.
void Ride::Hash() {
  auto add = [this](double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Bytes are taken by shifting, low byte first, and not by their place in memory, so the byte
    // order of the machine does not matter.
    for (int i = 0; i < 8; ++i) {
      hash_ ^= (bits >> (8 * i)) & 0xffu;
      hash_ *= 0x100000001b3ull;
    }
  };
  for (const auto& body : sled().physicsObjects()) {
    for (const auto& p : body->particles) {
      add(p->position.x);
      add(p->position.y);
      // Verlet motion keeps a particle's velocity as the difference between its two positions, so
      // the old one is part of the state.
      add(p->oldPosition.x);
      add(p->oldPosition.y);
    }
    // A wheel's turning does not show in its particles' positions, so its angle is added on its
    // own.
    if (const auto* w = dynamic_cast<const VerletPhysics::Wheel*>(body.get())) add(w->angle);
  }
  add(physics_->gyro->angle);
}

Vector2d Ride::FramePosition() const {
  return physics_->snowmobile->frame->footrest->position * SledTrack::verlet2Meters;
}

// The footrest's move since its stored older position, divided by the length of a step: 0.25 m in
// a sixtieth of a second is 15 m/s.
Vector2d Ride::FrameVelocity() const {
  const auto& p = *physics_->snowmobile->frame->footrest;
  return (p.position - p.oldPositionLowFrequency) * (SledTrack::verlet2Meters / kStep);
}

Vector2d Ride::ShoulderPosition() const {
  return physics_->snowmobile->rider->shoulder->position * SledTrack::verlet2Meters;
}

// Looks at positions only. A NaN or an infinity in one particle is enough for false; the climbs
// stop on it and the crash check reports it.
bool Ride::AllFinite() const {
  for (const auto& body : physics_->snowmobile->physicsObjects())
    for (const auto& p : body->particles)
      if (!std::isfinite(p->position.x) || !std::isfinite(p->position.y)) return false;
  return true;
}

Row Ride::row() const {
  const Snowmobile& s = *physics_->snowmobile;
  Row r;
  r.step = steps_;
  const Vector2d p = FramePosition();
  r.x = p.x;
  r.y = p.y;
  r.angle = physics_->frameAngle();
  r.speed = FrameVelocity().length();
  r.airborne = s.isAirborne;
  // The collision objects may be null, which reads as no contact.
  r.skiContact = s.frontSkiCollision && s.frontSkiCollision->isInContact;
  r.bandContact = s.rearBandCollision && s.rearBandCollision->isInContact;
  r.broken = s.isBroken();
  return r;
}

// ---------------------------------------------------------------- checks

namespace {

const BikePartAttributes kWeakest{0, 0, 0, 0, 0};
const BikePartAttributes kStrongest{1, 1, 1, 1, 1};
const std::vector<std::string> kLevels = {"forest_first_tracks", "forest_loop",    "forest_ramp_park",
                                          "sweden_lakes",        "sweden_ice_run", "sweden_night_powder",
                                          "norway_drops",        "norway_fjord"};

// Brings an angle in degrees into -180..180. From 170 to -175 the plain difference is -345, which
// becomes a turn of 15.
double Wrap180(double a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

// Prints one line for each check and remembers whether any failed. Both bounds are part of the
// range, so a yes-or-no check uses 1..1 or 0..0. A NaN fails, as it compares false with both
// bounds.
struct Reporter {
  std::ostream& out;
  bool all = true;
  void operator()(const std::string& name, double value, double lo, double hi) {
    const bool ok = value >= lo && value <= hi;
    all = all && ok;
    out << (ok ? "PASS " : "FAIL ") << name << " " << fmt::format("{:.3f}", value) << " "
        << fmt::format("{}..{}", lo, hi) << "\n";
    // Flushed line by line, so the results so far are out even if a later ride crashes or hangs.
    out.flush();
  }
};

float StartOf(const Level& level) { return level.levelData->startLinePosition() - 4.0f; }
float FinishOf(const Level& level) { return level.levelData->finishLineWorldPosition(); }

// takeoffX is in metres and airTime in seconds. turn is the signed sum of the frame's turning in
// degrees, so two full flips give 720 and not 0.
struct Jump {
  double takeoffX = 0, airTime = 0, turn = 0;
  bool bandFirst = false;
};

// Rides with full throttle; lean(ride) gives the stick each step. Collects every airborne phase.
template <class LeanFn>
std::vector<Jump> Jumps(Ride& ride, double seconds, float endX, LeanFn lean, bool& broken) {
  // A jump is stored when it lands, so one still in the air when the time or the track ends is
  // left out. broken starts at false and, once set, stays set, while the ride goes on.
  std::vector<Jump> jumps;
  bool inAir = false;
  double lastAngle = ride.physics().frameAngle();
  Jump cur;
  broken = false;
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    PhysicsInput in;
    in.throttle = true;
    // lean is asked before the step, so it sees the position and inAir as the last step left them.
    in.lean = lean(ride, inAir);
    ride.Step(in);
    Snowmobile& s = ride.sled();
    broken = broken || s.isBroken();
    const double angle = ride.physics().frameAngle();
    const bool contact = s.airborneForTime == 0;
    // A flight counts only from its first step: one step in the air is below 1.5 and two are above
    // it. The half step leaves room for rounding.
    if (!contact && !inAir && s.airborneForTime <= Ride::kStep * 1.5) {
      inAir = true;
      cur = Jump{ride.FramePosition().x, 0, 0, false};
    }
    // Added before the landing is handled, so the turning of the landing step still belongs to the
    // jump.
    if (inAir) cur.turn += Wrap180(angle - lastAngle);
    if (inAir && contact) {
      inAir = false;
      cur.airTime = s.lastJumpTime;
      // The contact flags tell only the last pass: the band is down when its wheels are on or
      // just over the ground, and it lands first unless the ski alone touches.
      cur.bandFirst = s.isRearBandNearGround || !s.frontSkiCollision->isInContact;
      jumps.push_back(cur);
    }
    lastAngle = angle;
    if (ride.FramePosition().x > endX) break;
  }
  return jumps;
}

}  // namespace

// A failed check does not stop the others; the result is true only if every one passed. A level
// that cannot be built counts as a failure.
bool RunChecks(Levels& levels, const SledContent& content, std::ostream& out) {
  Reporter report{out};

  // Flat packed snow, full throttle, neutral lean.
  FlatSledTrack flat(3000, TrackMaterialProportions::AllPacked());
  for (const auto& [name, attrs, lo, hi] : {std::tuple{"flat_top_speed_min", kWeakest, 18.0, 24.0},
                                            std::tuple{"flat_top_speed_max", kStrongest, 30.0, 40.0}}) {
    Ride ride(flat, content, attrs, false, 20);
    double top = 0, worstAngle = 0;
    // One ride of 20 seconds gives both numbers: the worst pitch comes from the first 4 seconds,
    // the launch, and the top speed from after second 14, when the sled has had time to gather it.
    for (int i = 0; i < 20 * 60; ++i) {
      ride.Step(InputScript::Hold().At(0));
      if (i < 4 * 60) worstAngle = std::max(worstAngle, std::abs(Wrap180(ride.physics().frameAngle())));
      if (i > 14 * 60) top = std::max(top, ride.FrameVelocity().x);
    }
    report(name, top, lo, hi);
    report(std::string(name) + "_launch_pitch_deg", worstAngle, 0, 90);
  }

  std::string error;
  // The weakest sled climbs every sustained climb of every level at full throttle: stretches that
  // rise more than 3 degrees for at least 8 units and 1.5 units in all, ramps left out (they are
  // jumped, not climbed). It starts where the game would respawn it before the foot and rides up
  // from the speed it gathers there.
  for (const std::string& id : kLevels) {
    Level* level = levels.Build(id, error);
    if (!level) {
      out << "FAIL climb_" << id << " " << error << "\n";
      report.all = false;
      continue;
    }
    LevelSledTrack track(*level);
    const float from = StartOf(*level) + 25, to = FinishOf(*level);
    // tan(3 degrees) is about 0.052, so a half-unit step counts as rising when the ground gains
    // more than 0.026.
    const float step = 0.5f, minSlope = std::tan(3.0f * 3.14159265f / 180.0f);
    // foot and top are positions along the track, rise is a height, and steepest is a slope as
    // height over length, turned into degrees only for the message.
    struct Climb {
      float foot, top, rise, steepest;
    };
    std::vector<Climb> climbs;
    // A runStart of -1 means that no climb is open.
    float runStart = -1, steepest = 0;
    for (float x = from; x < to; x += step) {
      const float slope = (track.GroundAt(x + step) - track.GroundAt(x)) / step;
      const bool rising = slope > minSlope && track.MaterialAt(x).ramp < 128 && !track.WaterSurfaceAt(x);
      if (rising && runStart < 0) runStart = x, steepest = 0;
      if (rising) steepest = std::max(steepest, slope);
      if (!rising && runStart >= 0) {
        const float rise = track.GroundAt(x) - track.GroundAt(runStart);
        // Both limits must hold: at exactly 8 units long, a rise of 1.5 takes a mean slope of
        // 0.19, about 11 degrees, so a long gentle stretch can pass the slope test and still be
        // left out.
        if (x - runStart >= 8 && rise >= 1.5f) climbs.push_back({runStart, x, rise, steepest});
        runStart = -1;
      }
    }
    int passed = 0;
    for (const Climb& c : climbs) {
      // Where the game would respawn a sled behind the foot: a calm stretch of ground.
      float margin = 0;
      float startX = std::max(StartOf(*level), level->FindGoodRespawnPosition(c.foot - 8, margin));
      // A stopped sled sinks in water, and a ramp is jumped at speed, not crawled over from a
      // standstill: past any before the foot, the climb starts from the speed the sled gathers
      // beyond it.
      for (float x = startX; x < c.foot; x += step) {
        if (track.WaterSurfaceAt(x)) {
          startX = x + 3;
        } else if (track.MaterialAt(x).ramp >= 128) {
          // Clear of the drop behind the ramp's lip.
          startX = x + 5;
        }
      }
      // Every climb gets a new sled, so one that breaks or gets stuck does not spoil the next
      // climb.
      Ride ride(track, content, kWeakest, false, startX);
      bool over = false;
      double furthest = startX;
      // Up to a minute of riding. A sled that is broken or has lost its finite positions ends it
      // early, and the climb then counts as not passed.
      for (int i = 0; i < 60 * 60 && !over; ++i) {
        ride.Step(InputScript::Hold().At(0));
        if (ride.sled().isBroken() || !ride.AllFinite()) break;
        furthest = std::max(furthest, ride.FramePosition().x);
        over = ride.FramePosition().x > c.top + 1;
      }
      passed += over;
      if (!over)
        out << fmt::format(
            "  climb_{} from x {:.0f} to {:.0f} (rise {:.1f}, up to {:.1f} degrees) not passed: started at {:.0f}, got "
            "to {:.1f}{}\n",
            id, c.foot, c.top, c.rise, std::atan(c.steepest) * 180 / 3.14159265, startX, furthest,
            ride.sled().isBroken() ? ", broken" : "");
    }
    // The name carries the number of climbs and the value the number that failed, so a level
    // without climbs reports 0 of 0 and passes.
    report("climb_" + id + "_failed_climbs_of_" + std::to_string(climbs.size()),
           static_cast<double>(climbs.size() - passed), 0, 0);
  }

  // Ramps of forest_ramp_park.
  if (Level* level = levels.Build("forest_ramp_park", error)) {
    LevelSledTrack track(*level);
    const float startX = StartOf(*level);
    // One lap's length past the start line, so that the same ramp is not counted again on a later
    // lap.
    const float endX = level->levelData->startLinePosition() + level->levelData->trackData->lapLength();
    bool broken = false;
    std::vector<Jump> jumps;
    {
      // This ride has its own block, so its sled is destroyed before the leaning ride creates
      // another.
      Ride ride(track, content, kWeakest, false, startX);
      jumps = Jumps(
          ride, 90, endX,
          [](Ride&, bool) {
            return engine::Vector2{0, 0};
          },
          broken);
    }
    // Short hops are left out. biggest points into this vector later, so nothing may be added once
    // the search for it has begun.
    std::vector<Jump> big;
    for (const Jump& j : jumps)
      if (j.airTime > 0.5) big.push_back(j);
    report("ramps_jumps_over_half_second", static_cast<double>(big.size()), 1, 100);
    int bandFirst = 0;
    double worstTurn = 0;
    const Jump* biggest = nullptr;
    for (const Jump& j : big) {
      out << fmt::format("  jump from x {:.1f}: {:.2f} s in the air, turned {:.0f} degrees, {} first\n", j.takeoffX,
                         j.airTime, j.turn, j.bandFirst ? "band" : "ski");
      bandFirst += j.bandFirst;
      worstTurn = std::max(worstTurn, std::abs(j.turn));
      if (!biggest || j.airTime > biggest->airTime) biggest = &j;
    }
    // One kicker (x 322) slows the weakest sled to 8 m/s on its face and sends it 18 degrees
    // nose-down onto the flat behind: that landing is the ski's. Any other is a tuning fault.
    report("ramps_band_first_landings_missing", static_cast<double>(big.size() - bandFirst), 0, 1);
    // Reported before the leaning ride, because Jumps sets broken anew.
    report("ramps_broken", broken ? 1 : 0, 0, 0);
    report("ramps_neutral_turn_deg", worstTurn, 0, 90);
    // Without a jump there is nothing to lean off, and ramps_jumps_over_half_second has already
    // failed with 0.
    if (biggest) {
      const double takeoff = biggest->takeoffX;
      Ride ride(track, content, kWeakest, false, startX);
      // Up to the lean this ride has the same track, start and input as the first, so it should
      // reach the same takeoff. The stick goes back half a unit before it and is let go on
      // landing. The sled still touches the ground just before the lip, so contact counts as the
      // landing only beyond takeoff + 2. done keeps the lean from starting again.
      bool leaning = false, done = false;
      std::vector<Jump> leant = Jumps(
          ride, 90, static_cast<float>(takeoff + 60),
          [&](Ride& r, bool inAir) {
            if (!done && r.FramePosition().x > takeoff - 0.5) leaning = true;
            if (leaning && !inAir && r.sled().airborneForTime == 0 && r.FramePosition().x > takeoff + 2)
              done = true, leaning = false;
            return leaning ? engine::Vector2{-1, 0} : engine::Vector2{0, 0};
          },
          broken);
      // Only jumps that left the ground within 3 units of the first ride's takeoff count, in
      // either direction of turning. If there is none, turn stays 0 and the check fails.
      double turn = 0;
      for (const Jump& j : leant)
        if (std::abs(j.takeoffX - takeoff) < 3) turn = std::max(turn, std::abs(j.turn));
      report("ramps_lean_back_turn_deg", turn, 300, 100000);
    }
  } else {
    out << "FAIL ramps " << error << "\n";
    report.all = false;
  }

  // Nose first off the biggest drop of norway_drops, then the crash.
  if (Level* level = levels.Build("norway_drops", error)) {
    LevelSledTrack track(*level);
    float dropX = 0, drop = 0;
    for (float x = StartOf(*level); x < FinishOf(*level); x += 0.2f) {
      // The fall over the next 6 units. dropX keeps the upper end of the largest one, so the edge
      // itself lies somewhere between dropX and dropX + 6.
      const float d = track.GroundAt(x) - track.GroundAt(x + 6);
      if (d > drop) drop = d, dropX = x;
    }
    report("drop_height", drop, 12, 16);
    // From the run-up on top of the edge.
    Ride ride(track, content, kWeakest, false, dropX - 12);
    bool under = false;
    for (int i = 0; i < 200 * 60 && !under; ++i) {
      PhysicsInput in;
      in.throttle = true;
      const double x = ride.FramePosition().x;
      if (x > dropX - 8) in.lean = {1, 0};
      ride.Step(in);
      const Vector2d s = ride.ShoulderPosition();
      // Looked at only from 3 units before dropX on, so a break during the run-up does not end the
      // loop as a success at once.
      if (x > dropX - 3 && (s.y < track.GroundAt(static_cast<float>(s.x)) || ride.sled().isBroken())) under = true;
      if (x > dropX + 40) break;
    }
    report("drop_nose_first_shoulder_under_or_broken", under ? 1 : 0, 1, 1);
    // Called whether or not the sled broke by itself, so the part below starts from a crash in
    // both cases.
    ride.sled().Crash();
    // The rider comes off as the participant's ragdoll takes it.
    for (const auto& c : ride.sled().rider->deactivateOnCrash) c->isActive(false);
    double restAt = -1, slowest = 1e9;
    bool finite = true;
    for (int i = 0; i < 5 * 60; ++i) {
      ride.Step(PhysicsInput{});
      finite = finite && ride.AllFinite();
      const double speed = ride.FrameVelocity().length();
      slowest = std::min(slowest, speed);
      const bool resting = ride.sled().frameCollision->isActive() && speed < 0.5;
      // restAt is the start of the present unbroken rest. A sled that lies still from step 90 to
      // the end gives 1.5; any step that moves faster, or without the frame's collision active,
      // sets it back to -1 and the count starts over.
      if (resting && restAt < 0) restAt = i / 60.0;
      if (!resting) restAt = -1;
    }
    // 99 stands for not at rest at the end and lies outside the range.
    report("crash_rests_on_frame_within_s", restAt < 0 ? 99 : restAt, 0, 5);
    // Reported apart from the rest time, so that a failure shows whether the sled kept moving or
    // the frame's collision was not active.
    report("crash_slowest_speed", slowest, 0, 0.5);
    report("crash_all_finite", finite ? 1 : 0, 1, 1);
  } else {
    out << "FAIL drop " << error << "\n";
    report.all = false;
  }

  // Water of sweden_lakes.
  if (Level* level = levels.Build("sweden_lakes", error)) {
    LevelSledTrack track(*level);
    float bestStart = 0, bestEnd = 0;
    float runStart = -1;
    for (float x = StartOf(*level); x < FinishOf(*level); x += 0.2f) {
      const bool water = track.WaterSurfaceAt(x).has_value();
      if (water && runStart < 0) runStart = x;
      if (!water && runStart >= 0) {
        // Keeps the longest stretch of water, and the first of equal ones. Without any water both
        // ends stay 0, and the length check fails.
        if (x - runStart > bestEnd - bestStart) bestStart = runStart, bestEnd = x;
        runStart = -1;
      }
    }
    report("water_widest_length", bestEnd - bestStart, 1, 1000);
    {
      Ride ride(track, content, kStrongest, false, StartOf(*level));
      double entry = 0;
      bool crossed = false;
      for (int i = 0; i < 200 * 60; ++i) {
        ride.Step(InputScript::Hold().At(0));
        const double x = ride.FramePosition().x;
        if (ride.sled().isBroken()) break;
        // An entry of 0 means that the water is not reached yet, so only the first speed at or
        // past its near edge is kept. A sled that breaks earlier leaves 0 and fails the check.
        if (entry == 0 && x >= bestStart) entry = ride.FrameVelocity().x;
        if (x > bestEnd + 2) {
          crossed = true;
          break;
        }
      }
      report("water_entry_speed", entry, 15, 1000);
      report("water_crossed", crossed ? 1 : 0, 1, 1);
    }
    {
      const float mid = (bestStart + bestEnd) * 0.5f;
      const float surface = track.WaterSurfaceAt(mid).value_or(0);
      // Ride places a sled over water at the surface, so this one starts afloat in the middle of
      // the stretch, without speed.
      Ride ride(track, content, kWeakest, false, mid);
      double sink = 0;
      for (int i = 0; i < 3 * 60; ++i) {
        ride.Step(PhysicsInput{});
        // The deepest the shoulder gets below the surface. While it is above, the difference is
        // negative and sink stays 0, so a rider who never goes under fails the check.
        sink = std::max(sink, surface - ride.ShoulderPosition().y);
      }
      report("water_stopped_shoulder_sinks", sink, 0.3, 1000);
    }
  } else {
    out << "FAIL water " << error << "\n";
    report.all = false;
  }
  return report.all;
}

}  // namespace sledsim
