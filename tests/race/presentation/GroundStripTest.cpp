// The ground strips: column layout on the 0.2 grid with interpolated ends, the shadow's heights
// and alphas over props, the snow edge around the race camera and sunk over water, and the
// shaders' inputs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "core/Engine.h"
#include "engine/EngineTest.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "core/Curves.h"
#include "engine/render/Renderer.h"
#include "level/TrackTestUtil.h"
#include "level/builder/Level.h"
#include "level/builder/LevelCommons.h"
#include "race/presentation/graphics/GroundStrip.h"
#include "race/presentation/graphics/PlayerShadow.h"
#include "race/presentation/graphics/TrackSnowEdge.h"

using engine::Vector3;

namespace {

// Grid samples as the test gives them: height 10 * x, alpha from a table by grid index.
struct Grid {
  std::vector<float> alphas;  // by round(x / 0.2); 1 past the table
  float operator()(float x, float& alpha) const {
    const auto k = static_cast<size_t>(std::lround(x / groundstrip::kStep));
    alpha = k < alphas.size() ? alphas[k] : 1.0f;
    return 10.0f * x;
  }
};

std::vector<float> ColumnXs(const groundstrip::Buffers& b, float left) {
  std::vector<float> xs;
  for (size_t i = 0; i < b.vertices.size(); i += 2) xs.push_back(b.vertices[i].x + left);
  return xs;
}

struct LayoutCase {
  const char* what;
  float left, right;
  std::vector<float> xs;  // the columns' track x
};

}  // namespace

TEST(GroundStrip, ColumnsStandOnTheGridBetweenInterpolatedEnds) {
  const LayoutCase cases[] = {
      {"left on a grid point", 1.0f, 1.5f, {1.0f, 1.2f, 1.4f, 1.5f}},
      {"0.15 wide: the two ends only", 0.33f, 0.48f, {0.33f, 0.48f}},
      {"both ends between grid points", 0.5f, 1.1f, {0.5f, 0.6f, 0.8f, 1.0f, 1.1f}},
      {"no width", 0.7f, 0.7f, {0.7f, 0.7f}},
  };
  for (const auto& c : cases) {
    groundstrip::Buffers b;
    groundstrip::BuildShadow(c.left, c.right, 0.5f, Vector3(0, 0, 0), Grid{}, b);
    const std::vector<float> xs = ColumnXs(b, c.left);
    ASSERT_EQ(xs.size(), c.xs.size()) << c.what;
    for (size_t i = 0; i < xs.size(); ++i) {
      EXPECT_NEAR(xs[i], c.xs[i], 1e-5) << c.what << " column " << i;
      // Heights are 10 x on the grid, so interpolated ends land on 10 x too.
      EXPECT_NEAR(b.vertices[2 * i].y, 10.0f * c.xs[i], 1e-4) << c.what << " column " << i;
      const float w = c.right - c.left;
      EXPECT_NEAR(b.uvs[2 * i].x, w > 0 ? (c.xs[i] - c.left) / w : 0.0f, 1e-5) << c.what;
      EXPECT_EQ(b.uvs[2 * i].y, 0.0f);
      EXPECT_EQ(b.uvs[2 * i + 1].y, 1.0f);
    }
    // Two triangles between neighbours, lower-upper pairs wound the same way.
    ASSERT_EQ(b.triangles.size(), 6 * (xs.size() - 1)) << c.what;
    EXPECT_EQ(std::vector<int>(b.triangles.begin(), b.triangles.begin() + 6), (std::vector<int>{0, 1, 2, 1, 3, 2}));
  }
}

TEST(GroundStrip, ReusedBuffersHoldTheTrianglesOfTheirLatestColumnCount) {
  // One set of buffers through strips of changing width, both kinds in turn: the triangles kept
  // from the strip before must be those a fresh build gives.
  const struct {
    float left, right;
  } widths[] = {{1.0f, 2.0f}, {1.07f, 2.07f}, {1.0f, 3.3f}, {1.3f, 1.5f}, {0.7f, 0.7f}, {1.0f, 2.0f}};
  groundstrip::Buffers reused;
  auto flat = [](float) { return 0.0f; };
  for (bool edge : {false, true})
    for (const auto& w : widths) {
      groundstrip::Buffers fresh;
      for (groundstrip::Buffers* b : {&reused, &fresh}) {
        if (edge)
          groundstrip::BuildSnowEdge(w.left, w.right, 0.33f, flat, flat, *b);
        else
          groundstrip::BuildShadow(w.left, w.right, 0.5f, Vector3(0, 0, 0), Grid{}, *b);
      }
      EXPECT_EQ(reused.triangles, fresh.triangles) << (edge ? "edge " : "shadow ") << w.left << ".." << w.right;
      EXPECT_EQ(reused.vertices.size(), fresh.vertices.size());
    }
}

