// Merging the flat runs of a column strip (the track's front face): which columns stay, that the
// kept vertices keep their attributes, and that the strip still covers the same outline.
#include <gtest/gtest.h>

#include <cmath>
#include <cctype>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "level/builder/LevelTrack.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// A strip of `heights.size()` columns 0.2 apart: a lower vertex 40 below the top, then the top;
// v is the depth below the top, as the front face has it.
std::shared_ptr<engine::Mesh> Strip(const std::vector<float>& heights, const std::function<Color(size_t)>& color) {
  auto m = std::make_shared<engine::Mesh>("strip");
  std::vector<Vector3> v;
  std::vector<Color> c;
  std::vector<Vector2> uv;
  for (size_t i = 0; i < heights.size(); ++i) {
    const float x = 0.2f * static_cast<float>(i);
    v.push_back({x, heights[i] - 40.0f, -17.0f});
    v.push_back({x, heights[i], -17.0f});
    uv.push_back({x, 40.0f});
    uv.push_back({x, 0.0f});
    c.push_back(color(i));
    c.push_back(color(i));
  }
  std::vector<int> t;
  for (int i = 0; i + 1 < static_cast<int>(heights.size()); ++i)
    for (int k : {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 2, 2 * i + 1, 2 * i + 3}) t.push_back(k);
  m->SetVertices(v);
  m->SetColors(c);
  m->SetUVs(0, uv);
  m->SetTriangles(t);
  m->RecalculateNormals();
  return m;
}

Color White(size_t) { return Color::white(); }

// The columns' x that a merged strip keeps.
std::vector<float> KeptX(const engine::Mesh& m) {
  std::vector<float> x;
  for (size_t i = 0; i < m.vertices().size(); i += 2) x.push_back(m.vertices()[i].x);
  return x;
}

struct MergeCase {
  const char* name;
  std::vector<float> heights;
  std::function<Color(size_t)> color;
  std::vector<float> keptX;
};

class FlatColumns : public ::testing::TestWithParam<MergeCase> {};

TEST_P(FlatColumns, KeepsTheColumnsWhereTheStripBendsOrChanges) {
  const MergeCase& c = GetParam();
  auto mesh = Strip(c.heights, c.color);
  const auto before = *mesh;
  LevelTrack::MergeFlatColumns(*mesh);
  const std::vector<float> kept = KeptX(*mesh);
  ASSERT_EQ(kept.size(), c.keptX.size());
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_NEAR(kept[i], c.keptX[i], 1e-5f) << "column " << i;
  // Every kept vertex is the one it was, with its normal, colour and uv.
  for (size_t i = 0; i < mesh->vertices().size(); ++i) {
    const auto k = static_cast<size_t>(std::lround(mesh->vertices()[i].x / 0.2f)) * 2 + i % 2;
    EXPECT_EQ(mesh->vertices()[i], before.vertices()[k]);
    EXPECT_EQ(mesh->normals()[i], before.normals()[k]);
    EXPECT_EQ(mesh->colors()[i], before.colors()[k]);
    EXPECT_EQ(mesh->uv(0)[i], before.uv(0)[k]);
  }
  // Still a strip of quads between neighbouring kept columns.
  EXPECT_EQ(mesh->GetTriangles(0).size(), 6 * (kept.size() - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Strips, FlatColumns,
    ::testing::Values(MergeCase{"level", {1, 1, 1, 1, 1, 1}, White, {0.0f, 1.0f}},
                      MergeCase{"an even slope", {0, 0.1f, 0.2f, 0.3f, 0.4f}, White, {0.0f, 0.8f}},
                      MergeCase{"a bend", {0, 0, 0, 0, 0.2f, 0.4f, 0.6f}, White, {0.0f, 0.6f, 1.2f}},
                      MergeCase{"a change of surface colour",
                                {2, 2, 2, 2, 2},
                                [](size_t i) { return i < 3 ? Color::white() : Color(0.5f, 0.5f, 0.5f, 1); },
                                {0.0f, 0.4f, 0.6f, 0.8f}},
                      MergeCase{"bumps every column", {0, 0.3f, 0, 0.3f, 0}, White, {0.0f, 0.2f, 0.4f, 0.6f, 0.8f}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(FlatColumnsMesh, LeavesOtherMeshesAlone) {
  // Two columns' quad split the other way round is not the strip's pattern.
  auto mesh = Strip({1, 1, 1, 1}, White);
  std::vector<int> t = mesh->GetTriangles(0);
  t[0] = 1, t[1] = 0, t[2] = 2;
  mesh->SetTriangles(t);
  const auto vertices = mesh->vertices().size();
  LevelTrack::MergeFlatColumns(*mesh);
  EXPECT_EQ(mesh->vertices().size(), vertices);

  auto single = std::make_shared<engine::Mesh>("quad");
  single->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  single->SetTriangles({0, 1, 2, 2, 1, 3});
  single->RecalculateNormals();
  LevelTrack::MergeFlatColumns(*single);
  EXPECT_EQ(single->vertices().size(), 4u);
}

TEST(FlatColumnsMesh, TheMergedStripCoversTheSameOutline) {
  // Heights along a level run, a slope and a level run again: the top edge's height at points
  // between the columns is the same before and after.
  const std::vector<float> h = {1, 1, 1, 1, 1.2f, 1.4f, 1.6f, 1.6f, 1.6f, 1.6f};
  auto mesh = Strip(h, White);
  LevelTrack::MergeFlatColumns(*mesh);
  EXPECT_LT(mesh->vertices().size(), 2 * h.size());
  auto topAt = [](const engine::Mesh& m, float x) {
    const auto& v = m.vertices();
    for (size_t i = 3; i < v.size(); i += 2)
      if (x <= v[i].x) {
        const float t = (x - v[i - 2].x) / (v[i].x - v[i - 2].x);
        return v[i - 2].y + (v[i].y - v[i - 2].y) * t;
      }
    return v.back().y;
  };
  auto original = Strip(h, White);
  for (float x = 0.0f; x <= 1.8f; x += 0.05f) EXPECT_NEAR(topAt(*mesh, x), topAt(*original, x), 1e-5f) << "x " << x;
}

}  // namespace
