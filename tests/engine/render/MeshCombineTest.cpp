// Combining meshes: positions and normals go through each instance's matrix, sub-meshes and the
// materials that draw them stay paired (or join by material when asked), and skinned meshes
// combined still skin every vertex to where it went before.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/EngineTest.h"
#include "core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshCombine.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// A unit triangle in the z = 0 plane, facing -z, with `subMeshes` sub-meshes (each the same
// triangle).
MeshRef Triangles(int subMeshes, Color c = Color::white()) {
  auto m = std::make_shared<Mesh>("tri");
  m->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  m->SetColors({c, c, c});
  for (int s = 0; s < subMeshes; ++s) m->SetTriangles({0, 1, 2}, s);
  m->RecalculateBounds();
  return m;
}

Vector3 Skin(const Mesh& m, const std::vector<Matrix4x4>& boneWorld, int v) {
  const BoneWeight& w = m.boneWeights()[static_cast<size_t>(v)];
  Vector3 out;
  for (int k = 0; k < 4; ++k) {
    const auto b = static_cast<size_t>(w.boneIndex[k]);
    out += (boneWorld[b] * m.bindposes()[b]).MultiplyPoint3x4(m.vertices()[static_cast<size_t>(v)]) * w.weight[k];
  }
  return out;
}

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST(MeshCombine, InstancesGoThroughTheirMatricesAndKeepOrMergeTheirSubMeshes) {
  auto a = Triangles(2, Color(1, 0, 0, 1));
  auto b = Triangles(1);
  b->SetNormals({});
  const Matrix4x4 moved = Matrix4x4::TRS({5, 0, 0}, Quaternion::Euler(0, 0, 90), {2, 2, 2});
  for (bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "merged" : "kept apart");
    Mesh out("out");
    out.CombineMeshes({{a.get(), -1, Matrix4x4::identity()}, {b.get(), 0, moved}}, merge);
    ASSERT_EQ(out.vertexCount(), 6);
    ASSERT_EQ(out.subMeshCount(), merge ? 1 : 3);
    if (merge) {
      EXPECT_EQ(out.GetTriangles(0), (std::vector<int>{0, 1, 2, 0, 1, 2, 3, 4, 5}));
    } else {
      EXPECT_EQ(out.GetTriangles(1), (std::vector<int>{0, 1, 2}));
      EXPECT_EQ(out.GetTriangles(2), (std::vector<int>{3, 4, 5}));
      EXPECT_EQ(out.GetIndexStart(2), 6);
    }
    ExpectNear(out.vertices()[5], {5, 2, 0});  // (1, 0) turned a quarter and doubled
    ExpectNear(out.normals()[0], {0, 0, -1});
    EXPECT_EQ(out.normals()[4], Vector3::zero()) << "an instance without normals gets zero ones";
    EXPECT_EQ(out.colors()[0], Color(1, 0, 0, 1));
    EXPECT_EQ(out.colors()[3], Color::white());
    EXPECT_TRUE(out.uv(0).empty()) << "no instance had uvs";
    EXPECT_FLOAT_EQ(out.bounds().max().x, 5);
    EXPECT_FALSE(out.isSkinned());
  }
  // A stretched instance keeps its normals perpendicular to its faces.
  auto slope = std::make_shared<Mesh>();
  slope->SetVertices({{0, 0, 0}, {1, 1, 0}, {0, 0, 1}});
  slope->SetNormals({Vector3(1, -1, 0).normalized(), Vector3(1, -1, 0).normalized(), Vector3(1, -1, 0).normalized()});
  slope->SetTriangles({0, 1, 2});
  Mesh stretched;
  stretched.CombineMeshes({{slope.get(), -1, Matrix4x4::TRS({}, Quaternion::identity(), {3, 1, 1})}});
  const Vector3 edge = stretched.vertices()[1] - stretched.vertices()[0];
  EXPECT_NEAR(Vector3::Dot(edge, stretched.normals()[0]), 0, 1e-5f);
  // An instance of the mesh itself is read before it is replaced.
  a->CombineMeshes({{a.get(), -1, Matrix4x4::identity()}, {a.get(), 0, Matrix4x4::Translate({0, 0, 1})}});
  EXPECT_EQ(a->vertexCount(), 6);
  EXPECT_EQ(a->GetTriangles(0).size(), 9u);
}