TEST(GroundStrip, AnEndOnAGridPointReadsThatSampleAlone) {
  // Heights that are not linear: an end between samples would blend them.
  groundstrip::Buffers b;
  auto bumpy = [](float x) { return std::lround(x / 0.2f) % 2 == 0 ? 0.0f : 1.0f; };
  groundstrip::BuildSnowEdge(
      0.4f, 0.7f, 0.33f, bumpy, [](float) { return 0.0f; }, b);
  ASSERT_EQ(b.vertices.size(), 6u);
  EXPECT_EQ(b.vertices[0].y, 0.0f) << "factor 0 at the grid point 0.4";
  EXPECT_NEAR(b.vertices[2].y, 1.0f, 1e-6) << "0.6";
  EXPECT_NEAR(b.vertices[4].y, 0.5f, 1e-5) << "0.7, half way from 0.6 to 0.8";
  EXPECT_NEAR(b.vertices[5].y - b.vertices[4].y, 0.33f, 1e-6) << "the band's height";
}

TEST(GroundStrip, ShadowAlphasComeFromTheGridSamplesNotInterpolated) {
  // Grid points 0.2..1.0 (index 1..5) over a prop of shadow alpha 0.5, index 0 and 6 off it.
  groundstrip::Buffers b;
  const Grid grid{{1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f}};
  groundstrip::BuildShadow(0.1f, 1.1f, 0.4f, Vector3(0, 0.05f, 0), grid, b);
  ASSERT_EQ(b.colors.size(), 14u);
  EXPECT_EQ(b.colors[0].a, 1.0f) << "first column's near vertex: the sample at 0.0";
  EXPECT_EQ(b.colors[1].a, 0.5f) << "its far vertex: the sample at 0.2";
  for (size_t i = 2; i < 12; ++i) EXPECT_EQ(b.colors[i].a, 0.5f) << "vertex " << i;
  EXPECT_EQ(b.colors[12].a, 0.5f) << "last column's near vertex: the sample at 1.0";
  EXPECT_EQ(b.colors[13].a, 1.0f) << "its far vertex: the sample at 1.2";
  EXPECT_FLOAT_EQ(b.vertices[0].y, 10.0f * 0.1f + 0.05f) << "the height is interpolated and lifted";
  EXPECT_FLOAT_EQ(b.vertices[0].z, -0.4f);
  EXPECT_FLOAT_EQ(b.vertices[1].z, 0.4f);
}

namespace {

// A level over a straight track: height 0.5 x, cached every 0.2, optionally water from x 20.
class Strips : public EngineTest {
 protected:
  void Make(bool water) {
    levelObject = engine::GameObject::Create("Level").Get();
    level = levelObject->AddComponent<Level>();
    level->levelData = std::make_shared<LevelData>(nullptr);
    using tracktest::P;
    auto track =
        water
            ? tracktest::Track({{0, 0}, {19.9f, 9.95f}, {20, 10, TrackMaterial::Water}, {60, 30, TrackMaterial::Water}})
            : tracktest::Track({{0, 0}, {60, 30}});
    track->BuildCache(0.2f);
    track->GenerateTrackMaterialMap(2);
    level->levelData->trackData = std::move(track);
    auto cam = engine::GameObject::Create("RaceCamera");
    level->raceCamera = cam->AddComponent<RaceCameraBase>();
  }
  engine::GameObject* levelObject = nullptr;
  Level* level = nullptr;
};

struct Lane : SnowEdgeRider {
  int lane = 0;
  int startIndex() const override { return lane; }
};

// One sled's far and near snow edges (0.45 in front and behind), on lanes a and b of the level.
std::array<TrackSnowEdge*, 2> EdgesOfOneSled(Level* level, engine::Transform& sled, const Lane& a, const Lane& b) {
  std::array<TrackSnowEdge*, 2> edges = {TrackSnowEdge::Create("A", nullptr, 0.45f),
                                         TrackSnowEdge::Create("B", nullptr, -0.45f)};
  for (TrackSnowEdge* e : edges) {
    e->leftMargin = e->rightMargin = 1.0f;
    e->followJoints = {&sled};
  }
  edges[0]->Init(level, &a);
  edges[1]->Init(level, &b);
  return edges;
}

}  // namespace

