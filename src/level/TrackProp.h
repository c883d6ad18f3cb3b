#pragma once
// Props placed on a track: the component every prop template carries, the registry that maps
// prop ids to templates, and the two decoration helpers that sit at the highest nearby track
// height.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Component.h"
#include "core/Routine.h"
#include "core/Transform.h"
#include "level/PropCollision.h"
#include "level/TrackPropData.h"

class LevelData;

class TrackProp : public engine::Component {
 public:
  int32_t ID = -1;
  bool isBoostZone = false;
  PropCollisionData _collisionData;  // the outline designed on the template
  std::shared_ptr<TrackPropData> propData;

  // The designed outline at the object's current world position.
  PropCollisionData collisionData() const;
  const PropCollisionData& runtimeCollisionData() const { return runtimeCollisionData_; }
  void SetRuntimeCollisionData(const PropCollisionData& data) { runtimeCollisionData_ = data; }
  void SetCollisionData(const PropCollisionData& data) { _collisionData = data; }
  void Initialize(const TrackPropData& data) { propData = std::make_shared<TrackPropData>(data); }
  void Initialize(int32_t id, level::Vec2 position, float rotation) {
    propData = std::make_shared<TrackPropData>(id, position, rotation);
  }
  std::shared_ptr<TrackPropData> GetPropData() const { return propData; }
  // The placed outline: the designed one turned by the placement's rotation.
  void BuildRuntimeCollisionData();
  // Copies the object's world (x, y) and its rotation about the view axis into the placement.
  void EditorDidChangePosition();
  // The surface point at a fraction of the designed outline's width; zero when there is none.
  level::Vec3 EditorGetNormalizedHeight(float normalizedPos) const;
  bool IsInsideSpeedBoostZone(level::Vec2 point) const;

 private:
  PropCollisionData runtimeCollisionData_;
};

struct TrackPropDef {
  std::string displayName;
  int32_t uniqueID = 0;
  std::string Template;  // resource path of the template object (it carries a TrackProp)
};

// The prop registry (a data asset).
class TrackPropList {
 public:
  std::vector<TrackPropDef> propList;

  // The registry's JSON form: {"propList": [{"displayName", "uniqueID", "Template", ...}]}; other
  // keys of an entry describe its template and are left to whoever builds it. Throws
  // std::runtime_error for a list it refuses (a missing field, a repeated id or name).
  static TrackPropList FromJson(const nlohmann::json& json);
  const TrackPropDef* FindByName(const std::string& displayName) const;

  TrackProp* InstantiateProp(int32_t id, engine::Transform* parent) const;
  // From the new object's own position and rotation.
  TrackProp* Spawn(int32_t id, engine::Transform* parent) const;
  // Moved to the placement's position and rotation.
  TrackProp* Spawn(const TrackPropData& propData, engine::Transform* parent) const;
  bool ValidatePropData(const TrackPropData& propData) const;
};

// Finds the highest track height over a span around a point, once the race's level is known.
class FetchHighestTrackPointInSpan : public engine::Component {
 public:
  engine::Transform* centerPosition = nullptr;
  float span = 0;
  int32_t samplePointCount = 0;
  std::shared_ptr<LevelData> level;
  float highestElevation = -3.4028235e38f;

  bool hasElevation() const { return highestElevation != -3.4028235e38f; }
  float GetHighestElevation() const { return highestElevation; }
  static std::vector<level::Vec3> GetSamplePositions(level::Vec3 center, float span, int32_t count);

 protected:
  void Start() override;

 private:
  engine::Routine Fetch();
};

class PlacePropAtTrackHeight : public engine::Component {
 public:
  float yOffset = 0;
  FetchHighestTrackPointInSpan* trackHeight = nullptr;
  bool initialized = false;

 protected:
  void Awake() override;
  void Update() override;
};
