/*
 * Spawns props from a registry, keeps their placement data in step with their transforms and
 * derives collision outlines from both. An id is looked up in the list, its template is
 * instantiated, and the new component receives a placement. The placed outline is a snapshot built
 * in a separate step, which the boost zone test then reads. Two helper components work as a pair:
 * one samples the track's height once a level is available, the other waits for that result and
 * moves its object there.
 */
#include "level/TrackProp.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "level/LevelData.h"
#include "level/LevelServices.h"

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
}  // namespace

PropCollisionData TrackProp::collisionData() const {
  PropCollisionData d = _collisionData;
  const engine::Vector3 p = transform().position();
  d.position = {p.x, p.y};
  return d;
}

// Rebuild after the prop moves or its placement rotation changes, because the stored outline
// doesn't follow by itself. Without a placement the angle is 0.
void TrackProp::BuildRuntimeCollisionData() {
  runtimeCollisionData_ = collisionData().Rotated(propData ? propData->rotation : 0.0f);
}

void TrackProp::EditorDidChangePosition() {
  if (!propData) propData = std::make_shared<TrackPropData>();
  const engine::Vector3 p = transform().position();
  propData->position = {p.x, p.y};
  float degrees = std::fmod(transform().eulerAngles().z, 360.0f);
  // fmod keeps the sign of its input, so -90 degrees stays -90 and is lifted to 270 here before it
  // becomes about 4.71 radians.
  if (degrees < 0) degrees += 360.0f;
  propData->rotation = degrees * kDegToRad;
}

level::Vec3 TrackProp::EditorGetNormalizedHeight(float normalizedPos) const {
  const PropCollisionData d = collisionData();
  // Clamping keeps the sample on the outline's width: 1.5 reads the same point as 1.
  const float u = std::clamp(normalizedPos, 0.0f, 1.0f);
  const float x = d.L() + u * (d.R() - d.L());
  float height = 0;
  if (d.EvaluateAt(x, height)) return {x, height, 0};
  return {};
}

bool TrackProp::IsInsideSpeedBoostZone(level::Vec2 point) const {
  return isBoostZone && runtimeCollisionData_.IsInisideBoundingBox(point);
}

TrackProp* TrackPropList::InstantiateProp(int32_t id, engine::Transform* parent) const {
  for (const TrackPropDef& def : propList) {
    if (def.uniqueID != id) continue;
    engine::Handle<engine::GameObject> copy = engine::Resources::Instantiate(def.Template, parent);
    TrackProp* prop = copy ? copy->GetComponent<TrackProp>() : nullptr;
    if (prop) return prop;
    engine::Log::Error("Failed to spawn prop " + def.Template + ", TrackProp script is missing");
    // Without this the unusable copy would stay in the scene under the parent.
    if (copy) engine::Destroy(copy);
  }
  engine::Log::Error("Failed to spawn prop " + std::to_string(id) + ", it doesn't exist");
  return nullptr;
}

TrackProp* TrackPropList::Spawn(int32_t id, engine::Transform* parent) const {
  TrackProp* prop = InstantiateProp(id, parent);
  if (!prop) return nullptr;
  const engine::Vector3 p = prop->transform().position();
  // The position and angle recorded are the world ones, with the angle turned from degrees into
  // radians.
  prop->Initialize(id, {p.x, p.y}, prop->transform().eulerAngles().z * kDegToRad);
  return prop;
}

TrackProp* TrackPropList::Spawn(const TrackPropData& propData, engine::Transform* parent) const {
  TrackProp* prop = InstantiateProp(propData.propID, parent);
  if (!prop) return nullptr;
  // The placement is applied relative to the parent, so the same data lands elsewhere under
  // another parent. Initialize then stores its own copy, and later edits to the caller's data
  // don't reach the prop.
  prop->transform().SetLocalPosition({propData.position.x, propData.position.y, 0});
  prop->transform().SetLocalEulerAngles({0, 0, propData.rotation * kRadToDeg});
  prop->Initialize(propData);
  return prop;
}

