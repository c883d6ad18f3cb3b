#pragma once
// The real sled look behind SledComposing: a SledGraphicsComposer whose part filters stand on
// the race sled (the parts under the model, the snowguard under its pivot, the skis under the
// ski holders, the base frame and track skinned on the sled skeleton), composed at level 1 with
// the baked atlas in one runtime material. The composition runs over the next frames; nothing
// waits on it, and until it lands the sled shows no parts.
#include <memory>
#include <vector>

#include "foundation/promise/Promise.h"
#include "race/presentation/graphics/GraphicsTemplates.h"
#include "userdata/sections/Equipment.h"

class LevelEffects;
namespace engine {
class MeshFilter;
}
class SledGraphicsComposer;

class ComposedSled : public SledComposing {
 public:
  // Whether the looks' resources are registered, so the atlas rig can bake.
  static bool Available();
  ComposedSled(const SledGraphicsTemplate& t, const BuiltSled& sled, int resolution = 512);

  // The equipment's look; the level effects (when given) give the rim colour and reflection.
  Tessolt::Promise<> Compose(const ZarnNet::Glimra::UserData::Equipment& equipment, const LevelEffects* levelEffects);
  std::vector<PartMesh> ComposedMeshes() const override;
  int triangles() const;
  SledGraphicsComposer* composer() const { return composer_; }

 private:
  SledGraphicsComposer* composer_ = nullptr;
  engine::MeshFilter* baseFrameSimple_ = nullptr;   // performance mode's rigid base frame
  engine::MeshFilter* trackMesh0Simple_ = nullptr;  // and track
  int resolution_ = 512;
};
