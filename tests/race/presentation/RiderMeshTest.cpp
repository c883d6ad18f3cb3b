// The rider's meshes: which path each slot wears (special sets, bodies, levels), fallbacks for
// missing meshes, the bake onto one skeleton, the one-at-a-time skin lock, gear asked for
// while a bake runs (baked after it, so the recorded gear is always the built one), and the
// helmet effects of race and menu riders.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Application.h"
#include "engine/EngineTest.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/EffectManager.h"
#include "race/presentation/graphics/GraphicsTemplates.h"
#include "race/presentation/graphics/RiderGraphics.h"
#include "race/presentation/graphics/RiderMeta.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Settings.h"

namespace {

// Follows a rider's gear look until it is one combined skinned mesh with a skin and a helmet
// effect. RiderMeta picks and loads the mesh of each slot, and RiderGraphics::SetEquipment bakes
// them over several frames, then asks its skin source for textures under a lock that all riders
// share. HeldSkin leaves each request open until a test resolves it, which decides when the lock
// passes on. Work advances only as the tests step engine frames, mostly in loops with an upper
// limit, so a bake that never ends fails a check instead of hanging. The texture layout parser is
// tested separately, on JSON text.
const std::filesystem::path kData(GLIMRA_SOURCE_DATA_DIR);

// Builds a look whose descriptions are the tag plus the slot's index, such as "a0", "a1". Equal
// texts would cancel out in pairs under an exclusive-or, so looks with different tags could end up
// with the same hash. Only the torso can get a mesh set.
RiderGearLook Gear(const std::string& tag, bool male = true, const std::string& torsoSet = "") {
  RiderGearLook e;
  e.isMale = male;
  // Each slot its own description: the hash joins them by exclusive-or.
  for (size_t i = 0; i < e.descriptions.size(); ++i) e.descriptions[i] = tag + std::to_string(i);
  e.meshSets[static_cast<size_t>(RiderGearSlot::Torso)] = torsoSet;
  return e;
}

// A skin that settles when the test says so, noting who asked in which order.
class HeldSkin : public RiderSkinSource {
 public:
  // One entry per request, the rider's object name and its first description, such as "A:a0". The
  // first character therefore tells which rider asked.
  std::vector<std::string> asked;
  // Has the same order as asked: resolving entry n answers request n.
  std::vector<Tessolt::Deferred<Textures>> pending;
  // Returns at once with a promise that stays pending, so the asking rider keeps waiting until a
  // test resolves the stored entry.
  Tessolt::Promise<Textures> GetRiderTexture(const engine::Handle<engine::Component>& listener, const RiderGearLook& e,
                                             int) override {
    asked.push_back(listener->gameObject().name + ":" + e.descriptions[0]);
    pending.emplace_back();
    return pending.back().Promise();
  }
};

class RiderMeshTest : public EngineTest {
 protected:
  // The content path is global to the application, so the old one is kept here for TearDown to put
  // back.
  void SetUp() override {
    EngineTest::SetUp();
    previous_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(kData.string());
    meta_ = RiderMeta::Load(kData / "Player" / "RiderMeta.json");
    riderT_ = RiderGraphicsTemplate::Load(kData / "Player" / "RiderGraphics.json");
    sledT_ = SledGraphicsTemplate::Load(kData / "Player" / "SledGraphics.json");
  }
  void TearDown() override {
    engine::Application::SetContentPath(previous_);
    EngineTest::TearDown();
  }
  // The sled is built first because the rider is built onto it. The name goes on the graphics
  // object itself, not only on the holder, since that is the object HeldSkin records.
  RiderGraphics* Rider(const char* name) {
    engine::GameObject* holder = engine::GameObject::Create(name).Get();
    sleds_.push_back(BuildSledGraphics(sledT_, &holder->transform()));
    RiderGraphics* r = BuildRiderGraphics(riderT_, &meta_, sleds_.back(), &holder->transform());
    r->gameObject().name = name;
    r->skinSource = &skin_;
    return r;
  }
  // True for a rejected promise as well as a resolved one: it shows that waiting has ended, not
  // that it ended well.
  static bool Settled(const Tessolt::Promise<>& p) { return p.State() != Tessolt::DeferredState::Pending; }
  void Frames(int n) { engine::Engine::StepFrames(n); }

