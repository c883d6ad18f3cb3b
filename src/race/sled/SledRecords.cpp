// Settings blending, the attribute map, the torque curve, the material blend, the rocket, the
// catalogue record and the readers of the sled's data assets.
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"
#include "physics/CaterpillarBand.h"
#include "race/RaceServices.h"
#include "race/sled/BikeMeta.h"
#include "race/sled/BikePartAttributes.h"
#include "race/sled/EngineTorqueFunction.h"
#include "race/sled/Rocket.h"
#include "race/sled/Snowmobile.h"
#include "race/sled/SnowmobilePhysicsRig.h"
#include "race/sled/SnowmobilePhysicsSettings.h"
#include "race/sled/SpeedBoostSettings.h"
#include "race/sled/TrackMaterials.h"

using Json = nlohmann::ordered_json;
using VerletPhysics::Vector2d;
using ZarnothUtils::FormatError;

namespace {

// The readers below report bad data through this one exit, which puts `what` (SledContent::Load
// passes the path) before the detail. It never returns, so callers go on without a fallback value.
[[noreturn]] void Fail(const char* what, const std::string& detail) {
  throw FormatError(fmt::format("{}: {}", what, detail));
}

// Integers pass as well as decimals. Infinite and NaN values are refused here, so the range checks
// further down compare finite numbers only.
double Number(const Json& j, const char* what, const std::string& name) {
  if (!j.is_number()) Fail(what, fmt::format("\"{}\" is not a number", name));
  const double v = j.get<double>();
  if (!std::isfinite(v)) Fail(what, fmt::format("\"{}\" is not finite", name));
  return v;
}

// The result refers into `o` and is valid only as long as the parsed document lives.
const Json& Member(const Json& o, const char* what, const char* name) {
  if (!o.is_object()) Fail(what, "not an object");
  auto it = o.find(name);
  if (it == o.end()) Fail(what, fmt::format("\"{}\" is missing", name));
  return *it;
}

Vector2d Point(const Json& j, const char* what, const std::string& name) {
  if (!j.is_array() || j.size() != 2) Fail(what, fmt::format("\"{}\" is not a point [x, y]", name));
  return {Number(j[0], what, name), Number(j[1], what, name)};
}

Vector2d PointMember(const Json& o, const char* what, const char* name) {
  return Point(Member(o, what, name), what, name);
}

std::vector<Vector2d> Points(const Json& o, const char* what, const char* name) {
  const Json& list = Member(o, what, name);
  if (!list.is_array()) Fail(what, fmt::format("\"{}\" is not a list of points", name));
  std::vector<Vector2d> out;
  for (const Json& p : list) out.push_back(Point(p, what, name));
  return out;
}

// Display data is optional, unlike the geometry: a missing entry, a non-boolean `show` or a colour
// without exactly four elements leaves the default in place instead of failing the load.
void ReadDisplay(const Json& o, SnowmobilePhysicsRig::Display& d) {
  if (auto it = o.find("show"); it != o.end() && it->is_boolean()) d.show = it->get<bool>();
  if (auto it = o.find("color"); it != o.end() && it->is_array() && it->size() == 4) {
    d.color = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
  }
}

// Mixes four poses in two passes: lean.y goes from seated (0) to standing (1) on either side, then
// lean.x from right (0) to left (1). With lean (0.25, 0) the result is the seated left point moved
// 75% of the way to the seated right one. Nothing is clamped, so a lean outside 0..1 extrapolates.
engine::Vector2 Blend(const Vector2d& sl, const Vector2d& stl, const Vector2d& sr, const Vector2d& str,
                      const Vector2d& lean) {
  const Vector2d L = sl + (stl - sl) * lean.y;
  const Vector2d R = sr + (str - sr) * lean.y;
  const Vector2d r = L + (R - L) * (1.0 - lean.x);
  return {static_cast<float>(r.x), static_cast<float>(r.y)};
}

}  // namespace

// --- settings -------------------------------------------------------------------------------

const std::array<SnowmobilePhysicsSettings::FieldInfo, SnowmobilePhysicsSettings::kFieldCount>&
SnowmobilePhysicsSettings::Fields() {
  // The settings macro expands to one row per setting: its name as text, a pointer to the member
  // and its group. Blending and reading both walk this table, so a setting added to the macro
  // reaches both without further code. It is built once, on first use.
  static const std::array<FieldInfo, kFieldCount> fields = {{
#define GLIMRA_SLED_INFO(name, value, group) {#name, &SnowmobilePhysicsSettings::name, SettingsGroup::group},
      GLIMRA_SLED_SETTINGS(GLIMRA_SLED_INFO)
#undef GLIMRA_SLED_INFO
  }};
  return fields;
}

