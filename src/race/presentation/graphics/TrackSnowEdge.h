#pragma once
// The cut edge of the ploughed snow: an upright band 0.33 high standing on the track across the
// race camera's view, drawn by a shader that shows the sled's row of the level's snow trace.
// A sled carries a far and a near one. Placed every frame; its strip is rebuilt into buffers and
// one mesh kept for life when a frame is drawn; each draw paints only the columns where its
// rider's row of the trace is cut.
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Registered.h"
#include "race/presentation/graphics/GroundStrip.h"

class Level;
namespace engine {
class Gradient;
class MeshFilter;
class Transform;
}  // namespace engine

// What the snow edge reads of its participant: the start lane, which is its trace row.
class SnowEdgeRider {
 public:
  virtual ~SnowEdgeRider() = default;
  virtual int startIndex() const = 0;
};

class TrackSnowEdge : public engine::Component, public engine::Registered<TrackSnowEdge> {
 public:
  static constexpr float edgeHeight = 0.33f;

  engine::MeshFilter* meshFilter = nullptr;
  std::vector<engine::Transform*> followJoints;  // only whether there are any counts
  float leftMargin = 30.0f;
  float rightMargin = 30.0f;
  // The sled's packed-snow colour ramp, read at the track's slope (white without one).
  const engine::Gradient* packedSnowRamp = nullptr;

  engine::MeshRef mesh;
  Level* level = nullptr;
  const SnowEdgeRider* player = nullptr;
  groundstrip::Buffers buffers;       // vertices, uvs, triangles
  engine::MaterialRef material;       // the template's
  engine::MaterialRef materialClone;  // this strip's own
  engine::MeshRef strip;              // what it showed at its last rebuild (its own or one lent)

  // A snow edge object under `parent` at depth z, with its mesh filter and renderer.
  static TrackSnowEdge* Create(const char* name, engine::Transform* parent, float z);
  // The snow-edge material template ("Glimra/TrackSnowEdge").
  static engine::MaterialRef Material();

  void Init(Level* newLevel, const SnowEdgeRider* newPlayer);
  // What every frame does, with the strip built at once; nothing before Init. A frame itself
  // leaves the strip's build to the draw.
  void Rebuild();
  // The strips that frames placed since the last draw, each built once for its last stretch.
  // Drawing calls it first (the engine's before-draw hook, ahead of LimitToCutColumns); a bench
  // or a test that wants the drawn state without drawing may too.
  static void BuildPendingStrips();
  // Limits every edge's draw to the columns of its strip around the texels its rider's row has
  // cut: the shader discards every other fragment. Drawing calls it first (the engine's
  // before-draw hook); a test may too.
  static void LimitToCutColumns();

 protected:
  void LateUpdate() override { Place(false); }

 private:
  void Place(bool buildNow);
  // The row and colour last set on the material (held, so a new one is told apart).
  engine::MaterialRef shownOn_;
  float shownIndex_ = 0;
  engine::Color shownColor_;
};
