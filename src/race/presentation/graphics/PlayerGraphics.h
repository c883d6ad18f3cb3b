#pragma once
// The participant's graphics, first version: the rider and sled skeletons of the ragdoll
// templates drawn as plain shapes, posed every fixed step from the snapshot (the rider's pelvis
// follows the physics rider's seat and torso angle, the sled's root its frame), and the head and
// seat colliders that follow the rider's head and pelvis joints.
//
// World placement: a snapshot point p is drawn at (startLinePosition + p.x, p.y, z of the
// object). Beside them: the sled's and the rider's ground shadows, the sled's far and near snow
// edges and the name tag, which follows the rider.
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "race/participant/RagdollTemplate.h"
#include "race/participant/RiderCollision.h"
#include "race/presentation/graphics/NickCanvas.h"

class Level;
class PlayerSnapshot;
class PlayerShadow;
class TrackSnowEdge;
class SnowEdgeRider;

class PlayerGraphics : public engine::Component {
 public:
  // Throws ZarnothUtils::FormatError when a collider names a joint the rider lacks.
  static PlayerGraphics* Create(const RagdollTemplate& rider, const RagdollTemplate& sled,
                                const NickCanvasSettings& nameTag = {});

  engine::GameObject* rider = nullptr;               // the rider skeleton's holder
  engine::GameObject* snowmobileGraphics = nullptr;  // the sled skeleton's holder
  engine::Transform* riderRoot = nullptr;            // the rider's pelvis joint (the ragdoll copies it)
  engine::Transform* sledRoot = nullptr;
  std::vector<RiderCollision*> riderColliders;       // head, then seat
  float startLinePosition = 0;
  PlayerShadow* shadow = nullptr;       // under the sled
  PlayerShadow* riderShadow = nullptr;  // under the rider
  TrackSnowEdge* trackSnowEdgeFar = nullptr;
  TrackSnowEdge* trackSnowEdgeNear = nullptr;
  NickCanvas* nickCanvas = nullptr;

  // The colliders move under the level (the scene root without one); the start line comes
  // from the level. The snow edges read their trace row from the rider (row 0 without one).
  void Init(Level* level, const SnowEdgeRider* snowEdgeRider = nullptr);
  void InitNickCanvas(std::string_view name, bool isLocalPlayer, const NameTagGameMode& gameMode, int bikePower,
                      std::string_view team, const EquippedMods* equipment);
  void OnRestart();
  // Poses both skeletons and moves the colliders with the snapshot's rider velocity.
  void UpdateGraphics(const PlayerSnapshot& snapshot);
  bool isCollided() const;
  void SetIsCollided(bool value);
  void SetVisible(bool visible);
  bool isVisible() const;
  engine::Transform* pelvis() const { return riderRoot; }

 protected:
  void OnDestroy() override;

 private:
  std::vector<engine::Handle<RiderCollision>> ownColliders_;
  float riderRestAngle_ = 0;   // torso direction of the template (degrees)
  float pelvisRestAngle_ = 0;  // the pelvis joint's own template angle
  engine::Vector3 sledRootOffset_;
  float sledRootAngle_ = 0;
};