TEST(MeshCombine, SkinnedMeshesStaySkinnedWhereTheyWere) {
  // One-bone meshes: each vertex on its bone, bound where the bone stood.
  auto part = [](Vector3 boneAt) {
    auto m = Triangles(1);
    BoneWeight w;
    w.weight[0] = 1;
    m->SetBoneWeights({w, w, w});
    m->SetBindposes({Matrix4x4::Translate(-boneAt)});
    return m;
  };
  auto a = part({0, 0, 0}), b = part({0, 3, 0});
  const Matrix4x4 tb = Matrix4x4::TRS({1, 2, 0}, Quaternion::Euler(0, 0, 30), {1, 1, 1});
  Mesh out;
  out.CombineMeshes({{a.get(), -1, Matrix4x4::identity()}, {b.get(), -1, tb}});
  ASSERT_TRUE(out.isSkinned());
  ASSERT_EQ(out.bindposes().size(), 2u);
  EXPECT_EQ(out.boneWeights()[3].boneIndex[0], 1) << "the second mesh's bones come after the first's";
  // Bones moved somewhere: each combined vertex lands where its own mesh put it.
  const std::vector<Matrix4x4> boneA = {Matrix4x4::TRS({2, 0, 0}, Quaternion::Euler(0, 0, 45), {1, 1, 1})};
  const std::vector<Matrix4x4> boneB = {Matrix4x4::Translate({-1, 5, 2})};
  const std::vector<Matrix4x4> both = {boneA[0], boneB[0]};
  for (int v = 0; v < 3; ++v) {
    ExpectNear(Skin(out, both, v), Skin(*a, boneA, v));
    ExpectNear(Skin(out, both, v + 3), Skin(*b, boneB, v));
  }
  // A plain mesh among them drops the skin rather than guess its bones.
  auto plain = Triangles(1);
  Mesh mixed;
  mixed.CombineMeshes({{a.get(), -1, Matrix4x4::identity()}, {plain.get(), -1, Matrix4x4::identity()}});
  EXPECT_FALSE(mixed.isSkinned());
}

class CombineRenderersTest : public EngineTest {};

TEST_F(CombineRenderersTest, EverySubMeshKeepsTheMaterialThatDrewIt) {
  auto red = std::make_shared<Material>("Glimra/Unlit"), blue = std::make_shared<Material>("Glimra/Unlit");
  auto root = GameObject::Create("root");
  root->transform().SetPosition({10, 0, 0});
  auto add = [&](const char* name, Vector3 at, int subMeshes, std::vector<MaterialRef> mats) {
    auto go = GameObject::Create(name);
    go->transform().SetPosition(at);
    go->AddComponent<MeshFilter>()->sharedMesh = Triangles(subMeshes);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterials(std::move(mats));
    return r;
  };
  // One material per sub-mesh; a second sub-mesh that reuses the last material; a renderer
  // without a material (left out).
  auto* r1 = add("one", {11, 0, 0}, 2, {red, blue});
  auto* r2 = add("two", {12, 0, 0}, 2, {blue});
  auto* r3 = add("none", {13, 0, 0}, 1, {});
  auto apart = CombineRenderers({r1, r2, r3, nullptr}, &root->transform(), false);
  ASSERT_EQ(apart.mesh->subMeshCount(), 4);
  EXPECT_EQ(apart.materials, (std::vector<MaterialRef>{red, blue, blue, blue}));
  EXPECT_EQ(apart.mesh->vertexCount(), 6);
  ExpectNear(apart.mesh->vertices()[0], {1, 0, 0});  // in the root's space
  ExpectNear(apart.mesh->vertices()[3], {2, 0, 0});

  auto joined = CombineRenderers({r1, r2, r3}, &root->transform(), true);
  ASSERT_EQ(joined.mesh->subMeshCount(), 2);
  EXPECT_EQ(joined.materials, (std::vector<MaterialRef>{red, blue}));
  EXPECT_EQ(joined.mesh->GetTriangles(0), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(joined.mesh->GetTriangles(1), (std::vector<int>{0, 1, 2, 3, 4, 5, 3, 4, 5}));
}
