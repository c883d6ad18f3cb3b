#pragma once
// The real sled look behind SledComposing: a SledGraphicsComposer whose part filters stand on
// the race sled (the parts under the model, the snowguard under its pivot, the skis under the
// ski holders, the base frame and track skinned on the sled skeleton), composed at level 1 with
// the baked atlas in one runtime material. The composition runs over the next frames; nothing
// waits on it, and until it lands the sled shows no parts. The track wears the equipped track
// part's mesh, and the brake and head lights stand on the sled once it is composed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "race/presentation/graphics/GraphicsTemplates.h"
#include "userdata/sections/Equipment.h"

class BikePart;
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
  // lod 1 is the race's (skinned base frame and track, lights), 0 the menus' (full rigid
  // meshes and a normal atlas); resolution is the atlases' side, 0 keeping the constructor's;
  // highlightPart (one of the equipment's current parts) is drawn highlighted.
  Tessolt::Promise<> Compose(const ZarnNet::Glimra::UserData::Equipment& equipment, const LevelEffects* levelEffects,
                             int lod = 1, int resolution = 0, const BikePart* highlightPart = nullptr);
  std::vector<PartMesh> ComposedMeshes() const override;
  int triangles() const;
  SledGraphicsComposer* composer() const { return composer_; }
  // The asset key of the track mesh on the sled.
  const std::string& trackMeshKey() const { return trackMeshKey_; }

 private:
  void FitTrackMesh(const std::string& key, int lod);
  SledGraphicsComposer* composer_ = nullptr;
  engine::MeshFilter* baseFrameSimple_ = nullptr;   // performance mode's rigid base frame
  engine::MeshFilter* trackMesh0Simple_ = nullptr;  // and track
  std::string trackMeshKey_, trackMeshKeyLod0_;
  uint64_t composeSerial_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // gone with this: late callbacks skip
  int resolution_ = 512;
};