SnowmobilePhysicsSettings SnowmobilePhysicsSettings::LerpPhysicsSettings(const SnowmobilePhysicsSettings& a,
                                                                         const SnowmobilePhysicsSettings& b, double t) {
  SnowmobilePhysicsSettings r;
  // `t` is not clamped: with 10 in `a` and 20 in `b`, 0.25 gives 12.5 and 1.2 gives 22, beyond the
  // stronger record.
  for (const FieldInfo& f : Fields()) r.*f.member = a.*f.member + (b.*f.member - a.*f.member) * t;
  return r;
}

SnowmobilePhysicsSettings SnowmobilePhysicsSettings::FromJson(const Json& object, const char* what) {
  if (!object.is_object()) Fail(what, "not an object");
  SnowmobilePhysicsSettings s;
  // The loop runs over the keys of the file, not over the settings: a setting the file leaves out
  // keeps its default, while a key that matches no setting stops the load, so a misspelt name
  // can't pass unnoticed.
  for (auto it = object.begin(); it != object.end(); ++it) {
    const FieldInfo* field = nullptr;
    for (const FieldInfo& f : Fields())
      if (it.key() == f.name) field = &f;
    if (!field) Fail(what, fmt::format("unknown setting \"{}\"", it.key()));
    s.*field->member = Number(it.value(), what, it.key());
  }
  return s;
}

// --- rig ------------------------------------------------------------------------------------

SnowmobilePhysicsRig::RiderPosePoints SnowmobilePhysicsRig::LerpedRiderPose(const Vector2d& lean) const {
  // The names are short for seated left, standing left, seated right and standing right, in the
  // order Blend takes its points. Swapping two of them would mirror the pose or exchange sitting
  // and standing.
  const RiderPose &sl = riderSeatedLeft, &stl = riderStandingLeft, &sr = riderSeatedRight, &str = riderStandingRight;
  return {Blend(sl.elbow, stl.elbow, sr.elbow, str.elbow, lean),
          Blend(sl.shoulder, stl.shoulder, sr.shoulder, str.shoulder, lean),
          Blend(sl.ass, stl.ass, sr.ass, str.ass, lean), Blend(sl.knee, stl.knee, sr.knee, str.knee, lean),
          Blend(sl.foot, stl.foot, sr.foot, str.foot, lean)};
}

SnowmobilePhysicsRig SnowmobilePhysicsRig::FromJson(const Json& o, const char* what) {
  SnowmobilePhysicsRig rig;
  const Json& f = Member(o, what, "frame");
  rig.frame.rearDamperAnchor = PointMember(f, what, "rearDamperAnchor");
  rig.frame.rearDamperDirection = PointMember(f, what, "rearDamperDirection");
  rig.frame.frontDamperDirection = PointMember(f, what, "frontDamperDirection");
  rig.frame.footrest = PointMember(f, what, "footrest");
  rig.frame.handleBar = PointMember(f, what, "handleBar");
  rig.frame.front = PointMember(f, what, "front");
  rig.frame.frontDamperHelper = PointMember(f, what, "frontDamperHelper");
  rig.frame.snowguard = PointMember(f, what, "snowguard");
  ReadDisplay(f, rig.frame);
  const Json& s = Member(o, what, "ski");
  rig.ski.leftEnd = PointMember(s, what, "leftEnd");
  rig.ski.attachment = PointMember(s, what, "attachment");
  rig.ski.bend = PointMember(s, what, "bend");
  rig.ski.rightEnd = PointMember(s, what, "rightEnd");
  rig.ski.support = PointMember(s, what, "support");
  ReadDisplay(s, rig.ski);
  const Json& b = Member(o, what, "band");
  rig.band.support = PointMember(b, what, "support");
  rig.band.centerPivot = PointMember(b, what, "centerPivot");
  rig.band.wheels = Points(b, what, "wheels");
  rig.band.wheelRadius = Number(Member(b, what, "wheelRadius"), what, "wheelRadius");
  // Geometry that is well formed but unusable is refused at load, before a band is built from it.
  if (rig.band.wheels.size() < 2) Fail(what, "the band needs at least two wheels");
  if (!(rig.band.wheelRadius > 0)) Fail(what, "\"wheelRadius\" must be positive");
  ReadDisplay(b, rig.band);
  // The four rider poses share one layout and need all five points each. Blend and the rider's
  // muscle lengths combine the same point across poses, so no pose may leave one out.
  auto pose = [&](const char* name, RiderPose& p) {
    const Json& j = Member(o, what, name);
    p.elbow = PointMember(j, what, "elbow");
    p.shoulder = PointMember(j, what, "shoulder");
    p.ass = PointMember(j, what, "ass");
    p.knee = PointMember(j, what, "knee");
    p.foot = PointMember(j, what, "foot");
    ReadDisplay(j, p);
  };
  pose("riderStandingLeft", rig.riderStandingLeft);
  pose("riderStandingRight", rig.riderStandingRight);
  pose("riderSeatedRight", rig.riderSeatedRight);
  pose("riderSeatedLeft", rig.riderSeatedLeft);
  const Json& c = Member(o, what, "rollCage");
  rig.rollCage.joints = Points(c, what, "joints");
  ReadDisplay(c, rig.rollCage);
  // This block is optional as a whole, and entries of `joints` that are not strings are passed
  // over without an error.
  if (auto it = o.find("tracksLine"); it != o.end() && it->is_object()) {
    if (auto j = it->find("joints"); j != it->end() && j->is_array())
      for (const Json& n : *j)
        if (n.is_string()) rig.tracksLine.joints.push_back(n.get<std::string>());
    ReadDisplay(*it, rig.tracksLine);
  }
  // The Snowmobile constructor divides by the x distance between these two points to get the
  // frame's slope. Equal x would divide by zero, and a reversed order would turn the computed up
  // direction over.
  if (!(rig.frame.front.x > rig.frame.rearDamperDirection.x))
    Fail(what, "the frame's front must lie ahead of rearDamperDirection");
  return rig;
}

