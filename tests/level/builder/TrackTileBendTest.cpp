// How a track tile bends its layers onto the track: the height each vertex takes from its sample
// for every kind of layer, the detail mesh it starts from, the colours of the material mix.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "level/builder/LevelTrack.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Three samples 0.2 apart; the layer's z range is -1..1.
const std::vector<float> kTrack = {2, 3, 4}, kBackground = {1, 1, 1}, kSurface = {5, 6, 7};
// At sample 0 on the mesh's zero height, at sample 1 at the near edge, at sample 2 at the far edge.
const std::vector<Vector3> kVertices = {{0.0f, 0.0f, 0.0f}, {0.2f, 1.0f, -1.0f}, {0.4f, 0.5f, 1.0f}};

struct BendCase {
  const char* name;
  bool snapToTrack;
  bool followSurface;
  engine::AnimationCurve weight;
  std::vector<float> heights;  // bent y of each vertex
};

class FreshEngine {
 protected:
  FreshEngine() { engine::Engine::Reset(); }
  ~FreshEngine() { engine::Engine::Reset(); }
};

class TrackTileBend : public ::testing::TestWithParam<BendCase>, protected FreshEngine {};
class TrackTileMesh : public ::testing::Test, protected FreshEngine {};

// One tile with one layer whose meshes are named by detail.
struct Tile {
  engine::Handle<GameObject> object;
  LevelTrack* track = nullptr;
  LevelTrackLayer* layer = nullptr;

  explicit Tile(int details) {
    object = GameObject::Create("tile");
    track = object->AddComponent<LevelTrack>();
    auto layerObject = GameObject::Create("layer");
    layerObject->transform().SetParent(&object->transform(), false);
    layerObject->AddComponent<engine::MeshFilter>();
    layer = layerObject->AddComponent<LevelTrackLayer>();
    for (int d = 0; d < details; ++d) {
      auto mesh = std::make_shared<engine::Mesh>("detail " + std::to_string(d));
      mesh->SetVertices(kVertices);
      layer->meshes.push_back(mesh);
    }
    track->trackLayers = {layer};
  }

  // The tile adjusted at this detail with the given sample mix; the layer's new mesh.
  engine::MeshRef Adjust(int detailsLevel, const std::vector<TrackMaterialProportions>& mix) {
    std::vector<std::vector<Vector3>> newVertices(1);
    std::vector<std::vector<Color>> colors(1);
    std::vector<Vector3> colliderVertices;
    std::vector<int> colliderIndices;
    track->AdjustTrackTile(detailsLevel, {kVertices}, {-1.0f}, {1.0f}, newVertices, colors, mix, 0.4f, 0.2f,
                           kBackground, kTrack, kSurface, colliderVertices, colliderIndices);
    return layer->meshFilter->sharedMesh;
  }
};

}  // namespace

TEST_P(TrackTileBend, EachVertexTakesItsSampleHeight) {
  const BendCase& c = GetParam();
  Tile tile(1);
  tile.layer->snapToTrack = c.snapToTrack;
  tile.layer->followTrackSurfaceLevel = c.followSurface;
  tile.layer->trackWeight = c.weight;
  const engine::MeshRef mesh = tile.Adjust(0, std::vector<TrackMaterialProportions>(3));
  ASSERT_TRUE(mesh);
  ASSERT_EQ(mesh->vertices().size(), kVertices.size());
  for (size_t i = 0; i < kVertices.size(); ++i) {
    EXPECT_FLOAT_EQ(mesh->vertices()[i].y, c.heights[i]) << i;
    EXPECT_EQ(mesh->vertices()[i].x, kVertices[i].x) << i;
    EXPECT_EQ(mesh->vertices()[i].z, kVertices[i].z) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layers, TrackTileBend,
    ::testing::Values(
        BendCase{"snapped", true, false, engine::AnimationCurve::Constant(0, 1, 0.5f), {2, 3, 4}},
        BendCase{"snappedToTheWaterSurface", true, true, engine::AnimationCurve::Constant(0, 1, 0.5f), {5, 6, 7}},
        // y + background + (track - background) * weight; the zero-height vertex stays on the track.
        BendCase{"halfWeight", false, false, engine::AnimationCurve::Constant(0, 1, 0.5f), {2, 3, 3}},
        BendCase{"weightAcrossTheDepth", false, false, engine::AnimationCurve::Linear(0, 0, 1, 1), {2, 2, 4.5f}},
        BendCase{"weightClampedToOne", false, false, engine::AnimationCurve::Constant(0, 1, 3), {2, 4, 4.5f}},
        BendCase{
            "halfWeightOverTheSurface", false, true, engine::AnimationCurve::Constant(0, 1, 0.5f), {5, 4.5f, 4.5f}}),
    [](const ::testing::TestParamInfo<BendCase>& info) { return std::string(info.param.name); });

TEST_F(TrackTileMesh, StartsFromTheAskedDetailAndColoursByTheMix) {
  Tile tile(2);
  tile.layer->snapToTrack = true;
  const std::vector<TrackMaterialProportions> mix = {TrackMaterialProportions::FromBytes(255, 0, 0, 0, 0),
                                                     TrackMaterialProportions::FromBytes(0, 255, 0, 0, 51),
                                                     TrackMaterialProportions::FromBytes(0, 0, 255, 0, 0)};
  EXPECT_EQ(tile.Adjust(0, mix)->name, "detail 0");
  EXPECT_EQ(tile.Adjust(-3, mix)->name, "detail 0");
  const engine::MeshRef mesh = tile.Adjust(7, mix);
  EXPECT_EQ(mesh->name, "detail 1") << "the finest the layer has";
  ASSERT_EQ(mesh->colors().size(), 3u);
  EXPECT_EQ(mesh->colors()[0], Color(1, 0, 0, 0));
  EXPECT_EQ(mesh->colors()[1], Color(0, 1, 0, 0.2f)) << "packed, powder, ice, water";
  EXPECT_EQ(mesh->colors()[2], Color(0, 0, 1, 0));
  EXPECT_EQ(tile.layer->meshes[1]->vertices(), kVertices) << "the layer's own meshes stay as they were";
}
