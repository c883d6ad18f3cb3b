#pragma once
// The "Player/..." graphics templates: the sled's (data/Player/SledGraphics.json: markers,
// suspension joints and curves, the camera shake at impact speed, grips and footrests) and the
// rider's (data/Player/RiderGraphics.json: offsets, stance table, seated pose, head aim, the
// skinned material's properties), and the models built from them. Until the real composer and
// skin generator plug in through SledComposing and RiderSkinSource, PlainSledComposer puts the
// tier's part meshes on with one lit material in their base colours and FlatRiderSkin gives each
// gear piece its first colour.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/Curves.h"
#include "race/presentation/graphics/RiderGraphics.h"
#include "race/presentation/graphics/SledGraphics.h"

namespace engine {
class Transform;
}

struct SuspensionJointTemplate {
  engine::Vector2 top, bottom;
  engine::AnimationCurve curve;
};

struct SledGraphicsTemplate {
  engine::Vector3 modelOffset;  // the model's root under the placement (the physics frame)
  float modelScale = 1;
  engine::Vector3 snowguardPivot;  // in model space
  engine::Vector3 skiOffset;       // the ski pivot's place from the physics ski
  float skiHalfGauge = 0.3f;
  SuspensionJointTemplate front, mid, rear;
  float frontTravel = 0.12f, trackRootTravel = 0.08f, rearDegrees = 8;
  engine::Vector3 grips[2], footrests[2];  // left (far, +z) then right, model space
  engine::AnimationCurve cameraShakeAtImpactSpeed;
  float trackSpeedBias = 1;
  float diffuseIntensityNormal = 1, diffuseIntensityGlowing = 2.5f, glowingTime = 1;
  std::map<std::string, engine::Color> partColors;  // by part name prefix ("hood", "bar", ...)
  // The brake and head lights the composer puts on a race sled: a glowing spot each, in model
  // space, facing the camera.
  struct Light {
    engine::Vector3 at;
    float size = 0.08f;
    engine::Color color = engine::Color::white();
  };
  Light brakeLight, headLight;
  // Throws ZarnothUtils::IOError / FormatError.
  static SledGraphicsTemplate Load(const std::filesystem::path& file);
};

struct RiderGraphicsTemplate {
  engine::Vector3 positionOffset;
  float rotationOffset = 0;
  engine::Vector2 frontStanceOffset, middleStanceOffset, rearStanceOffset;
  float frontStanceX = 0, middleStanceX = 0, rearStanceX = 0;
  float frontRotationOffset = 0, middleRotationOffset = 0, rearRotationOffset = 0;
  std::map<std::string, engine::Vector3> onBike;  // bone -> Euler degrees on the bind pose
  engine::Vector3 armBend{0, -1, 0}, legBend{1, 0, 0};
  float lookAheadX = 8, lookAheadY = 1, lookAheadVelocityFactor = 0.2f;
  float lookUpLimitAngle = 30, lookDownLimitAngle = 110;
  std::map<std::string, float> materialFloats;
  static RiderGraphicsTemplate Load(const std::filesystem::path& file);
};

class PlainSledComposer : public SledComposing {
 public:
  // The part meshes of the tier at the level (1: the race's, base frame and tracks skinned on
  // the sled skeleton under `model`). Missing meshes are left out with a warning.
  void Compose(const SledGraphicsTemplate& t, engine::Transform* model, engine::Transform* snowguard,
               engine::Transform* skiLeft, engine::Transform* skiRight, int tier, int lod);
  std::vector<PartMesh> ComposedMeshes() const override { return meshes_; }
  // Given the skinned base frame and tracks and their rigid copies, each composition.
  SledGraphicsInGame* inGame = nullptr;
  int triangles() const { return triangles_; }

 private:
  std::vector<PartMesh> meshes_;
  std::vector<engine::GameObject*> made_;
  int triangles_ = 0;
};

class FlatRiderSkin : public RiderSkinSource {
 public:
  Tessolt::Promise<Textures> GetRiderTexture(const engine::Handle<engine::Component>& listener,
                                             const RiderGearLook& equipment, int lodLevel) override;
};

// The built sled: its components and the transforms the rider reaches for.
struct BuiltSled {
  SledGraphics* graphics = nullptr;
  std::unique_ptr<PlainSledComposer> composer;
  engine::Transform* model = nullptr;
  engine::Transform* grips[2] = {nullptr, nullptr};
  engine::Transform* footrests[2] = {nullptr, nullptr};
};
BuiltSled BuildSledGraphics(const SledGraphicsTemplate& t, engine::Transform* parent);

// The rider rig: the skeleton from the default torso mesh, the six part renderers and the
// combined one, the solver chains reaching for the sled's grips and footrests.
RiderGraphics* BuildRiderGraphics(const RiderGraphicsTemplate& t, RiderMeta* meta, const BuiltSled& sled,
                                  engine::Transform* parent);
