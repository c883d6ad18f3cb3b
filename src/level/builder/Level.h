#pragma once
// The built level: the component on an environment's root that builds a level's data into the
// scene over six frames (caches, lighting ramp, collision height map, lines, background layers,
// track tiles with colliders, water, props) and then answers the race's ground queries and keeps
// the snow trace.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Routine.h"
#include "engine/physics2d/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "foundation/promise/Promise.h"
#include "level/HeightMap.h"
#include "level/LevelData.h"
#include "level/PropCollision.h"
#include "level/TrackProp.h"
#include "level/builder/LevelTrack.h"

class LevelEffects;
class FinishLineFxHandler;
class WeatherParticles;
class LevelTrackMarking;
class StartingLine;
class LapLine;
class RaceCameraBase;
class Batcher;

class Level : public engine::Component {
 public:
  struct TileSequence {
    std::string name = "<No name>";
    float weight = 1.0f;
    std::vector<LevelTile*> tiles;
  };
  struct Layer {
    bool enabled = true;
    std::string name = "<No name>";
    std::vector<TileSequence> sequences;
    std::vector<LevelTile*> tiles;  // placed by the last build
  };
  enum class TraceChannel { ski = 0, band = 1, crash = 2, blood = 3 };

  static constexpr float vertexSpacing = 0.2f;
  static constexpr float colliderStep = 0.4f;
  static constexpr int traceRows = 5;

  // Template fields.
  engine::MaterialRef trackBlend;
  engine::MaterialRef waterBlend;
  engine::MaterialRef waterAlpha;
  std::vector<engine::GameObject*> trackInstances;  // track and marking tiles of the last build
  std::vector<LevelTrackMarking*> trackMarkers;     // the marking tiles among them
  LevelTrack* trackTile = nullptr;
  FinishLineFxHandler* finishLineFX = nullptr;
  std::vector<Layer> layers;
  LevelEffects* effects = nullptr;
  engine::TextureRef environmentMap;
  float baseLine = 0.0f;
  bool alwaysSnapToBaseline = false;
  StartingLine* startingLine = nullptr;
  LapLine* lapLine = nullptr;
  LapLine* finishLine = nullptr;
  RaceCameraBase* raceCamera = nullptr;
  WeatherParticles* weatherParticles = nullptr;
  std::vector<LapLine*> lapLines;

  engine::TextureRef rampTexture;
  std::shared_ptr<LevelData> levelData;
  HeightMap heightMap;
  std::vector<float> trackSlope;
  bool isBuilding = false;
  bool isBatched = false;
  // The prop definitions the level's placements are spawned from, handed over with the commons.
  std::shared_ptr<const TrackPropList> propList;
  std::vector<engine::Handle<TrackProp>> levelProps;  // spawned by the last build
  TrackPropHeightData propHeightData;

  // The developer switches of the build's parts are LevelState's.

  // The track detail setting and the prop spawner are LevelServices entries.

  // Building.
  Tessolt::Promise<> Build(const LevelData& newLevelData, bool buildPhysics, bool includeExtents);
  void Batch();
  bool isEnabled() const { return m_isEnabled; }
  void SetEnabled(bool value);
  void UpdateEnabled();
  void LateFixedTick(float deltaTime);
  Batcher* batcher() const;
  void SpawnLevelCommons(engine::GameObject* commonsTemplateInstance,
                         std::shared_ptr<const TrackPropList> levelPropList = nullptr);

  // Queries.
  float GetElevation(float x) const;
  float GetCachedElevation(float x) const;
  float GetShadowElevation(float x, float& alpha) const;
  level::Vec2 GetNormal(float x) const;
  static level::Vec2 GetNormalFormSlopeVector(level::Vec2 v);
  TrackMaterialProportions GetTrackMaterialProportions(float x) const;
  float GetSlope(float x) const;
  bool CheckBoostZone(level::Vec2 point) const;
  float GetNextLapLinePositionX(int completedLaps) const { return levelData->GetNextLapLinePositionX(completedLaps); }
  float GetPreviousLapLinePositionX(int completedLaps) const {
    return levelData->GetPreviousLapLinePositionX(completedLaps);
  }
  float GetLapStartHeight(int lap) const;
  float FindGoodRespawnPosition(float x, float& safetyMargin) const;
  static float SnapToGridPositionX(float x);
  engine::BoxCollider* endgateCollider() const;

  // Snow trace.
  int32_t traceResolution = 2048;
  engine::TextureRef traceTexture;
  std::array<bool, 4> isTraceTextureDirty{};
  std::vector<float> touchedTracePixels;  // [column][row][channel]
  void TouchTrace(float x, int playerIndex, float amount, TraceChannel channel);
  void AppendTrace(float x, int playerIndex, float amount, TraceChannel channel);
  void ApplyTrace();
  void ResetTrace();
  void ResetTraceToCurrentPosition(float x, int playerIndex);
  float TraceValue(int column, int row, TraceChannel channel) const;

  // Build steps, public for tests and tools.
  engine::Routine BuildRoutine(bool buildPhysics);
  engine::TextureRef BakeRampTexture();
  void UpdateHeightMap(TrackData& track);
  float BaseOffset() const;
  void BuildLines();
  void BuildLayers(const LevelData& data, float baseOffset);
  // Raises the bottoms of the background bands (bendable meshes behind the track) to just
  // below the lowest line any camera within the race camera's reach sees over the track's
  // far edge: what lies under it is hidden by the track, so the picture stays the same and
  // those pixels are not drawn. Nothing changes without a race camera or a track tile.
  void TrimHiddenBandBottoms(const LevelData& data);
  // The bottom part (0..1 of its height) of `cam`'s view in which the track hides all that
  // lies behind it; 0 when that cannot be told (water, the track's ends or a low view).
  float ViewHiddenBelow(const engine::Camera& cam) const;
  // What that reads of a camera, kept to answer later for the view as it was.
  struct CameraSight {
    engine::Vector3 position;
    engine::Quaternion rotation;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    bool orthographic = false;
    static CameraSight Of(const engine::Camera& cam);
  };
  float ViewHiddenBelow(const CameraSight& cam) const;
  void BuildTrack(const LevelData& data, int trackDetails, const engine::TextureRef& ramp);
  void BuildWater(const std::vector<level::Vec2>& points, float zNear, float zFar);
  void BuildProps(const LevelData& data);
  // The water entry and exit points found by the last BuildTrack.
  const std::vector<level::Vec2>& waterPoints() const { return waterPoints_; }

 protected:
  void Awake() override;

 private:
  int TraceColumn(float x) const;
  void SetTracePixel(int column, int row);
  void MakeTraceTexture();
  bool m_isEnabled = true;
  std::vector<level::Vec2> waterPoints_;
  std::vector<engine::GameObject*> waterObjects_;
  // The advert billboards' placer of the last build (when the game registered one).
  engine::Handle<engine::GameObject> billboardPlacer_;
  void AddBillboardPlacer(float startX);
};