TEST_F(Strips, ShadowSpansItsJointsAndLiesOnTheGround) {
  Make(false);
  auto* shadow = PlayerShadow::Create("Shadow", nullptr);
  shadow->leftMargin = 0.25f;
  shadow->rightMargin = 0.5f;
  auto a = engine::GameObject::Create("a"), b = engine::GameObject::Create("b");
  a->transform().SetPosition({10.0f, 6, 1.5f});
  b->transform().SetPosition({11.0f, 5, 2.5f});
  shadow->followJoints = {&a->transform(), &b->transform()};
  shadow->Rebuild();
  EXPECT_EQ(shadow->buffers.vertices.size(), 0u) << "nothing before Init gives it a level";
  shadow->Init(level);
  ASSERT_EQ(shadow->meshFilter->sharedMesh, shadow->mesh);
  shadow->Rebuild();
  // left 9.75, right 11.5, depth 2 with half depth 0.5.
  EXPECT_NEAR(shadow->transform().position().x, 9.75f, 1e-5);
  EXPECT_NEAR(shadow->transform().position().z, 2.0f, 1e-5);
  const auto& v = shadow->mesh->vertices();
  ASSERT_EQ(v.size(), 2u * 10u);
  EXPECT_NEAR(v[0].y, 0.5f * 9.75f + 0.05f, 1e-3);
  EXPECT_NEAR(v.back().x, 11.5f - 9.75f, 1e-5);
  EXPECT_NEAR(v.back().y, 0.5f * 11.5f + 0.05f, 1e-3);
  EXPECT_FLOAT_EQ(v[0].z, -0.5f);
  EXPECT_FLOAT_EQ(v[1].z, 0.5f);
  EXPECT_EQ(shadow->mesh->colors().size(), v.size());
  EXPECT_EQ(shadow->mesh->GetTriangles(0).size(), 6u * 9u);
}

// A shadow refilled frame after frame holds just the mesh a new shadow builds in one go, whether
// its column count stays, grows or shrinks.
TEST_F(Strips, ARefilledShadowMatchesANewOne) {
  Make(false);
  auto a = engine::GameObject::Create("a"), b = engine::GameObject::Create("b");
  auto* kept = PlayerShadow::Create("Kept", nullptr);
  kept->followJoints = {&a->transform(), &b->transform()};
  kept->Init(level);
  const struct {
    const char* what;
    float from, to;
  } steps[] = {
      {"first", 10.0f, 11.0f},    {"shifted, same columns", 10.07f, 11.07f}, {"wider", 10.1f, 12.3f},
      {"narrower", 10.3f, 10.9f}, {"shifted again", 10.33f, 10.93f},         {"on grid points", 12.0f, 13.0f},
  };
  for (const auto& s : steps) {
    a->transform().SetPosition({s.from, 6, 1.5f});
    b->transform().SetPosition({s.to, 5, 2.5f});
    kept->Rebuild();
    auto* fresh = PlayerShadow::Create("Fresh", nullptr);
    fresh->followJoints = kept->followJoints;
    fresh->Init(level);
    fresh->Rebuild();
    const engine::Mesh& got = *kept->mesh;
    const engine::Mesh& want = *fresh->mesh;
    ASSERT_EQ(got.vertexCount(), want.vertexCount()) << s.what;
    for (int i = 0; i < got.vertexCount(); ++i) {
      const auto k = static_cast<size_t>(i);
      EXPECT_EQ(got.vertices()[k].x, want.vertices()[k].x) << s.what << ", vertex " << i;
      EXPECT_EQ(got.vertices()[k].y, want.vertices()[k].y) << s.what << ", vertex " << i;
      EXPECT_EQ(got.vertices()[k].z, want.vertices()[k].z) << s.what << ", vertex " << i;
      EXPECT_EQ(got.colors()[k].a, want.colors()[k].a) << s.what << ", vertex " << i;
      EXPECT_EQ(got.uv(0)[k].x, want.uv(0)[k].x) << s.what << ", vertex " << i;
      EXPECT_EQ(got.uv(0)[k].y, want.uv(0)[k].y) << s.what << ", vertex " << i;
    }
    EXPECT_EQ(got.colors().size(), want.colors().size()) << s.what;
    EXPECT_EQ(got.uv(0).size(), want.uv(0).size()) << s.what;
    EXPECT_TRUE(got.normals().empty()) << s.what;
    EXPECT_EQ(got.subMeshCount(), 1) << s.what;
    EXPECT_EQ(got.GetTriangles(0), want.GetTriangles(0)) << s.what;
    EXPECT_EQ(got.bounds().min().x, want.bounds().min().x) << s.what;
    EXPECT_EQ(got.bounds().max().y, want.bounds().max().y) << s.what;
    engine::Destroy(&fresh->gameObject());
  }
}

