#pragma once
// Driving hints painted on the track: a hint stretch is a chain of marking tiles laid along the
// track like the track tiles, each a trigger zone. While the rider is in the chain without the
// input it asks for (lean back, lean forward, brake) the chain turns grey; otherwise it shows its
// colours. The chain's first tile handles the trigger events of every tile and colours them all.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/physics2d/Triggers.h"
#include "level/builder/LevelTrack.h"
#include "level/effects/EffectTextureLoader.h"
#include "level/effects/PlayerTrackMarkerTrigger.h"

class Level;

class LevelTrackMarking : public LevelTrack, public engine::TriggerZoneReceiver {
 public:
  enum class MarkingType { green = 5, LeanBack = 7, LeanForward = 8, Brake = 9, Whip = 10, Scrub = 11, Wheelie = 12 };
  enum class SenseType { None = 0, LeanBack = 1, LeanForward = 2, Brake = 3 };

  // Two pictures by asset key: Item1 lit, Item2 unlit.
  struct TwoTextures {
    std::string Item1;
    std::string Item2;
  };

  TwoTextures greenTextures, leanBackTextures, leanForwardTextures, brakeTextures, whipTextures, scrubTextures,
      wheelieTextures;
  std::map<MarkingType, engine::Vector3> markingOffsets;
  std::map<MarkingType, TwoTextures> markingTextures;
  PlayerTrackMarkerTrigger* playerTrigger = nullptr;
  SenseType senseType = SenseType::None;
  MarkingType markingType = MarkingType::green;
  static constexpr float noGrayColor = 0.0f;
  static constexpr float grayColor = 1.0f;
  LevelTrackMarking* linkedParent = nullptr;
  std::vector<LevelTrackMarking*> children;
  std::function<void(engine::Collider&)> OnZoneEnterAction;
  std::function<void()> OnZoneExitAction;
  int32_t exitCounter = 0;  // exits since the last reset or since the chain last forgot its rider

  void SetType(MarkingType type);
  void SetSense(SenseType sense);
  void UpdateColor();
  void SetGrayness(float value);
  // Re-evaluates the colour and starts counting exits afresh; called on restart.
  void Reset();
  void SetLinkedParent(LevelTrackMarking* parent);
  void AddChild(LevelTrackMarking* child);
  void SetShader(const engine::MaterialRef& material);
  bool HasChildren() const { return !children.empty(); }
  bool HasParent() const { return linkedParent != nullptr; }
  bool IsDoingCorrectSense() const;
  void UpdateRiderTrigger(engine::Collider& collider);
  PlayerTrackMarkerTrigger* riderTrigger() const {
    return engine::Handle<PlayerTrackMarkerTrigger>(playerTrigger).Get();
  }

  // The track tile adjustment in its marking form: detail 0 meshes, the given colours, always
  // the track height.
  void AdjustMarkingTrackTile(const std::vector<std::vector<engine::Vector3>>& verticesByLayer,
                              const std::vector<float>& minZBoundsByLayer, const std::vector<float>& maxZBoundsByLayer,
                              std::vector<std::vector<engine::Vector3>>& newVerticesByLayer,
                              const std::vector<std::vector<engine::Color>>& vertexColorsByLayer,
                              const std::vector<float>& backgroundElevations, const std::vector<float>& trackElevations,
                              float collisionTileX, float colliderStepSizeX,
                              std::vector<engine::Vector3>& colliderVertices, std::vector<int>& colliderIndices);

  // Trigger events of this tile's zone, passed to the chain's first tile. Only colliders that
  // carry the rider's PlayerTrackMarkerTrigger count: the scene has no collision layer matrix,
  // so the track and the neighbouring tiles touch the zone too and must not.
  void OnZoneEnter(engine::Collider& other) override;
  void OnZoneStay(engine::Collider& other) override;
  void OnZoneExit(engine::Collider& other) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine SetWhenLoaded(LevelTrackLayer* layer, LevelEffectTexture load, std::string property);
  LevelTrackMarking& chain() { return linkedParent ? *linkedParent : *this; }
  std::vector<LevelEffectTexture> loads_;
};

// A hint stretch of a skill-school track: track x measured from the start line.
struct TrackMarkingInfo {
  LevelTrackMarking::MarkingType appearance = LevelTrackMarking::MarkingType::green;
  LevelTrackMarking::SenseType sense = LevelTrackMarking::SenseType::None;
  float start = 0;
  float end = 0;
};

// Lays the chains of a built level.
class LevelTrackMarkings {
 public:
  // BuildTrackMarkings for each record in order; all tiles made.
  static std::vector<LevelTrackMarking*> BuildMarkings(Level& level, const LevelTrackMarking& markingTile,
                                                       const std::vector<TrackMarkingInfo>& trackMarkingInfos,
                                                       engine::Transform* parent);
  // One chain from start to end (track x from the start line); its tiles, the first first.
  // Throws std::runtime_error "Track bounds are too small" for a template narrower than 0.1.
  static std::vector<LevelTrackMarking*> BuildTrackMarkings(Level& level, const LevelTrackMarking& markingTile,
                                                            float startPosition, float endPosition,
                                                            LevelTrackMarking::MarkingType type,
                                                            LevelTrackMarking::SenseType sense,
                                                            engine::Transform* parent);
};
