#pragma once
// Tile components of a level: track tiles bent onto the track heights and coloured by the
// material mix, with a trough-shaped collider; background tiles bent onto the background
// profile with their decorations thinned out at random.
#include <map>
#include <random>
#include <vector>

#include "core/Component.h"
#include "engine/physics2d/Physics.h"
#include "engine/render/Bounds.h"
#include "core/Curves.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "level/TrackMaterial.h"

class Level;

// The build's seeded generator: values in [0, 1).
class LevelRandom {
 public:
  explicit LevelRandom(uint32_t seed) : engine_(seed) {}
  float NextFloat() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }

 private:
  std::mt19937 engine_;
};

class LevelTrackLayer : public engine::Component {
 public:
  engine::MeshRenderer* renderer = nullptr;
  engine::MeshFilter* meshFilter = nullptr;
  engine::AnimationCurve trackWeight = engine::AnimationCurve::Constant(0, 1, 1);
  bool snapToTrack = false;
  bool followTrackSurfaceLevel = false;
  // The layer's meshes are column strips (a lower and an upper vertex per column, two
  // triangles between neighbours): after bending, runs of columns that lie on one straight
  // line with one colour and normal become one quad. The picture stays; the rasteriser is
  // spared hundreds of slivers a few pixels wide.
  bool mergeFlatColumns = false;
  std::vector<engine::MeshRef> meshes;  // per detail level, 0 the lowest

  // The renderer's shared material when it has one, else its own; null without a renderer.
  engine::MaterialRef material() const;
  void SetRampTexture(const engine::TextureRef& texture);
  void SetTraceMask(const engine::TextureRef& texture, float resolution);
  void SetTrackSize(const Level& level);

 protected:
  void Awake() override;
};

class LevelTrack : public engine::Component {
 public:
  std::vector<LevelTrackLayer*> trackLayers;
  engine::MeshCollider* collider = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  engine::Bounds trackBounds;

  void SetRampTexture(const engine::TextureRef& texture);
  void SetTraceMaskTextureToTrackMaterial(const engine::TextureRef& texture, float resolution, const Level& level);
  void SetTrackSizeToTrackMaterial(const Level& level);

  // Per layer: the source vertices, the layer's z range and output arrays of the same length.
  // The per-sample arrays hold one entry per 0.2 of the tile width, plus one.
  void AdjustTrackTile(int detailsLevel, const std::vector<std::vector<engine::Vector3>>& verticesByLayer,
                       const std::vector<float>& minZBoundsByLayer, const std::vector<float>& maxZBoundsByLayer,
                       std::vector<std::vector<engine::Vector3>>& newVerticesByLayer,
                       std::vector<std::vector<engine::Color>>& vertexColorsByLayer,
                       const std::vector<TrackMaterialProportions>& trackMaterialProportions, float tileSizeX,
                       float colliderStepSizeX, const std::vector<float>& backgroundElevations,
                       const std::vector<float>& trackElevations, const std::vector<float>& surfaceLevelElevations,
                       std::vector<engine::Vector3>& colliderVertices, std::vector<int>& colliderIndices);
  // Bends a layer's mesh of the given detail (clamped to the meshes it has) onto the track and
  // gives the layer the result. Each vertex takes the height of its sample (one per 0.2 of
  // tile x); a layer not snapped to the track blends up from the background height by its track
  // weight over the z range. `colors`, when given, replace the mesh's colours.
  static void BendLayer(LevelTrackLayer& layer, int detailsLevel, const std::vector<engine::Vector3>& vertices,
                        float minZ, float maxZ, const std::vector<float>& heights,
                        const std::vector<float>& backgroundElevations, std::vector<engine::Vector3>& newVertices,
                        const std::vector<engine::Color>* colors);
  // Fills the collider arrays (their sizes are fixed by the caller for the tile width) and
  // gives the collider a new mesh of them.
  void BuildCollisionMesh(const std::vector<float>& trackElevations, std::vector<engine::Vector3>& vertices,
                          std::vector<int>& indices, float stepSizeX, float tileSizeX, float trackMinZ,
                          float trackMaxZ);
  // Columns of a collider of this width at this step: x = 0, s, 2s ... while x <= width.
  static int CollisionColumnCount(float tileSizeX, float stepSizeX);
  static engine::Vector3 Inverse(engine::Vector3 v) { return {1 / v.x, 1 / v.y, 1 / v.z}; }
  // Merges flat runs of a column strip in place (see mergeFlatColumns); leaves any other mesh.
  static void MergeFlatColumns(engine::Mesh& mesh);
  // Sample index of a tile-local x: x / 0.2 rounded half to even, clamped to the arrays.
  static int SampleIndex(float x, size_t count);
};

// Marks a mesh that a background tile bends vertex by vertex.
class LevelBendableMesh : public engine::Component {
 public:
  engine::MeshFilter* meshFilter = nullptr;

 protected:
  void Awake() override {
    if (!meshFilter) meshFilter = GetComponent<engine::MeshFilter>();
  }
};

// Marks an object whose children are adjusted one by one.
class LevelBendChildren : public engine::Component {};

class LevelPropSettings : public engine::Component {
 public:
  enum class VariationType { other = 0, auroraLight = 1, auroraGlow = 2, stars = 3, lamps = 4 };
  float probability = 1.0f;
  float maxTiltDegrees = 45.0f;
  VariationType enabledPerVariationType = VariationType::other;
};

class LevelTile : public engine::Component {
 public:
  engine::AnimationCurve bendWeight = engine::AnimationCurve::Constant(0, 1, 1);
  engine::AnimationCurve bendLowpass = engine::AnimationCurve::Constant(0, 1, 0);
  engine::AnimationCurve bendCapMinElevation = engine::AnimationCurve::Constant(0, 1, 0);
  int32_t bendLowpassSamples = 60;
  float bendLowpassAngle = 90.0f;
  float minElevation = -100000.0f;
  static constexpr float epsilon = 0.02f;

  // Sorted by depth z: the right-seam normals of the previous bent mesh of a layer.
  using SeamNormals = std::map<float, engine::Vector3>;

  // Union of the world bounds of the tile's renderers (particle renderers left out); an empty
  // box at the origin when there is none.
  engine::Bounds bounds() const;
  void HideMeshes();
  void Adjust(LevelRandom& random, const Level& level, float baseOffset, SeamNormals& lastNormals);
  engine::Vector3 AdjustPoint(const Level& level, const engine::Bounds& bounds, float baseOffset,
                              engine::Vector3 point) const;
  void AdjustProp(LevelRandom& random, engine::GameObject& prop, const LevelPropSettings& settings, const Level& level,
                  float baseOffset, const engine::Bounds& bounds);
  void AdjustMesh(LevelBendableMesh& bendable, const Level& level, float baseOffset, SeamNormals& lastNormals);

 private:
  void AdjustObject(LevelRandom& random, engine::GameObject& object, const Level& level, float baseOffset,
                    SeamNormals& lastNormals, const engine::Bounds& tileBounds);
};

// Moves distant scenery against the camera for depth.
class LevelBackgroundParallax : public engine::Component {
 public:
  engine::Transform* raceCamera = nullptr;
  engine::Vector3 cameraOrigin;
  float parallaxFactor = 1.0f;
  engine::Vector3 originalLocalPosition;
  engine::Vector3 cameraOriginalPosition;
  void Init(engine::Transform* camera, engine::Vector3 startingLinePosition);

 protected:
  void Update() override;
};