TrackPropList TrackPropList::FromJson(const nlohmann::json& json) {
  if (!json.is_object() || !json.contains("propList") || !json["propList"].is_array())
    throw std::runtime_error("a prop list is an object with the array \"propList\"");
  TrackPropList list;
  std::set<int32_t> ids;
  std::set<std::string> names;
  for (const nlohmann::json& entry : json["propList"]) {
    TrackPropDef def;
    try {
      def.displayName = entry.at("displayName").get<std::string>();
      def.uniqueID = entry.at("uniqueID").get<int32_t>();
      def.Template = entry.at("Template").get<std::string>();
    } catch (const nlohmann::json::exception& e) {
      // The JSON library's exceptions don't derive from std::runtime_error, so they are rethrown
      // as the one type the header promises.
      throw std::runtime_error(std::string("a prop entry: ") + e.what());
    }
    // insert reports false in second when the id is already in the set, which catches a duplicate
    // at its second entry.
    if (!ids.insert(def.uniqueID).second)
      throw std::runtime_error("prop id " + std::to_string(def.uniqueID) + " is used twice");
    if (!names.insert(def.displayName).second)
      throw std::runtime_error("prop name \"" + def.displayName + "\" is used twice");
    list.propList.push_back(std::move(def));
  }
  return list;
}

// The pointer refers into propList and stops being valid when the list reallocates or is
// destroyed.
const TrackPropDef* TrackPropList::FindByName(const std::string& displayName) const {
  for (const TrackPropDef& d : propList)
    if (d.displayName == displayName) return &d;
  return nullptr;
}

bool TrackPropList::ValidatePropData(const TrackPropData& propData) const {
  return std::any_of(propList.begin(), propList.end(),
                     [&](const TrackPropDef& d) { return d.uniqueID == propData.propID; });
}

std::vector<level::Vec3> FetchHighestTrackPointInSpan::GetSamplePositions(level::Vec3 center, float span,
                                                                          int32_t count) {
  std::vector<level::Vec3> out;
  // Spreads the samples over both ends of the span: centre x 0, span 10 and count 5 give a step of
  // 5 and x values -10, -5, 0, 5, 10. A count of 1 would divide by zero, hence the separate case.
  const float step = count > 1 ? 2.0f * span / static_cast<float>(count - 1) : 0.0f;
  for (int32_t i = 0; i < count; ++i)
    out.push_back({center.x - span + static_cast<float>(i) * step, center.y, center.z});
  return out;
}

void FetchHighestTrackPointInSpan::Start() { StartRoutine(Fetch()); }

engine::Routine FetchHighestTrackPointInSpan::Fetch() {
  while (!level) {
    if (const auto& currentLevelData = LevelServices::Get().currentLevelData) level = currentLevelData();
    // The wait follows the lookup, so a level found here is used one second later; a level
    // assigned beforehand skips the loop.
    co_await engine::WaitForSecondsRealtime{1.0f};
  }
  const level::Vec3 center = centerPosition ? centerPosition->position() : transform().position();
  // There is no suspension inside this loop, so other components see either the starting value or
  // the finished maximum. With no samples hasElevation() stays false.
  for (const level::Vec3& p : GetSamplePositions(center, span, samplePointCount)) {
    const float h = (level->trackData) ? level->trackData->GetElevation(p.x) : 0.0f;
    highestElevation = std::max(highestElevation, h);
  }
}

void PlacePropAtTrackHeight::Awake() { trackHeight = GetComponent<FetchHighestTrackPointInSpan>(); }

void PlacePropAtTrackHeight::Update() {
  // Polls each frame until the height is known, then places the object once; later moves by other
  // code are left alone.
  if (initialized || !trackHeight || !trackHeight->hasElevation()) return;
  engine::Vector3 p = transform().position();
  p.y = trackHeight->GetHighestElevation() + yOffset;
  transform().SetPosition(p);
  initialized = true;
}