// --- attributes ----------------------------------------------------------------------------

AttributeToPhysicsMap AttributeToPhysicsMap::FromJson(const Json& o, const char* what) {
  AttributeToPhysicsMap map;
  // Reads one physics quantity's weights for the five attributes. Errors about a single weight
  // name the row, not the attribute.
  auto row = [&](const char* name, InfluenceFromPartAttribute& w) {
    const Json& j = Member(o, what, name);
    w.speed = Number(Member(j, what, "speed"), what, name);
    w.acceleration = Number(Member(j, what, "acceleration"), what, name);
    w.traction = Number(Member(j, what, "traction"), what, name);
    w.weight = Number(Member(j, what, "weight"), what, name);
    w.handling = Number(Member(j, what, "handling"), what, name);
    // A sum of 1 makes the row a weighted average: five attributes of 0.6 give 0.6 again, whatever
    // the weights. The tolerance lets decimal fractions through that don't add up exactly in
    // binary. Single weights are not range checked.
    const double sum = w.speed + w.acceleration + w.traction + w.weight + w.handling;
    if (std::abs(sum - 1.0) > 1e-6) Fail(what, fmt::format("the weights of \"{}\" add up to {}, not 1", name, sum));
  };
  row("topSpeedInfluence", map.topSpeedInfluence);
  row("accelerationInfluence", map.accelerationInfluence);
  row("tractionInfluence", map.tractionInfluence);
  row("suspensionInfluence", map.suspensionInfluence);
  row("tiltingInfluence", map.tiltingInfluence);
  row("brakingInfluence", map.brakingInfluence);
  return map;
}

// --- engine ----------------------------------------------------------------------------------

EngineTorqueFunction::EngineTorqueFunction(VerletPhysics::SimpleCaterpillarBand* rearBand, double peakVel,
                                           double maxVel, double minT, double peakT, double maxVelT)
    : band(rearBand),
      peakVelocity(peakVel),
      maxVelocity(maxVel),
      minTorque(minT),
      peakTorque(peakT),
      maxVelTorque(maxVelT) {
  CalcSlopes();
}

// The slopes are derived from the velocities and torques, so they must be recalculated after any
// of those change. peakVelocity must not be 0 or equal to maxVelocity, since both divisions rely
// on that.
void EngineTorqueFunction::CalcSlopes() {
  ascendSlope = minTorque / peakVelocity;
  descendSlope = (maxVelTorque - peakTorque) / (maxVelocity - peakVelocity);
}

// `v` is positive in the driving direction. Rolling backwards gives the minimum torque rather than
// a value read off the curve, and the multiplier scales the result in every range, the flat end
// included.
double EngineTorqueFunction::GetTorque(double v) const {
  double t;
  if (v < 0) {
    t = minTorque;
  } else if (v <= peakVelocity) {
    t = minTorque + ascendSlope * v;
  } else if (v <= maxVelocity) {
    // Falls in a straight line to meet the flat end at maxVelocity. With a peak of 100 at velocity
    // 10 and 40 at velocity 20 the slope is -6, so velocity 15 gives 70.
    t = peakTorque + (v - peakVelocity) * descendSlope;
  } else {
    t = maxVelTorque;
  }
  return t * torqueMultiplier;
}

