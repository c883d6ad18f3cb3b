// The mesh file: what is written reads back the same (and writes the same bytes again), and a
// broken file is refused with a message saying what is wrong, whatever its bytes say about the
// counts that follow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/MeshFile.h"

using namespace engine;

namespace {

// Two sub-meshes, every channel, two bones (the second a child of the first).
Mesh Sample() {
  Mesh m("sample");
  // The last vertex alone leaves the z = 0 plane, which gives the bounds check a depth of 0.5 to
  // look for.
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0.5f}});
  m.SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  m.SetUVs(0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
  m.SetColors({Color::white(), Color::white(), Color(1, 0, 0, 1), Color(0, 1, 0, 0.5f)});
  m.SetTriangles({0, 1, 2}, 0);
  m.SetTriangles({2, 1, 3}, 1);
  BoneWeight a, b;
  a.weight[0] = 1;
  // Vertices 2 and 3 use this weight, split 0.25 and 0.75 over both bones; vertices 0 and 1 hang
  // wholly on bone 0. Each set adds up to one, as the format demands.
  b.boneIndex[0] = 0, b.boneIndex[1] = 1;
  b.weight[0] = 0.25f, b.weight[1] = 0.75f;
  m.SetBoneWeights({a, a, b, b});
  m.SetBindposes({Matrix4x4::identity(), Matrix4x4::Translate({-1, 0, 0})});
  return m;
}

// A parent of -1 marks a root, so "legs" hangs on "hips". Parents are indices of earlier bones.
std::vector<uint8_t> SampleBytes() { return MeshFile::Write(Sample(), {"hips", "legs"}, {-1, 0}); }

// Byte offsets in the sample's file.
constexpr size_t kVersionAt = 4, kVertexCountAt = 12, kNameAt = 24;
// 24 + 2 bytes of name length + 6 letters = 32. These offsets hold for this sample only: changing
// its name, vertex count, channels or triangles moves everything behind the change.
constexpr size_t kPositionsAt = kNameAt + 2 + 6;  // "sample"
constexpr size_t kNormalsAt = kPositionsAt + 4 * 12;
// Behind the normals lie 4 uvs of 8 bytes and 4 colors of 16, so 80 + 48 + 32 + 64 = 224.
constexpr size_t kSubMeshesAt = kNormalsAt + 4 * 12 + 4 * 8 + 4 * 16;
// Each sub-mesh is a 4-byte index count and three 4-byte indices, 16 bytes, so the skin starts at
// 224 + 32 = 256.
constexpr size_t kSkinAt = kSubMeshesAt + 2 * (4 + 3 * 4);
// A vertex's skin takes 20 bytes, four one-byte bone indices and then four float weights, so the
// bones start at 256 + 80 = 336.
constexpr size_t kBonesAt = kSkinAt + 4 * 20;

// Callers name T themselves, since it sets how many bytes are overwritten. The copy goes through
// memcpy because an offset need not be aligned for T.
template <class T>
void Poke(std::vector<uint8_t>& bytes, size_t at, T v) {
  std::memcpy(bytes.data() + at, &v, sizeof v);
}

}  // namespace