TEST_F(Strips, ShadowFadesAtAPropsDropOff) {
  Make(false);
  // A box from 8 to 12 standing 1 over the track: its drop-off (12 +- 0.25) hides the shadow.
  PropCollisionData box;
  box.position = {10, 6};
  box.left = box.right = 2;
  box.top = 1;
  box.bottom = 1;
  box.splineP1 = {-2, 1, 0}, box.splineP2 = {-0.7f, 1, 0}, box.splineP3 = {0.7f, 1, 0}, box.splineP4 = {2, 1, 0};
  level->propHeightData.AddPropCollision(box);
  auto* shadow = PlayerShadow::Create("Shadow", nullptr);
  shadow->leftMargin = shadow->rightMargin = 0;
  auto j = engine::GameObject::Create("j");
  shadow->followJoints = {&j->transform()};
  shadow->Init(level);
  // Its right end at 11.7: the sample at 11.6 is on the prop, the one at 11.8 at the drop-off.
  j->transform().SetPosition({11.3f, 0, 0});
  shadow->leftMargin = 0.3f, shadow->rightMargin = 0.4f;
  shadow->Rebuild();
  const auto& c = shadow->buffers.colors;
  ASSERT_GE(c.size(), 4u);
  EXPECT_EQ(c[0].a, 1.0f);
  EXPECT_EQ(c[c.size() - 2].a, 1.0f) << "near vertex: the sample at 11.6";
  EXPECT_EQ(c.back().a, 0.0f) << "far vertex: the sample at 11.8, at the drop-off";
}