// Without a band the sled counts as standing still.
double EngineTorqueFunction::currentTracksAngularVelocity() const { return band ? band->angularVelocity() : 0.0; }

void EngineTorqueFunction::Tick(double) {
  if (!band) return;
  // The band turns with a negative angular velocity when it drives forward, so the sign is flipped
  // on the way into the curve and again on the way out. Off the throttle a 0 is still sent, which
  // replaces the torque of the step before.
  const double torque = throttling ? GetTorque(-band->angularVelocity()) : 0.0;
  band->SetThrottleAmount(-torque);
}

// --- materials --------------------------------------------------------------------------------

void TrackMaterials::GetMaterialBlend(const TrackMaterialProportions& proportions, TrackMaterialSettings& blend) const {
  // The sums below add to what is there, so a blend reused from the last step has to be emptied
  // first.
  blend.Clear();
  for (int i = 0; i < kMaterialCount; ++i) {
    const TrackMaterialSettings& m = physicsSettings[static_cast<size_t>(i)];
    // The index ties a proportion to its material, so both lists must keep the same order. The sum
    // is not divided by the total of the proportions: 0.5 of friction 2 and 0.5 of friction 4 give
    // 3, but proportions adding up to less than 1 would weaken every value.
    const double p = proportions[i];
    blend.friction += m.friction * p;
    blend.tracksRollDamp += m.tracksRollDamp * p;
    blend.density += m.density * p;
    blend.maxSinkDepth += m.maxSinkDepth * p;
    blend.surfaceTension += m.surfaceTension * p;
    blend.fluidDrag += m.fluidDrag * p;
  }
}

TrackMaterials TrackMaterials::FromJson(const Json& o, const char* what) {
  const Json& list = Member(o, what, "physicsSettings");
  // Materials are matched by position, not by name, so a list of another length is refused. Two
  // entries swapped in the file would load without an error.
  if (!list.is_array() || list.size() != kMaterialCount)
    Fail(what, "\"physicsSettings\" must list the five materials in order");
  TrackMaterials t;
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& e = list[i];
    TrackMaterialSettings& m = t.physicsSettings[i];
    if (auto it = e.find("name"); it != e.end() && it->is_string()) m.name = it->get<std::string>();
    m.friction = Number(Member(e, what, "friction"), what, "friction");
    m.tracksRollDamp = Number(Member(e, what, "tracksRollDamp"), what, "tracksRollDamp");
    m.density = Number(Member(e, what, "density"), what, "density");
    m.maxSinkDepth = Number(Member(e, what, "maxSinkDepth"), what, "maxSinkDepth");
    m.surfaceTension = Number(Member(e, what, "surfaceTension"), what, "surfaceTension");
    m.fluidDrag = Number(Member(e, what, "fluidDrag"), what, "fluidDrag");
  }
  return t;
}

// --- landing bonus curves ---------------------------------------------------------------------

SpeedBoostSettings SpeedBoostSettings::FromJson(const Json& o, const char* what) {
  // All three curves are required; a missing one fails in Member before its keys are read.
  auto curve = [&](const char* name) { return ZarnothUtils::ReadCurveKeys(Member(o, what, name), what, name); };

  SpeedBoostSettings s;
  s.speedBoostFactorAtImpact = curve("speedBoostFactorAtImpact");
  s.speedBoostFactorAtSpeed = curve("speedBoostFactorAtSpeed");
  s.speedBoostFactorAtContact = curve("speedBoostFactorAtContact");
  return s;
}

// --- rocket and catalogue ---------------------------------------------------------------------

void Rocket::Tick(double tpf) {
  // Time is added before it is compared. With powerDuration 0.5 and duration 2, the strong push
  // covers the ticks whose time is still below 0.5, the weaker one those up to and including 2,
  // and the tick that passes 2 ends the boost without a push.
  if (!isBoosting) return;
  beenBoostingForTime += tpf;
  if (beenBoostingForTime > duration) {
    isBoosting = false;
    return;
  }
  // Snowmobile::ApplyBoost uses the magnitude up and sets it back to 0, so the push is requested
  // anew on each tick, ahead of the sled's own step.
  if (snowmobile) snowmobile->SetBoostMagnitude(beenBoostingForTime < powerDuration ? powerStrength : strength);
}

// Only the tier of the id is passed on. Without a registered creator the result is empty, which
// callers must expect.
std::optional<Json> BikeMeta::GetBike() const {
  const auto& create = RaceServices::Get().createRandomBike;
  if (!create) return std::nullopt;
  return create(id.tier);
}