TEST(MeshFile, WhatIsWrittenReadsBackTheSame) {
  const Mesh m = Sample();
  const auto bytes = SampleBytes();
  auto read = MeshFile::Read(bytes);
  ASSERT_TRUE(read) << read.error();
  const Mesh& r = *read->mesh;
  EXPECT_EQ(r.name, "sample");
  EXPECT_EQ(r.vertices(), m.vertices());
  EXPECT_EQ(r.normals(), m.normals());
  EXPECT_EQ(r.uv(0), m.uv(0));
  EXPECT_EQ(r.colors(), m.colors());
  ASSERT_EQ(r.subMeshCount(), 2);
  EXPECT_EQ(r.GetTriangles(1), m.GetTriangles(1));
  EXPECT_EQ(r.boneWeights(), m.boneWeights());
  EXPECT_EQ(r.bindposes(), m.bindposes());
  EXPECT_EQ(read->boneNames, (std::vector<std::string>{"hips", "legs"}));
  EXPECT_EQ(read->boneParents, (std::vector<int>{-1, 0}));
  EXPECT_FLOAT_EQ(r.bounds().max().z, 0.5f) << "bounds are computed on reading";
  // Comparing whole files also covers what the checks above leave out, such as the first
  // sub-mesh's triangles.
  EXPECT_EQ(MeshFile::Write(r, read->boneNames, read->boneParents), bytes) << "the same mesh writes the same bytes";

  // A plain mesh without optional channels.
  Mesh plain("plain");
  plain.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  plain.SetTriangles({0, 1, 2});
  auto p = MeshFile::Read(MeshFile::Write(plain, {}, {}));
  ASSERT_TRUE(p) << p.error();
  EXPECT_TRUE(p->mesh->normals().empty());
  EXPECT_FALSE(p->mesh->isSkinned());

  // And from a file.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("meshfile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    std::to_string(reinterpret_cast<uintptr_t>(&p)));
  std::filesystem::create_directories(dir);
  {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before Load opens it. Binary mode keeps bytes that look like line ends unchanged.
    std::ofstream(dir / "m.gmesh", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const auto stored = MeshFile::Load((dir / "m.gmesh").string());
  EXPECT_TRUE(stored) << stored.error();
  const auto missing = MeshFile::Load((dir / "none.gmesh").string());
  // The checks from here on are EXPECTs, so a failure still reaches the removal of the directory.
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error().find("none.gmesh"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(MeshFile, BrokenFilesAreRefusedWithTheReason) {
  // Each case spoils one thing in an otherwise valid file and names a piece of the message
  // expected for it.
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> breakIt;
    const char* says;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Both vertex counts are wrong in different ways: 200000 is refused because the data runs out,
  // 0xffffffff because it is over the limit. Vertex 4 is the first index past the sample's four.
  // The repeated name has the same length as the one it replaces, so nothing behind it shifts; it
  // is reached over the first bone's name (2 + 4), parent (2), matrix (64) and the second name's
  // length (2).
  const Case cases[] = {
      {"another file", [](auto& b) { b[0] = 'P'; }, "not a mesh file"},
      {"a later version", [](auto& b) { Poke<uint32_t>(b, kVersionAt, 2); }, "version 2"},
      {"unknown flags", [](auto& b) { Poke<uint32_t>(b, 8, 0x1f); }, "flags"},
      {"more vertices than the file holds", [](auto& b) { Poke<uint32_t>(b, kVertexCountAt, 200000); }, "ends inside"},
      {"too many vertices", [](auto& b) { Poke<uint32_t>(b, kVertexCountAt, 0xffffffffu); }, "more than"},
      {"no sub-mesh", [](auto& b) { Poke<uint32_t>(b, 16, 0); }, "sub-meshes"},
      {"bones without a skin", [](auto& b) { Poke<uint32_t>(b, 8, 7); }, "a skin needs bones"},
      {"a position that is not a number", [nan](auto& b) { Poke<float>(b, kPositionsAt + 4, nan); }, "positions value"},
      {"an infinite normal", [](auto& b) { Poke<float>(b, kNormalsAt, std::numeric_limits<float>::infinity()); },
       "normals value"},
      {"half a triangle", [](auto& b) { Poke<uint32_t>(b, kSubMeshesAt, 2); }, "not whole triangles"},
      {"an index past the vertices", [](auto& b) { Poke<uint32_t>(b, kSubMeshesAt + 8, 4); }, "names vertex 4"},
      {"weights that add up to more than one", [](auto& b) { Poke<float>(b, kSkinAt + 4, 1.5f); }, "add up to one"},
      {"a negative weight", [](auto& b) { Poke<float>(b, kSkinAt + 20 * 2 + 8, -0.25f); }, "add up to one"},
      {"a weight on a missing bone", [](auto& b) { b[kSkinAt + 20 * 2 + 1] = 7; }, "bone 7 of 2"},
      {"a bone whose parent comes after it", [](auto& b) { Poke<int16_t>(b, kBonesAt + 2 + 4, 1); },
       "not an earlier bone"},
      {"two bones of one name", [](auto& b) { std::memcpy(b.data() + kBonesAt + 2 + 4 + 2 + 64 + 2, "hips", 4); },
       "repeated name"},
      {"a bind pose that is not affine", [](auto& b) { Poke<float>(b, kBonesAt + 2 + 4 + 2 + 3 * 4, 1.0f); }, "affine"},
      {"bytes after the mesh", [](auto& b) { b.push_back(0); }, "1 bytes follow"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that one case's damage never reaches the next.
    auto bytes = SampleBytes();
    c.breakIt(bytes);
    const auto read = MeshFile::Read(bytes);
    EXPECT_FALSE(read) << c.name;
    EXPECT_NE(read.error().find(c.says), std::string::npos) << c.name << ": " << read.error();
  }
  // Cut anywhere, the file is refused.
  const auto whole = SampleBytes();
  // From the empty file up to one byte short of the whole, which is left out because it is valid.
  for (size_t n = 0; n < whole.size(); ++n) {
    const auto read = MeshFile::Read(std::span(whole.data(), n));
    EXPECT_FALSE(read) << "cut at " << n;
    EXPECT_FALSE(read.error().empty());
  }
}

TEST(MeshFile, TheWriterRefusesWhatTheReaderWould) {
  Mesh m = Sample();
  EXPECT_THROW(MeshFile::Write(m, {"hips"}, {-1}), std::invalid_argument) << "a name per bone";
  // The second bone names itself as parent, and 1 is not an earlier index than 1.
  EXPECT_THROW(MeshFile::Write(m, {"hips", "legs"}, {-1, 1}), std::invalid_argument) << "parents come first";
  // A copy, so the mesh changes only when the weights are set again. Vertex 0 then adds up to 0.5,
  // and with names and parents valid the weights are the only reason left to throw.
  auto w = m.boneWeights();
  w[0].weight[0] = 0.5f;
  m.SetBoneWeights(w);
  EXPECT_THROW(MeshFile::Write(m, {"hips", "legs"}, {-1, 0}), std::invalid_argument);
}

// The shipped sled and rider meshes read, at two levels of detail (the second lighter), with uvs
// in their own square; the race's frame and tracks are skinned on the sled skeleton, every rider
// piece on the whole rider skeleton; each tier of a part looks different from the one before.
TEST(MeshFile, TheShippedMeshesReadAndFitTheirRoles) {
  const std::filesystem::path bundles = std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Bundles";
  // Takes a key without the extension. A failed load is reported here but still returned, so
  // callers check the result before they use the mesh.
  auto load = [&](const std::string& key) {
    auto m = MeshFile::Load((bundles / (key + ".gmesh")).string());
    EXPECT_TRUE(m) << m.error();
    return m;
  };
  // The index list is flat, three entries to a triangle.
  auto triangles = [](const MeshFileData& d) { return d.mesh->triangles().size() / 3; };
  int files = 0;
  for (const char* folder : {"SledParts", "RiderGear"})
    for (const auto& f : std::filesystem::directory_iterator(bundles / folder)) {
      if (f.path().extension() != ".gmesh") continue;  // the parts' textures lie beside them
      auto m = MeshFile::Load(f.path().string());
      ASSERT_TRUE(m) << m.error();
      for (const auto& uv : m->mesh->uv(0)) ASSERT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << f.path();
      ++files;
    }
  // Without a count, empty folders would pass the loop above unnoticed.
  EXPECT_GT(files, 100);

  for (const char* part : {"hood", "bar", "seat", "skis", "track", "ecu"}) {
    // Starts empty for each part, so tier 1 passes the comparison and each later tier is held
    // against the one just before it.
    std::vector<Vector3> previous;
    for (int tier = 1; tier <= 9; ++tier) {
      const std::string stem = std::string(part) + "_t" + std::to_string(tier) + "_mesh0";
      auto lod0 = load("SledParts/" + stem + "_lod0"), lod1 = load("SledParts/" + stem + "_lod1");
      ASSERT_TRUE(lod0 && lod1) << stem;
      EXPECT_LT(triangles(*lod1), triangles(*lod0)) << stem << ": level 1 is the lighter";
      EXPECT_NE(lod0->mesh->vertices(), previous) << stem << " looks like the tier before";
      previous = lod0->mesh->vertices();
      // Of these meshes only the track's level 1 is skinned; its level 0, like that of the other
      // parts, is not.
      EXPECT_EQ(lod1->mesh->isSkinned(), std::string(part) == "track") << stem;
      EXPECT_FALSE(lod0->mesh->isSkinned()) << stem;
    }
  }
  for (const char* key : {"SledParts/baseframe_lod1", "SledParts/track_mesh1_lod1", "SledParts/track_t4_mesh0_lod1"}) {
    auto m = load(key);
    ASSERT_TRUE(m && m->mesh->isSkinned()) << key;
    EXPECT_EQ(m->boneNames[0], "Root") << key;
  }
  std::vector<std::string> skeleton;
  for (const char* set : {"default", "monosuit"})
    for (const char* body : {"male", "female"})
      for (const char* type : {"helmet", "goggles", "gloves", "torso", "pants", "boots"})
        for (int lod = 0; lod < 2; ++lod) {
          const bool special = std::string(set) == "monosuit";
          // The monosuit is looked up only as torso and pants: 2 bodies x 2 types x 2 levels, 8
          // files beside the default set's 24.
          if (special && std::string(type) != "torso" && std::string(type) != "pants") continue;
          const std::string key =
              std::string("RiderGear/") + set + "_" + body + "_" + type + "_lod" + std::to_string(lod);
          auto m = load(key);
          ASSERT_TRUE(m && m->mesh->isSkinned()) << key;
          // The first mesh loaded sets the skeleton for all the others. The comparison includes
          // the order of the names, because vertex weights refer to bones by index.
          if (skeleton.empty()) skeleton = m->boneNames;
          EXPECT_EQ(m->boneNames, skeleton) << key << " is on the one rider skeleton";
        }
  // The bodies differ.
  EXPECT_NE(load("RiderGear/default_male_torso_lod0")->mesh->vertices(),
            load("RiderGear/default_female_torso_lod0")->mesh->vertices());
}