  std::string previous_;
  RiderMeta meta_;
  RiderGraphicsTemplate riderT_;
  SledGraphicsTemplate sledT_;
  std::vector<BuiltSled> sleds_;
  HeldSkin skin_;
};

}  // namespace

TEST_F(RiderMeshTest, PathsBySetBodyAndLevel) {
  // An empty path in the last column means that the set offers nothing for that slot and the
  // body's default mesh is to be used.
  struct Case {
    const char* what;
    std::string set;
    RiderGearSlot slot;
    int lod;
    bool male;
    std::string path;
  } cases[] = {
      {"no set: the default", "", RiderGearSlot::Torso, 1, true, ""},
      {"an unknown set: the default", "nosuchset", RiderGearSlot::Torso, 1, true, ""},
      {"a set's own slot", "monosuit", RiderGearSlot::Torso, 0, true, "monosuit_male_torso_lod0"},
      {"a female body with female meshes", "monosuit", RiderGearSlot::Pants, 1, false, "monosuit_female_pants_lod1"},
      {"a slot the set leaves alone", "monosuit", RiderGearSlot::Helmet, 1, true, ""},
      {"a level of 2 counts as 1", "monosuit", RiderGearSlot::Torso, 2, true, "monosuit_male_torso_lod1"},
      {"a negative level counts as 0", "monosuit", RiderGearSlot::Torso, -3, true, "monosuit_male_torso_lod0"},
  };
  for (const auto& c : cases) EXPECT_EQ(meta_.MeshPathFor(c.set, c.slot, c.lod, c.male), c.path) << c.what;

  // A female rider of a set without female meshes wears the male ones.
  meta_.AddMesh("maleonly", RiderMeshPaths{{"", "", "", "a_lod0", "", ""}},
                RiderMeshPaths{{"", "", "", "a_lod1", "", ""}});
  // Only male paths were added, first those of level 0, then those of level 1, with the torso in
  // the fourth place. The female request at level 1 therefore ends at "a_lod1".
  EXPECT_EQ(meta_.MeshPathFor("maleonly", RiderGearSlot::Torso, 1, false), "a_lod1");
}

TEST_F(RiderMeshTest, TheSkinGeneratorsMeshKeyAndItsCustomMaps) {
  // These four fields reappear in the logged error below, which is how a maintainer of the
  // catalogue finds the decal.
  RiderGearDecal decal;
  decal.type = RiderGearType::Jersey;
  decal.name = "velmora monosuit";
  decal.brand = "velmora";
  decal.id = "velmora_monosuit_decal";
  struct Case {
    const char* what;
    std::string set;
    RiderGearType type;
    int lod;
    bool male;
    std::string key;
  } cases[] = {
      {"a set's own slot", "monosuit", RiderGearType::Jersey, 0, true, "monosuit_male_torso_lod0"},
      {"any level but 0 is 1", "monosuit", RiderGearType::Pants, 5, false, "monosuit_female_pants_lod1"},
      {"a slot the set leaves alone", "monosuit", RiderGearType::Gloves, 0, true, ""},
      {"a set type has no mesh", "monosuit", RiderGearType::Monosuit, 0, true, ""},
      {"an unknown set", "nosuchset", RiderGearType::Jersey, 0, true, ""},
  };
  // This lookup treats levels differently from MeshPathFor's clamping: anything but 0 becomes 1,
  // so the 5 in the table gives a key ending in lod1.
  for (const auto& c : cases) EXPECT_EQ(meta_.GetMeshAssetKey(c.set, c.type, c.lod, decal, c.male), c.key) << c.what;

  std::vector<std::string> errors;
  // The sink holds a reference to the local vector, so it must be reset before this test returns.
  // That is why ResetSink comes before the first ASSERT that could leave early.
  engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Error) errors.emplace_back(text);
  });
  // An empty set name gives an empty key and also logs exactly one error that describes the decal.
  EXPECT_EQ(meta_.GetMeshAssetKey("", RiderGearType::Jersey, 0, decal, true), "");
  engine::Log::ResetSink();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "Decal with empty set name found:\nDecal name: velmora monosuit\nDecal type: Jersey\n"
            "Decal brand: velmora\nDecal id: velmora_monosuit_decal");

  // The last two references differ only in case and both match the lookup below, so the normal map
  // tells which of them was taken.
  meta_.customMeshInfo = {{"other_mesh", "RiderGear/a", "", ""},
                          {"Monosuit_Male_Torso_LOD0", "RiderGear/n", "RiderGear/r", "RiderGear/ao"},
                          {"monosuit_male_torso_lod0", "RiderGear/second", "", ""}};
  const CustomMeshInfo* info = meta_.GetCustomMeshInfo("monosuit_male_torso_lod0");
  ASSERT_TRUE(info) << "the reference matches ignoring case";
  EXPECT_EQ(info->normal, "RiderGear/n") << "the first match wins";
  EXPECT_FALSE(meta_.GetCustomMeshInfo("")) << "an empty reference matches nothing";
  // A mere prefix of a reference is no match; the whole name has to agree.
  EXPECT_FALSE(meta_.GetCustomMeshInfo("monosuit_male_torso"));
}

