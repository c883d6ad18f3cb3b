#pragma once
// The participant's graphics, first version: the rider and sled skeletons of the ragdoll
// templates drawn as plain shapes, posed every fixed step from the snapshot (the rider's pelvis
// follows the physics rider's seat and torso angle, the sled's root its frame), and the head and
// seat colliders that follow the rider's head and pelvis joints. With the looks (the sled and
// rider templates) the skeletons only carry the colliders and the ragdolls' start pose, and
// the drawn sled and rider are SledGraphics and RiderGraphics, placed and posed from the same
// snapshot.
//
// World placement: a snapshot point p is drawn at (startLinePosition + p.x, p.y, z of the
// object). Beside them: the sled's and the rider's ground shadows, the sled's far and near snow
// edges and the name tag, which follows the rider.
#include <memory>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "race/participant/RagdollTemplate.h"
#include "race/participant/RiderCollision.h"
#include "race/presentation/graphics/ComposedSled.h"
#include "race/presentation/graphics/GraphicsTemplates.h"
#include "race/presentation/graphics/NickCanvas.h"
#include "userdata/sections/Equipment.h"

class Level;
class LevelEffects;
class PlayerSnapshot;
class PlayerShadow;
class TrackSnowEdge;
class SnowEdgeRider;

// The drawn sled's and rider's templates, loaded once.
struct PlayerLooks {
  SledGraphicsTemplate sled;
  RiderGraphicsTemplate rider;
  RiderMeta meta;
  // The three files of the player folder: SledGraphics.json, RiderGraphics.json, RiderMeta.json.
  static std::shared_ptr<PlayerLooks> Load(const std::filesystem::path& playerDir);
};

class PlayerGraphics : public engine::Component {
 public:
  // With the looks, the rider's skin and the sled's atlases are made at the device's race sizes
  // (QualityUtil::raceRiderResolution, raceBikeResolution), with mip chains unless the device
  // saves memory (the race record's useSledAndRiderMipMaps, set by every Create).
  // Throws ZarnothUtils::FormatError when a collider names a joint the rider lacks.
  static PlayerGraphics* Create(const RagdollTemplate& rider, const RagdollTemplate& sled,
                                const NickCanvasSettings& nameTag = {}, std::shared_ptr<PlayerLooks> looks = nullptr);

  engine::GameObject* rider = nullptr;               // the rider skeleton's holder
  engine::GameObject* snowmobileGraphics = nullptr;  // the sled skeleton's holder
  engine::Transform* riderRoot = nullptr;            // the rider's pelvis joint (the ragdoll copies it)
  engine::Transform* sledRoot = nullptr;
  std::vector<RiderCollision*> riderColliders;  // head, then seat
  float startLinePosition = 0;
  PlayerShadow* shadow = nullptr;       // under the sled
  PlayerShadow* riderShadow = nullptr;  // under the rider
  TrackSnowEdge* trackSnowEdgeFar = nullptr;
  TrackSnowEdge* trackSnowEdgeNear = nullptr;
  NickCanvas* nickCanvas = nullptr;
  SledGraphics* snowmobileGraphicsLooks = nullptr;  // the drawn sled, with the looks
  RiderGraphics* riderGraphics = nullptr;           // the drawn rider, with the looks

  // The colliders move under the level (the scene root without one); a replay's (`hooks.isReplay`)
  // are destroyed. The start line comes from the level. The snow edges read their trace row from the rider (row 0
  // without one).
  void Init(Level* level, const SnowEdgeRider* snowEdgeRider = nullptr, SledGraphicsHooks hooks = {});
  // The sled's parts and the rider's gear; resolves once the rider's mesh and skin stand.
  Tessolt::Promise<> SetEquipment(const ZarnNet::Glimra::UserData::Equipment& equipment);
  void UpdateJumpStance(const JumpStanceInputs& inputs);
  // Triangles of the drawn sled's parts.
  int sledTriangles() const {
    return composedSled_ ? composedSled_->triangles() : sled_.composer ? sled_.composer->triangles() : 0;
  }
  // The composer's look on the drawn sled, when the looks' resources are registered.
  ComposedSled* composedSled() const { return composedSled_.get(); }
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
  // The drawn rider stands posed (built and not baking): the colliders and the skeleton the
  // ragdoll copies follow its joints; until then they follow the physics pose.
  bool followsDrawnRider() const;
  // The drawn rider's limbs and the skeleton that follows them as the last step left them, for
  // whatever copies the whole pose (a crash's ragdoll); drawing does it by itself.
  void FinishPose();

 protected:
  void OnDestroy() override;

 private:
  std::vector<engine::Handle<RiderCollision>> ownColliders_;
  std::shared_ptr<PlayerLooks> looks_;
  BuiltSled sled_;
  std::unique_ptr<ComposedSled> composedSled_;
  const LevelEffects* levelEffects_ = nullptr;
  FlatRiderSkin flatSkin_;
  std::unique_ptr<RiderSkinSource> boothSkin_;  // with the booth's resource
  float riderRestAngle_ = 0;                    // torso direction of the template (degrees)
  float pelvisRestAngle_ = 0;                   // the pelvis joint's own template angle
  engine::Vector3 sledRootOffset_;
  float sledRootAngle_ = 0;
  // The rider skeleton's joints in template order, each with the drawn bones it follows.
  struct DrawnLimb {
    engine::Transform* joint = nullptr;
    engine::Transform* bone = nullptr;
    engine::Transform* toward = nullptr;  // none: along the bone's up axis
    bool afterReach = false;              // read from bones the limbs' reach turns
  };
  std::vector<DrawnLimb> drawnLimbs_;
  // Each collider's two ways to follow: the skeleton's joints, or a point on a drawn bone.
  struct ColliderParents {
    RiderCollision* collider = nullptr;
    engine::Transform* joint = nullptr;
    engine::Transform* jointTwo = nullptr;
    engine::Transform* drawn = nullptr;
    engine::CircleCollider* circle = nullptr;
    float radius = 0, drawnRadius = 0;
    bool onDrawn = false;
  };
  std::vector<ColliderParents> colliderParents_;
  // The joints read from the pelvis, spine and head (every step), or those read from the arms
  // and legs (once those are posed).
  void PoseSkeletonFromDrawnRider(bool afterReach);
  void PoseSkeletonIfPending();
  bool skeletonPending_ = false;  // a step followed the drawn rider; the limbs' joints wait
  float rootTurn_ = 0;            // the physics turn of the root joint (degrees) this step
  bool rootTurnPending_ = false;  // placed but not yet turned this step
};