TEST_F(Strips, SnowEdgeStandsAroundTheRaceCameraAndSinksOverWater) {
  Make(true);
  Lane lane;
  lane.lane = 3;
  auto* edge = TrackSnowEdge::Create("Edge", nullptr, 0.45f);
  edge->leftMargin = edge->rightMargin = 1.0f;
  auto sled = engine::GameObject::Create("sled");
  sled->transform().SetPosition({2, 0, 0});  // far from the camera: it does not move the strip
  edge->followJoints = {&sled->transform()};
  engine::Gradient ramp;
  ramp.colorKeys = {{engine::Color(0, 0, 1, 1), 0.0f}, {engine::Color(0, 0, 1, 1), 1.0f}};
  edge->packedSnowRamp = &ramp;
  edge->Rebuild();  // before Init: nothing, and no crash
  edge->Init(level, &lane);
  EXPECT_EQ(level->traceTexture, nullptr);  // no trace built here; the clone still gets its inputs
  const auto& m = *edge->materialClone;
  EXPECT_NE(edge->materialClone, TrackSnowEdge::Material()) << "its own copy";
  EXPECT_FLOAT_EQ(m.GetFloat("_EdgeHeight"), 0.33f);
  EXPECT_FLOAT_EQ(m.GetFloat("_TrackLength"), level->levelData->trackData->totalTrackLength());
  EXPECT_FLOAT_EQ(m.GetFloat("_TraceMaskResolutionInverseX"), 1.0f / static_cast<float>(level->traceResolution));
  EXPECT_EQ(edge->GetComponent<engine::MeshRenderer>()->sharedMaterial(), edge->materialClone);

  struct At {
    float cameraX;
    float sink;  // below the track line
  };
  for (At at : {At{10.0f, 0.0f}, At{40.0f, 2.0f}}) {
    level->raceCamera->transform().SetPosition({at.cameraX, 5, -10});
    edge->Rebuild();
    EXPECT_NEAR(edge->transform().position().x, at.cameraX - 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(edge->transform().position().z, 0.45f) << "its own depth";
    const auto& v = edge->mesh->vertices();
    ASSERT_EQ(v.size(), 2u * 12u);
    const float x = at.cameraX - 1.0f + v[4].x;
    EXPECT_NEAR(v[4].y, 0.5f * x - at.sink, 2e-3) << "camera at " << at.cameraX;
    EXPECT_NEAR(v[5].y - v[4].y, 0.33f, 1e-5);
  }
  EXPECT_FLOAT_EQ(m.GetFloat("_PlayerIndex"), 3.0f);
  const engine::Color snow = m.GetColor("_Color");
  EXPECT_EQ(snow.r, 0.0f);
  EXPECT_EQ(snow.b, 1.0f) << "the packed-snow ramp's colour";
  lane.lane = 1;
  edge->followJoints.clear();
  edge->Rebuild();
  EXPECT_FLOAT_EQ(m.GetFloat("_PlayerIndex"), 1.0f) << "the row is read every frame, joints or not";
  // Initialised again, the fresh copy gets the row and colour though neither changed.
  edge->Init(level, &lane);
  edge->Rebuild();
  EXPECT_FLOAT_EQ(edge->materialClone->GetFloat("_PlayerIndex"), 1.0f);
  EXPECT_EQ(edge->materialClone->GetColor("_Color").r, 0.0f) << "the ramp's, not the shader's white";
}

TEST_F(Strips, RidersOnOneStretchShareTheSnowEdgeStripButNotTheirRows) {
  Make(true);
  Lane a, b;
  a.lane = 0, b.lane = 5;
  auto sled = engine::GameObject::Create("sled");
  const auto edges = EdgesOfOneSled(level, sled->transform(), a, b);
  for (float cameraX : {10.0f, 40.0f}) {
    level->raceCamera->transform().SetPosition({cameraX, 5, -10});
    for (TrackSnowEdge* e : edges) e->Rebuild();
    const auto* filterA = edges[0]->GetComponent<engine::MeshFilter>();
    const auto* filterB = edges[1]->GetComponent<engine::MeshFilter>();
    ASSERT_EQ(filterA->sharedMesh, filterB->sharedMesh) << "one strip for the stretch";
    const auto& v = filterB->sharedMesh->vertices();
    ASSERT_EQ(v.size(), 2u * 12u);
    const float x = cameraX - 1.0f + v[4].x;
    EXPECT_NEAR(v[4].y, 0.5f * x - (cameraX > 20 ? 2.0f : 0.0f), 2e-3) << "built for this camera place: " << cameraX;
    EXPECT_FLOAT_EQ(edges[1]->transform().position().z, -0.45f) << "each at its own depth";
  }
  EXPECT_FLOAT_EQ(edges[0]->materialClone->GetFloat("_PlayerIndex"), 0.0f);
  EXPECT_FLOAT_EQ(edges[1]->materialClone->GetFloat("_PlayerIndex"), 5.0f);
  // Another stretch builds its own.
  edges[1]->leftMargin = 2.0f;
  edges[1]->Rebuild();
  EXPECT_NE(edges[1]->GetComponent<engine::MeshFilter>()->sharedMesh,
            edges[0]->GetComponent<engine::MeshFilter>()->sharedMesh);
}

// A frame only places the edges; their strip is built before the draw, once, for the stretch the
// last frame placed them at, also when the edge whose mesh the others borrowed is gone by then.
TEST_F(Strips, FramesLeaveTheSnowEdgeStripToTheDraw) {
  Make(true);
  Lane a, b;
  auto sled = engine::GameObject::Create("sled");
  const auto edges = EdgesOfOneSled(level, sled->transform(), a, b);
  const engine::MeshRef lent = edges[0]->mesh;
  for (float cameraX : {10.0f, 40.0f}) {
    level->raceCamera->transform().SetPosition({cameraX, 5, -10});
    engine::Engine::StepFrame();
    EXPECT_NEAR(edges[1]->transform().position().x, cameraX - 1.0f, 1e-5) << "placed every frame";
  }
  ASSERT_EQ(edges[1]->GetComponent<engine::MeshFilter>()->sharedMesh, lent) << "one strip for the stretch";
  EXPECT_EQ(lent->vertexCount(), 0) << "nothing built without a draw";
  engine::DestroyImmediate(edges[0]->gameObject());
  TrackSnowEdge::BuildPendingStrips();
  const auto& v = lent->vertices();
  ASSERT_EQ(v.size(), 2u * 12u);
  EXPECT_NEAR(v[4].y, 0.5f * (39.0f + v[4].x) - 2.0f, 2e-3) << "built for the last frame's camera place";
  const std::vector<Vector3> drawn = v;
  // Built at once instead, the same strip.
  edges[1]->leftMargin = 2.0f;
  edges[1]->Rebuild();
  edges[1]->leftMargin = 1.0f;
  edges[1]->Rebuild();
  ASSERT_EQ(edges[1]->mesh->vertices().size(), drawn.size());
  for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(edges[1]->mesh->vertices()[i], drawn[i]) << "vertex " << i;
}

// Each edge draws only the columns around the texels its row of the trace has cut (the shader
// discards the rest): its own row, a row past the texture's last reading the last one, as the
// shader's clamped lookup does; nothing cut in its stretch draws nothing.
TEST_F(Strips, SnowEdgeDrawsOnlyTheColumnsAroundWhatItsRowHasCut) {
  Make(false);
  const float length = level->levelData->trackData->totalTrackLength();
  level->traceResolution = 150;
  const float texel = length / 150.0f;
  level->raceCamera->transform().SetPosition({20, 5, -10});
  auto sled = engine::GameObject::Create("sled");
  const auto texelAt = [&](float x) { return static_cast<int>(std::floor(x / texel)); };
  const struct {
    const char* name;
    int lane;
    std::vector<std::pair<float, int>> cuts;  // x, row
    float from, to;                           // the cut span to cover; none when from > to
  } cases[] = {
      {"nothing cut", 2, {}, 1, 0},
      {"one texel of its row", 2, {{20, 2}}, 20, 20},
      {"another row's cut", 1, {{20, 2}}, 1, 0},
      {"both ends of its stretch", 0, {{15.2f, 0}, {24.8f, 0}}, 15.2f, 24.8f},
      {"a lane past the last row reads the last", 6, {{17, 4}}, 17, 17},
      {"cut only outside its stretch", 3, {{40, 3}}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    level->traceTexture = std::make_shared<engine::Texture2D>(150, Level::traceRows, true);
    level->traceTexture->wrapModeV = engine::TextureWrapMode::Clamp;
    for (const auto& [x, row] : c.cuts) level->traceTexture->SetPixel(texelAt(x), row, engine::Color(0.5f, 0, 0, 0));
    Lane lane;
    lane.lane = c.lane;
    auto* edge = TrackSnowEdge::Create("Edge", nullptr, 0.45f);
    edge->leftMargin = edge->rightMargin = 5.0f;
    edge->followJoints = {&sled->transform()};
    edge->Init(level, &lane);
    edge->Rebuild();
    TrackSnowEdge::LimitToCutColumns();
    const auto* r = edge->GetComponent<engine::MeshRenderer>();
    if (c.from > c.to) {
      EXPECT_EQ(r->drawnTriangleCount, 0);
    } else {
      ASSERT_GT(r->drawnTriangleCount, 0);
      EXPECT_EQ(r->drawnFirstTriangle % 2, 0) << "whole columns";
      EXPECT_EQ(r->drawnTriangleCount % 2, 0);
      const auto& v = edge->strip->vertices();
      const float left = edge->transform().position().x;
      const float x0 = left + v[static_cast<size_t>(r->drawnFirstTriangle)].x;
      const float x1 = left + v[static_cast<size_t>(r->drawnFirstTriangle + r->drawnTriangleCount)].x;
      const float cut0 = static_cast<float>(texelAt(c.from)) * texel,
                  cut1 = static_cast<float>(texelAt(c.to) + 1) * texel;
      EXPECT_LE(x0, std::max(cut0 - texel, left));
      EXPECT_GE(x1, std::min(cut1 + texel, left + 10.0f));
      EXPECT_GE(x0, cut0 - 2 * texel - groundstrip::kStep) << "no more than a texel and a column to spare";
      EXPECT_LE(x1, cut1 + 2 * texel + groundstrip::kStep);
    }
    engine::DestroyImmediate(edge->gameObject());
  }
}