TEST_F(RiderMeshTest, AMissingMeshFallsBackToTheBodysDefault) {
  // The load needs a component as its listener, and an empty script on a bare object is enough.
  engine::GameObject* host = engine::GameObject::Create("Host").Get();
  engine::Handle<engine::Component> listener(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  engine::MeshRef got;
  meta_.AddMesh("broken", RiderMeshPaths{{"", "", "", "no_such_mesh", "", ""}},
                RiderMeshPaths{{"", "", "", "no_such_mesh", "", ""}});
  meta_.GetMesh(listener, 1, false, "broken", RiderGearSlot::Torso).Done([&](const engine::MeshRef& m) { got = m; });
  Frames(3);
  ASSERT_TRUE(got);
  // The broken set has male paths only, so the path that failed was a male one. The fallback still
  // goes by the rider's own body and level: female, level 1.
  EXPECT_EQ(got, meta_.femaleLods[1][RiderGearSlot::Torso]);
}

TEST_F(RiderMeshTest, BakesTheSixPartsOntoOneSkeleton) {
  RiderGraphics* r = Rider("A");
  auto done = r->SetEquipment(Gear("one", true, "monosuit"));
  // SetEquipment only starts the bake; the combined mesh is there once later frames have finished
  // it.
  EXPECT_TRUE(r->isBakingMesh);
  for (int i = 0; i < 10 && r->isBakingMesh; ++i) Frames(1);
  ASSERT_FALSE(r->isBakingMesh);
  const engine::SkinnedMeshRenderer* c = r->renderers.combined;
  ASSERT_TRUE(c->sharedMesh);
  EXPECT_TRUE(c->sharedMesh->isSkinned());
  // Every bone appears once, by name.
  std::set<std::string> names;
  for (engine::Transform* b : c->bones())
    EXPECT_TRUE(names.insert(b->gameObject().name).second) << b->gameObject().name;
  // Bones and bind poses are matched by index, so a count that differs would deform the mesh with
  // the wrong matrices.
  EXPECT_EQ(c->sharedMesh->bindposes().size(), c->bones().size());
  // Adds up the five default pieces without the torso. The monosuit's torso has no known count
  // here, so the combined mesh only has to be larger than this sum.
  size_t vertices = 0;
  for (RiderGearSlot s : {RiderGearSlot::Helmet, RiderGearSlot::Goggles, RiderGearSlot::Gloves, RiderGearSlot::Pants,
                          RiderGearSlot::Boots})
    vertices += meta_.maleLods[1][s]->vertices().size();
  EXPECT_GT(c->sharedMesh->vertices().size(), vertices) << "the monosuit's torso was added too";
  // Merging pieces means renumbering their bone indices for the shared list. Each of a vertex's
  // four indices must stay below its length, even where the weight is zero.
  for (const engine::BoneWeight& w : c->sharedMesh->boneWeights())
    for (int k = 0; k < 4; ++k) EXPECT_LT(w.boneIndex[k], static_cast<int>(c->bones().size()));
  // The skin is asked for as part of the same call, so the promise cannot settle before this.
  // Using at() makes a request that never came an exception instead of an invalid access.
  skin_.pending.at(0).Resolve(RiderSkinSource::Textures{});
  Frames(1);
  EXPECT_TRUE(Settled(done));
}

TEST_F(RiderMeshTest, TheSledDetailSettingPicksTheGearMeshesLevel) {
  // The settings are global to the process, so the old quality is put back at the end.
  const int32_t saved = PlayerData().settings.data.graphicsBikeQuality;
  int baked = 0;
  // The setting's level, clamped to the two the meshes have.
  for (auto [setting, lod] : {std::pair{0, 0}, {1, 1}, {4, 1}, {-2, 0}}) {
    PlayerData().settings.data.graphicsBikeQuality = setting;
    RiderGraphics* r = Rider(("Q" + std::to_string(setting)).c_str());
    // No mesh set is given, so the female rider wears just the default pieces and the vertex count
    // can be predicted exactly.
    r->SetEquipment(Gear("q" + std::to_string(setting), false));
    for (int i = 0; i < 10 && r->isBakingMesh; ++i) Frames(1);
    ASSERT_FALSE(r->isBakingMesh) << setting;
    size_t vertices = 0;
    // The expected count is the plain sum over the level's pieces: combining neither merges nor
    // drops vertices.
    for (const engine::MeshRef& m : meta_.femaleLods[static_cast<size_t>(lod)].meshes) vertices += m->vertices().size();
    ASSERT_TRUE(r->renderers.combined->sharedMesh) << setting;
    EXPECT_EQ(r->renderers.combined->sharedMesh->vertices().size(), vertices) << "setting " << setting;
    // Its skin in turn, so the next rider's is not held up.
    const size_t skins = static_cast<size_t>(++baked);
    // The list is not cleared between riders, so the second rider's request makes its size 2, the
    // third's 3. Waiting for that size ensures that back() below is this rider's request.
    for (int i = 0; i < 10 && skin_.pending.size() < skins; ++i) Frames(1);
    ASSERT_EQ(skin_.pending.size(), skins) << setting;
    skin_.pending.back().Resolve(RiderSkinSource::Textures{});
    Frames(1);
  }
  PlayerData().settings.data.graphicsBikeQuality = saved;
}

// A piece's unit square at depth z: four corners, uvs (0, 0) to (1, 1).
void AddSquare(std::vector<engine::Vector3>& v, std::vector<engine::Vector2>& uv, std::vector<int>& tris, float z) {
  // Indices have to count from the vertices already present. A second square starts at 4 and gets
  // the triangles 4, 5, 6 and 6, 5, 7.
  const int base = static_cast<int>(v.size());
  v.insert(v.end(), {{0, 0, z}, {0, 1, z}, {1, 0, z}, {1, 1, z}});
  uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
  tris.insert(tris.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
}

// Puts one square per depth into a single mesh, in the given order, so the square at position n
// owns the vertices 4n to 4n + 3.
engine::MeshRef Squares(std::initializer_list<float> depths) {
  std::vector<engine::Vector3> v;
  std::vector<engine::Vector2> uv;
  std::vector<int> tris;
  for (float z : depths) AddSquare(v, uv, tris, z);
  auto m = std::make_shared<engine::Mesh>("squares");
  m->SetVertices(v);
  m->SetUVs(0, uv);
  m->SetTriangles(tris);
  return m;
}

TEST_F(RiderMeshTest, EachPieceSamplesItsOwnRegionOfTheRiderTexture) {
  RiderGraphics* r = Rider("A");
  RiderMeshes m;
  // The gloves carry both hands: the left (.L, at -z) one first, then the right.
  m[RiderGearSlot::Gloves] = Squares({-0.7f, 0.7f});
  m[RiderGearSlot::Helmet] = Squares({0.0f});
  m[RiderGearSlot::Torso] = Squares({0.0f});
  // Combines the hand-made pieces directly, without loading or baking, so the vertex order below
  // is fully known.
  r->Combine(m);
  const auto& uv = r->renderers.combined->sharedMesh->uv(0);
  // Torso 4, gloves 8 and helmet 4 vertices; the empty slots add nothing.
  ASSERT_EQ(uv.size(), 16u);
  const auto& layout = meta_.textureLayout;
  // Combined in the bake's order: torso, gloves, then helmet.
  struct Case {
    const char* what;
    // Index of the piece's first vertex in the combined mesh. The gloves take up 4 to 11, so the
    // right hand starts at 8.
    size_t first;
    compose::RigRect region;
  } cases[] = {
      {"the jersey", 0, layout.Region(RiderGearType::Jersey, false)},
      {"the left glove", 4, layout.Region(RiderGearType::Gloves, true)},
      {"the right glove", 8, layout.Region(RiderGearType::Gloves, false)},
      {"the helmet", 12, layout.Region(RiderGearType::Helmet, false)},
  };
  for (const auto& c : cases) {
    const compose::RigRect& g = c.region;
    // With a width of 0 the corner checks below could hold for a region that was never filled in.
    EXPECT_GT(g.w, 0) << c.what;
    // A square's first corner has uv (0, 0) and must land on the region's origin; its fourth has
    // (1, 1) and must land on the opposite corner. In a region at (0.5, 0.5) sized 0.125 by 0.25
    // these become (0.5, 0.5) and (0.625, 0.75).
    EXPECT_EQ(uv[c.first], (engine::Vector2{g.x, g.y})) << c.what;
    EXPECT_EQ(uv[c.first + 3], (engine::Vector2{g.x + g.w, g.y + g.h})) << c.what;
  }
  // If both hands shared one region, the two glove rows could not tell a swapped pair from a
  // correct one.
  EXPECT_NE(layout.Region(RiderGearType::Gloves, true), layout.Region(RiderGearType::Gloves, false));
  // The loaded pieces keep their own coordinates.
  EXPECT_EQ(m[RiderGearSlot::Helmet]->uv(0)[3], (engine::Vector2{1, 1}));
}

TEST(RiderTextureLayout, TheCatalogueSectionIsCheckedRegionByRegion) {
  // Seven valid regions without the outer braces, so that each use can append its own left glove
  // region and close the object.
  const std::string good =
      R"("helmet": [0, 0.5, 0.5, 0.5], "goggles": [0.5, 0.75, 0.25, 0.25], "torso": [0, 0, 0.5, 0.5],
         "gloves": [0.5, 0.5, 0.125, 0.25], "pants": [0.5, 0, 0.5, 0.5], "boots": [0.75, 0.75, 0.25, 0.25],
         "bootsLeft": [0.75, 0.5, 0.25, 0.25])";
  const auto ok = compose::RiderTextureLayout::FromJsonText(
      "RiderMeta.json", "{" + good + R"(, "glovesLeft": [0.625, 0.5, 0.125, 0.25]})");
  EXPECT_EQ(ok.Region(RiderGearType::Boots, true), (compose::RigRect{0.75f, 0.5f, 0.25f, 0.25f}));
  EXPECT_EQ(ok.Region(RiderGearType::Helmet, true), ok.Region(RiderGearType::Helmet, false))
      << "a piece without a left region uses its own";
  EXPECT_EQ(ok.Region(RiderGearType::Set, false), compose::RigRect{}) << "a set has no mesh of its own";
  struct Case {
    const char* what;
    std::string glovesLeft;  // the last region's text, or a whole replacement after "!"
    // Just a part of the expected message, enough to name the region and the kind of error.
    const char* message;
  } cases[] = {
      {"a region missing", "", "no region \"glovesLeft\""},
      {"three numbers", R"(, "glovesLeft": [0.6, 0.5, 0.1])", "glovesLeft: a region is"},
      {"a text", R"(, "glovesLeft": [0.6, 0.5, "a", 0.1])", "glovesLeft: a region is"},
      {"past the right edge", R"(, "glovesLeft": [0.95, 0.5, 0.1, 0.1])", "glovesLeft: the region leaves"},
      {"no area", R"(, "glovesLeft": [0.6, 0.5, 0, 0.1])", "glovesLeft: the region leaves"},
  };
  // Regions are fractions of the texture, so one starting at 0.95 with a width of 0.1 ends at 1.05
  // and is refused, as is one with a width of 0.
  for (const auto& c : cases) {
    try {
      compose::RiderTextureLayout::FromJsonText("RiderMeta.json", "{" + good + c.glovesLeft + "}");
      // Reached only if the parser threw nothing. ADD_FAILURE does not throw either, so the
      // remaining rows still run.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // Valid JSON of the wrong shape and JSON that breaks off must both end in the same exception
  // type as a bad region.
  EXPECT_THROW(compose::RiderTextureLayout::FromJsonText("RiderMeta.json", "[1, 2]"), std::runtime_error);
  EXPECT_THROW(compose::RiderTextureLayout::FromJsonText("RiderMeta.json", "{"), std::runtime_error);
}

TEST_F(RiderMeshTest, TwoRidersSetUpInOneFrameTakeTurnsForTheSkin) {
  RiderGraphics* a = Rider("A");
  RiderGraphics* b = Rider("B");
  auto da = a->SetEquipment(Gear("a"));
  auto db = b->SetEquipment(Gear("b"));
  // Enough frames for both bakes to finish, so it is the lock and not a slow mesh that keeps the
  // second rider from asking.
  Frames(10);
  ASSERT_EQ(skin_.asked.size(), 1u) << "the second waits while the first holds the lock";
  Frames(5);
  EXPECT_EQ(skin_.asked.size(), 1u);
  skin_.pending[0].Resolve(RiderSkinSource::Textures{});
  // Once the first skin settles, its rider gives up the lock and the waiting one takes it within
  // these frames.
  Frames(2);
  ASSERT_EQ(skin_.asked.size(), 2u);
  // The same entry twice would mean that the first rider had asked again while the other was still
  // waiting.
  EXPECT_NE(skin_.asked[0], skin_.asked[1]);
  skin_.pending[1].Resolve(RiderSkinSource::Textures{});
  Frames(1);
  EXPECT_TRUE(Settled(da));
  EXPECT_TRUE(Settled(db));
  // The lock is shared by all riders, so one left behind would block every later skin.
  EXPECT_FALSE(RiderGraphics::skinGeneratorLock());
}

TEST_F(RiderMeshTest, ADestroyedLockHolderFreesTheLock) {
  RiderGraphics* a = Rider("A");
  RiderGraphics* b = Rider("B");
  a->SetEquipment(Gear("a"));
  auto db = b->SetEquipment(Gear("b"));
  Frames(10);
  ASSERT_EQ(skin_.asked.size(), 1u);
  // Which rider gets the lock first is not assumed: the recorded name tells. Its skin is never
  // resolved, so only the destruction can free the lock for the other.
  engine::Destroy(skin_.asked[0][0] == 'A' ? &a->gameObject() : &b->gameObject());
  Frames(3);
  EXPECT_EQ(skin_.asked.size(), 2u);
}

TEST_F(RiderMeshTest, GearAskedForDuringABakeIsBakedAfterIt) {
  RiderGraphics* r = Rider("A");
  auto first = r->SetEquipment(Gear("old"));
  Frames(1);
  // The next call has to arrive in the middle of the bake, or the test would cover the plain case
  // of one look after another.
  ASSERT_TRUE(r->isBakingMesh);
  // This look cannot be baked yet; it is remembered and its bake starts when the running one is
  // done.
  auto second = r->SetEquipment(Gear("new", true, "monosuit"));
  for (int i = 0; i < 20 && (r->isBakingMesh || !r->didBuildMesh); ++i) Frames(1);
  for (int i = 0; i < 20 && r->isBakingMesh; ++i) Frames(1);
  EXPECT_EQ(r->lastBuiltEquipment, RiderGraphics::GetEquipmentHash(Gear("new", true, "monosuit")))
      << "the recorded gear is the built gear";
  // The monosuit's torso makes this count differ from that of the default gear, which is how the
  // rebuild at the end is recognised.
  const size_t monosuitVertices = r->renderers.combined->sharedMesh->vertices().size();
  // The same gear again after the build keeps the mesh.
  const engine::MeshRef built = r->renderers.combined->sharedMesh;
  // Answers the requests made so far, so the rider is idle before the same gear is asked for
  // again.
  for (auto& p : skin_.pending) p.Resolve(RiderSkinSource::Textures{});
  Frames(2);
  auto again = r->SetEquipment(Gear("new", true, "monosuit"));
  // The hash equals the one last built, so no bake starts, yet the promise still has to settle.
  EXPECT_FALSE(r->isBakingMesh);
  Frames(2);
  EXPECT_TRUE(Settled(again));
  EXPECT_EQ(r->renderers.combined->sharedMesh, built);
  // And going back to the old gear rebuilds it.
  r->SetEquipment(Gear("old"));
  for (int i = 0; i < 20 && (r->isBakingMesh || !r->didBuildMesh); ++i) Frames(1);
  EXPECT_NE(r->renderers.combined->sharedMesh->vertices().size(), monosuitVertices);
  // The first look was replaced while it was baking, but its caller must not be left waiting for
  // ever.
  EXPECT_TRUE(Settled(first));
  EXPECT_TRUE(Settled(second));
}

namespace {

// Two helmet decals with effects: one in races and menus, one in races only.
std::shared_ptr<EffectHandler> HelmetEffects() {
  // The second entry's null menu effect sets a decal with no menu variant apart from a decal that
  // is not listed at all.
  return EffectHandler::FromJsonText(R"({"trailList": [{"id": "default_trail"}], "helmetFXList": [
    {"textureName": "fire_decal", "effect": {"name": "RaceFlames"}, "mainMenuEffect": {"name": "MenuFlames"}},
    {"textureName": "race_only_decal", "effect": {"name": "RaceGlitch"}, "mainMenuEffect": null}]})");
}

// The tag goes into the descriptions, so a new tag makes it a different look even if the decal
// stays the same.
RiderGearLook Helmet(const std::string& tag, const std::string& decal) {
  RiderGearLook e = Gear(tag);
  e.helmetDecal = decal;
  return e;
}

}  // namespace

TEST_F(RiderMeshTest, TheHelmetDecalsRaceEffectHangsUnderTheHolderUntilTheGearChanges) {
  const auto effects = HelmetEffects();
  RiderGraphics* r = Rider("A");
  r->effectHandler = effects.get();
  ASSERT_NE(r->fxHolder, nullptr);
  // Brings the rider to rest between two looks: finishes the bake, answers the skin and gives it
  // two frames to arrive. The list is cleared so that the next round does not resolve the same
  // requests twice.
  auto settle = [&] {
    for (int i = 0; i < 20 && (r->isBakingMesh || !r->didBuildMesh); ++i) Frames(1);
    for (auto& p : skin_.pending) p.Resolve(RiderSkinSource::Textures{});
    skin_.pending.clear();
    Frames(2);
  };
  r->SetEquipment(Helmet("fire", "fire_decal"));
  // No frame has passed since SetEquipment: the effect is spawned in the call itself, not after
  // the bake.
  ASSERT_TRUE(r->customEffect);
  EXPECT_EQ(r->customEffect->name, "RaceFlames") << "the race variant";
  EXPECT_EQ(r->customEffect->transform().parent(), r->fxHolder);
  EXPECT_EQ(r->trailEmissionHandler, nullptr) << "a particle effect without trails of its own";
  settle();
  // Keeps a handle to this very object, because a new effect with the same name would pass a check
  // by name.
  const engine::Handle<engine::GameObject> first = r->customEffect;
  r->SetEquipment(Helmet("fire", "fire_decal"));
  EXPECT_EQ(r->customEffect.Get(), first.Get()) << "the same gear keeps its effect";
  settle();

  // The order of the rows matters, since each starts from the effect the previous one left: flames
  // to glitch, glitch to none, none to none, none to flames.
  struct Case {
    const char* what;
    std::string decal;
    const char* effect;  // null: none
  } cases[] = {
      {"a race-only effect", "race_only_decal", "RaceGlitch"},
      {"a decal without an effect", "plain_decal", nullptr},
      {"no helmet decal", "", nullptr},
      {"back to the flames", "fire_decal", "RaceFlames"},
  };
  for (const auto& c : cases) {
    const engine::Handle<engine::GameObject> before = r->customEffect;
    // Noted before the change, because the handle itself turns false once its object is destroyed
    // and could no longer tell whether there had been one.
    const bool had = static_cast<bool>(before);
    r->SetEquipment(Helmet(c.what, c.decal));
    if (had) {
      EXPECT_FALSE(before) << c.what << ": the old effect is gone at once";
    }
    if (c.effect) {
      ASSERT_TRUE(r->customEffect) << c.what;
      EXPECT_EQ(r->customEffect->name, c.effect) << c.what;
    } else {
      EXPECT_FALSE(r->customEffect) << c.what;
    }
    settle();
  }
}

// Uses the handler component alone, without a mesh, a bake or a skin. The race variant must not
// step in where the menu variant is null, which the second row checks.
TEST_F(RiderMeshTest, AMenuRidersEffectHandlerShowsTheMenuVariantOnly) {
  const auto effects = HelmetEffects();
  engine::GameObject* rider = engine::GameObject::Create("MenuRider").Get();
  auto* h = rider->AddComponent<RiderEffectHandler>();
  h->effectHandler = effects.get();
  h->fxHolder = &engine::GameObject::Create("FxHolder")->transform();
  struct Case {
    const char* what;
    std::string decal;
    const char* effect;
  } cases[] = {
      {"a menu effect", "fire_decal", "MenuFlames"},
      {"an empty menu effect shows nothing", "race_only_decal", nullptr},
      {"no decal", "", nullptr},
      {"the menu effect again", "fire_decal", "MenuFlames"},
  };
  for (const auto& c : cases) {
    const engine::Handle<engine::GameObject> before = h->customEffect;
    const bool had = static_cast<bool>(before);
    h->SpawnEquipmentEffects(Helmet(c.what, c.decal));
    // Unlike the race rider's, the old effect here is only required to be gone after a frame, so
    // one is stepped before looking.
    Frames(1);
    if (had) {
      EXPECT_FALSE(before) << c.what << ": the previous one is gone by the frame's end";
    }
    if (c.effect) {
      ASSERT_TRUE(h->customEffect) << c.what;
      EXPECT_EQ(h->customEffect->name, c.effect) << c.what;
      // The effect has to be a child of the holder to move along with the rider.
      EXPECT_EQ(h->customEffect->transform().parent(), h->fxHolder) << c.what;
    } else {
      EXPECT_FALSE(h->customEffect) << c.what;
    }
  }
  // Without a holder the old effect still goes and no new one comes.
  h->fxHolder = nullptr;
  const engine::Handle<engine::GameObject> shown = h->customEffect;
  // The last row left the flames showing; without a live effect here the checks below would prove
  // nothing.
  ASSERT_TRUE(shown);
  // The decal does have a menu effect, so the lack of a holder is the only reason why none
  // appears.
  h->SpawnEquipmentEffects(Helmet("none", "fire_decal"));
  Frames(1);
  EXPECT_FALSE(shown);
  EXPECT_FALSE(h->customEffect);
}
