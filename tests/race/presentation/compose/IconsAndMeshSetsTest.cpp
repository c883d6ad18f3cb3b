// Part icons (the request queue, the dark sled once per equipment, the track highlight), the
// rotation tween, and the mesh set, mesh pair and pattern rules.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>

#include "core/Application.h"
#include "core/Transform.h"
#include "garage/BikeUpgradeManager.h"
#include "race/presentation/compose/BikeDetails.h"
#include "race/presentation/compose/BikePartIconComposer.h"
#include "race/presentation/compose/ComposeFixture.h"
#include "race/presentation/compose/ComposeResources.h"
#include "race/presentation/compose/ComposeShaders.h"
#include "race/presentation/compose/MeshSets.h"
#include "race/presentation/compose/RiderTextureLayout.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "race/presentation/compose/SledPartAtlasBuilder.h"
#include "race/presentation/graphics/RiderEquipment.h"
#include "foundation/util/Errors.h"
#include "shared/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Tests the smaller pieces around the composer, starting with the part icons, whose requests queue
// up and run one after another over later frames. A highlight request returns a promise, and the
// icon composer's fields are read only after it has ended. The other groups call their code
// directly: the rotation tween, the mesh set and mesh pair tables and their JSON readers, the
// pattern materials, the riders' shared materials and textures, the matching of bones, and the
// details panel. Tests without a fixture that create scene objects reset the engine themselves, at
// the start and at the end.
class Icons : public ComposeFixture {
 protected:
  void SetUp() override {
    ComposeFixture::SetUp();
    // Built after the base SetUp, which registers the resources and creates the graphics.
    icon = BikePartIconComposer::Build();
    // The icon composer itself serves as the listener that the requests below pass along.
    listener = icon;
  }
  const BikePart* Part(BikePartType type, int tier) { return BikeUpgrades().GetBikePartOfTypeAndTier(type, tier); }
  BikePartIconComposer* icon = nullptr;
  engine::Handle<engine::Component> listener;
};

TEST_F(Icons, TwoRequestsForOneEquipmentComposeTheDarkSledOnceAndRestoreTheFirstHighlight) {
  const Equipment e = SledOfTier(3);
  int done = 0;
  // Both requests are made before any frame is stepped, so the second has to wait behind the
  // first. They name the same equipment, which lets the second reuse the dark sled.
  icon->HighlightPart(listener, e, nullptr, *Part(BikePartType::Hood, 5), nullptr).Then([&] { ++done; });
  icon->HighlightPart(listener, e, nullptr, *Part(BikePartType::Bar, 5), nullptr).Then([&] { ++done; });
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return done == 2; }, 120));
  // One dark sled for two requests. Composing it again for unchanged equipment would give the same
  // picture at twice the cost.
  EXPECT_EQ(icon->blackBikeCompositions, 1);
  EXPECT_EQ(icon->hood->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial()->shaderName(),
            std::string(compose::kIconDarkShader))
      << "the hood is dark again once the handlebar is offered";
  // Only the part on offer wears the sled shader with its own baked texture; the hood, highlighted
  // by the first request, must have gone back to the dark one.
  auto bar = icon->bar->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial();
  EXPECT_EQ(bar->shaderName(), std::string(compose::kSledShader));
  ASSERT_TRUE(bar->GetTexture("_Diffuse"));
  EXPECT_EQ(bar->GetTexture("_Diffuse")->name, "bikeIconTexture");
  EXPECT_FALSE(icon->lastPromise) << "the queue is empty once the last request finished";
}

TEST_F(Icons, ATrackHighlightShowsOnlyTheTrackUntilTheNextOne) {
  const Equipment e = SledOfTier(2);
  // A track highlight hides the other parts, so the next request has to show them again. The seat
  // request below proves it by the hood coming back.
  ASSERT_TRUE(Settle(icon->HighlightPart(listener, e, nullptr, *Part(BikePartType::Track, 2), nullptr)));
  EXPECT_FALSE(icon->hood->gameObject().activeSelf());
  EXPECT_TRUE(icon->track->gameObject().activeSelf());
  ASSERT_TRUE(Settle(icon->HighlightPart(listener, e, nullptr, *Part(BikePartType::Seat, 2), nullptr)));
  EXPECT_TRUE(icon->hood->gameObject().activeSelf());
}

TEST_F(Icons, AFailedRequestRejectsAndTheNextOneStillRuns) {
  // The tier-4 hood's mesh file is broken in this content folder.
  testkit::TempDir dir("icons");
  fs::create_directories(dir.path() / "Bundles" / "SledParts");
  // Links every shipped part file into the temporary folder except those whose name starts with
  // the tier 4 hood's, so just that mesh is replaced. Calling rfind with position 0 tests for a
  // prefix.
  for (const auto& f : fs::directory_iterator(Data() / "Bundles" / "SledParts"))
    if (f.path().filename().string().rfind("hood_t4_mesh0_lod0", 0) != 0)
      fs::create_symlink(f.path(), dir.path() / "Bundles" / "SledParts" / f.path().filename());
  // The file exists but holds plain text, so the failure comes from reading the mesh and not from
  // a missing file.
  std::ofstream(dir.path() / "Bundles" / "SledParts" / "hood_t4_mesh0_lod0.gmesh") << "broken";
  // Set after the fixture's SetUp, which had pointed the path at the shipped data. TearDown puts
  // back the path that was saved before either.
  engine::Application::SetContentPath(dir.string());

  // The equipment is tier 2, so the dark sled can be composed, and only the highlight of the tier
  // 4 hood meets the broken file.
  const Equipment e = SledOfTier(2);
  bool failed = false, second = false;
  std::string reason;
  // Fail and Then are used here instead of Settle, which ends on either outcome and could not tell
  // a rejection from a success.
  icon->HighlightPart(listener, e, nullptr, *Part(BikePartType::Hood, 4), nullptr).Fail([&](const std::string& r) {
    failed = true;
    reason = r;
  });
  icon->HighlightPart(listener, e, nullptr, *Part(BikePartType::Hood, 3), nullptr).Then([&] { second = true; });
  // Waits for both outcomes: the second request was queued behind the failing one, and it runs
  // only if the failure lets the queue move on.
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return failed && second; }, 120))
      << "failed " << failed << ", second " << second;
  EXPECT_NE(reason.find(Part(BikePartType::Hood, 4)->id), std::string::npos) << reason;
  EXPECT_FALSE(icon->lastPromise);
  // The third request starts on a queue that has already emptied, which is a different path from
  // waiting behind a failed one.
  bool third = false;
  icon->HighlightPart(listener, e, nullptr, *Part(BikePartType::Bar, 3), nullptr).Then([&] { third = true; });
  EXPECT_TRUE(engine::Engine::StepUntil([&] { return third; }, 120));
}

TEST(TweenRotation, PingPongTurnsBackAtBothEndsWithoutSkipping) {
  engine::Engine::Reset();
  auto go = engine::GameObject::Create("spin");
  auto* t = go->AddComponent<TweenRotation>();
  // A straight curve from 0 to 1 returns its input, so the angle is simply t times the range.
  t->yAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  t->range = 90;
  t->pingPong = true;
  struct Step {
    float seconds, t;
    int dir;
  };
  // Starting at 0, a step of 0.75 gives 0.75. Another 0.5 reaches 1.25, which is 0.25 too far, so
  // t turns back to 0.75 with direction -1. The next 0.5 gives 0.25, and the last reaches -0.25,
  // which turns back to 0.25 with direction 1. Time past an end is carried into the way back and
  // not dropped.
  for (const Step& s : {Step{0.75f, 0.75f, 1}, Step{0.5f, 0.75f, -1}, Step{0.5f, 0.25f, -1}, Step{0.5f, 0.25f, 1}}) {
    t->Step(s.seconds);
    EXPECT_NEAR(t->t, s.t, 1e-5f);
    EXPECT_EQ(t->dir, s.dir);
  }
  // t is 0.25 after the last step, and 0.25 of the 90 degree range is 22.5.
  EXPECT_NEAR(go->transform().localEulerAngles().y, 22.5f, 1e-3f);
  t->pingPong = false;
  t->dir = 1;
  // 0.25 plus 0.9 is 1.15. Without ping-pong the whole turn is dropped and 0.15 remains.
  t->Step(0.9f);
  EXPECT_NEAR(t->t, 0.15f, 1e-5f) << "without ping-pong it wraps";
  engine::Engine::Reset();
}

struct MeshPathCase {
  const char* name;
  BikePartType type;
  // What happens past the end depends on the part. Bar and track use their second mesh for higher
  // indices, so bar 2 gives b1 and track 5 gives t1. Seat 2 and skis 3 give an empty path.
  int index;
  std::string expected;
};

class MeshSetPaths : public ::testing::TestWithParam<MeshPathCase> {};

TEST_P(MeshSetPaths, FollowTheSetsIndexRules) {
  const auto meshes = compose::CustomBikeMeshesFromJsonText("meshes.json", R"({"sets": {"s": {
      "bar0": "b0", "bar1": "b1", "seat0": "s0", "seat1": "s1", "skis0": "k0", "skis1": "k1", "skis2": "k2",
      "track0": "t0", "track1": "t1", "hood0": "h0", "hood1": "h1"}}})");
  EXPECT_EQ(meshes->GetBikeMeshPath("s", GetParam().type, GetParam().index), GetParam().expected);
  // An unknown set gives an empty path and not an error, so a caller has to check for one.
  EXPECT_EQ(meshes->GetBikeMeshPath("unknown", GetParam().type, GetParam().index), "");
}

INSTANTIATE_TEST_SUITE_P(Indices, MeshSetPaths,
                         ::testing::Values(MeshPathCase{"bar_0", BikePartType::Bar, 0, "b0"},
                                           MeshPathCase{"bar_2_is_bar1", BikePartType::Bar, 2, "b1"},
                                           MeshPathCase{"seat_1", BikePartType::Seat, 1, "s1"},
                                           MeshPathCase{"seat_2_none", BikePartType::Seat, 2, ""},
                                           MeshPathCase{"skis_2", BikePartType::Skis, 2, "k2"},
                                           MeshPathCase{"skis_3_none", BikePartType::Skis, 3, ""},
                                           MeshPathCase{"track_5_is_track1", BikePartType::Track, 5, "t1"},
                                           MeshPathCase{"hood_1", BikePartType::Hood, 1, "h1"},
                                           MeshPathCase{"ecu_none", BikePartType::Ecu, 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshPairs, TheFirstPairHoldingTheGearTypeAnswers) {
  // Pants stand in two lists on purpose. The lists are searched in file order, so pants answer
  // with jersey and pants, while boots are found only in the second list.
  const auto h = MeshPairHandler::FromJsonText(
      "pairs.json", R"({"sets": {"team": [["jersey", "pants"], ["pants", "boots"], ["gloves"]]}})");
  RiderGearDecal d;
  d.decalSetName = "team";
  struct Case {
    RiderGearType type;
    // No value means that no list of the set holds the type. A set name that is not in the file
    // gives the same answer, as checked after the loop.
    std::optional<std::vector<RiderGearType>> expected;
  };
  for (const Case& c : {Case{RiderGearType::Pants, std::vector{RiderGearType::Jersey, RiderGearType::Pants}},
                        Case{RiderGearType::Boots, std::vector{RiderGearType::Pants, RiderGearType::Boots}},
                        Case{RiderGearType::Helmet, std::nullopt}}) {
    d.type = c.type;
    EXPECT_EQ(h.GetGearPairs(d), c.expected);
  }
  d.decalSetName = "other";
  EXPECT_EQ(h.GetGearPairs(d), std::nullopt);
  // A gear name that is not known is refused when the text is read, not at a later lookup. The
  // single entry is not the reason, since the one-item gloves list above is accepted.
  EXPECT_THROW(MeshPairHandler::FromJsonText("pairs.json", R"({"sets": {"x": [["tail"]]}})"), std::runtime_error);
}

TEST(ComposeTexts, MalformedJsonNamesTheFileAndLine) {
  const compose::RiderTextureLayout riderLayout;
  using Read = std::function<void(const std::string&, const std::string&)>;
  // Each reader is wrapped to take a file name and a text, so the same broken texts run through
  // all five. The skin booth reader also needs a rider layout, which is why its wrapper captures
  // one.
  const std::pair<const char*, Read> readers[] = {
      {"CustomBikeMeshes.json", [](auto& f, auto& t) { compose::CustomBikeMeshesFromJsonText(f, t); }},
      {"MeshPairHandler.json", [](auto& f, auto& t) { MeshPairHandler::FromJsonText(f, t); }},
      {"SledPartAtlasBuilder.json", [](auto& f, auto& t) { AtlasRigLayout::FromJsonText(f, t); }},
      {"RiderMeta.json", [](auto& f, auto& t) { compose::RiderTextureLayout::FromJsonText(f, t); }},
      {"SkinGenerator.json", [&](auto& f, auto& t) { SkinBoothLayout::FromJsonText(riderLayout, f, t); }},
  };
  struct Case {
    const char* name;
    std::string text;
    int line;
  } cases[] = {
      {"a missing value", "{\n  \"sets\": {\n    \"s\": ,\n  }\n}\n", 3},
      {"an unclosed object after a byte-order mark", "\xEF\xBB\xBF{\n  \"sets\": {}\n", 3},
      {"no JSON at all", "", 1},
  };
  for (const auto& [file, read] : readers)
    for (const Case& c : cases) {
      // Only the content format error is caught. An exception of another type leaves the test
      // body, and the test framework reports it as a failure.
      try {
        read(file, c.text);
        // Unlike FAIL, this does not return, so the remaining readers and texts are still tried.
        ADD_FAILURE() << file << ", " << c.name << ": accepted";
      } catch (const ZarnothUtils::ContentFormatError& e) {
        EXPECT_EQ(e.issue.file, file) << c.name;
        EXPECT_EQ(e.issue.line, c.line) << file << ", " << c.name << ": " << e.what();
      }
    }
}

TEST(ShippedMeshSets, ReadAndNameShippedMeshes) {
  const fs::path dir = fs::path(GLIMRA_SOURCE_DATA_DIR) / "Renderer";
  std::ifstream in(dir / "CustomBikeMeshes.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto meshes = compose::CustomBikeMeshesFromJsonText("CustomBikeMeshes.json", text.str());
  // Without this an empty table would pass, because the loops below would have nothing to check.
  ASSERT_FALSE(meshes->sets.empty());
  // The table names a mesh without its level of detail. Each name must have two files, so
  // hood_t4_mesh0 would need hood_t4_mesh0_lod0.gmesh and hood_t4_mesh0_lod1.gmesh.
  for (const auto& [set, parts] : meshes->sets)
    for (const auto& [key, mesh] : parts)
      for (int lod = 0; lod < 2; ++lod)
        EXPECT_TRUE(fs::exists(fs::path(GLIMRA_SOURCE_DATA_DIR) / "Bundles" / "SledParts" /
                               (mesh + "_lod" + std::to_string(lod) + ".gmesh")))
            << set << ": " << mesh;
  std::ifstream pairs(dir / "MeshPairHandler.json");
  std::stringstream ptext;
  ptext << pairs.rdbuf();
  EXPECT_FALSE(MeshPairHandler::FromJsonText("MeshPairHandler.json", ptext.str()).setItemsToPair.empty());
}

struct RotationCase {
  const char* name;
  float in, radians;
};

class PatternRotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(PatternRotation, MapsZeroToOneOntoMinusPiToPi) {
  EXPECT_NEAR(MaterialSetter::PatternRotation(GetParam().in), GetParam().radians, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Values, PatternRotation,
                         ::testing::Values(RotationCase{"zero", 0, -std::numbers::pi_v<float>},
                                           RotationCase{"half", 0.5f, 0},
                                           RotationCase{"one", 1, std::numbers::pi_v<float>},
                                           RotationCase{"below_clamped", -3, -std::numbers::pi_v<float>},
                                           RotationCase{"above_clamped", 7, std::numbers::pi_v<float>}),
                         [](const auto& info) { return std::string(info.param.name); });

class Patterns : public ComposeFixture {};

TEST_F(Patterns, AnEmptyPatternIsWrittenBackAndASecondPatternReplacesTheFirstCopy) {
  auto go = engine::GameObject::Create("setter");
  auto* setter = go->AddComponent<MaterialSetter>();
  // The material is put in directly, so this test needs neither a rider nor a call to Awake.
  setter->materials[SkinPart::shirt] = std::make_shared<engine::Material>(compose::kPatternSkinShader);
  SkinVariation::Part p;
  p.part = SkinPart::shirt;
  // PartChanged takes the part by reference and changes it: a blank pattern name becomes "empty".
  // No texture is copied for it, so the flag stays false.
  setter->PartChanged(p);
  EXPECT_EQ(p.pattern, "empty");
  EXPECT_FALSE(setter->materials[SkinPart::shirt]->GetTexture("_Pattern"));
  EXPECT_FALSE(setter->didCreatePattern);

  p.pattern = "stripes";
  p.patternScale = {0.5f, 2.0f};
  p.patternRotation = 0.5f;
  p.patternOffset = {0.5f, 0.5f};
  p.patternColor = engine::Color(1, 0.5f, 0, 0.25f);
  setter->PartChanged(p);
  // A weak reference lets the test watch the pattern copy without keeping it alive. A normal
  // reference would make the last check of this test fail by itself.
  std::weak_ptr<engine::Texture2D> first = setter->materials[SkinPart::shirt]->GetTexture("_Pattern");
  ASSERT_FALSE(first.expired());
  EXPECT_TRUE(setter->didCreatePattern);
  const auto m = setter->materials[SkinPart::shirt];
  // The values do not reach the shader as given: a scale of 0.5 arrives as 1 while 2 stays 2, and
  // an offset of 0.5 arrives as 0.
  EXPECT_EQ(m->GetVector("_Pattern_ST"), (engine::Vector4{1, 2, 0, 0}));
  // Red, green and blue are multiplied by 0.9, so 1 becomes 0.9 and 0.5 becomes 0.45. The alpha of
  // 0.25 is left alone.
  EXPECT_EQ(m->GetColor("_PatternColor"), engine::Color(0.9f, 0.45f, 0, 0.25f));
  // The variable m still holds the material, so the first copy can expire only if the material
  // itself lets go of it. Without that, each change of pattern would leave a texture behind.
  setter->PartChanged(p);
  EXPECT_TRUE(first.expired()) << "the first copy is gone";
}

// A posed rider's six meshes, each with a material of its own kind.
RiderEquipment* PosedRider(const char* name, bool withGoggles = true) {
  auto go = engine::GameObject::Create(name);
  auto* rider = go->AddComponent<RiderEquipment>();
  // Pointers to the rider's own handles, so that the loop fills the fields themselves and not
  // copies of them.
  engine::Handle<engine::SkinnedMeshRenderer>* slots[] = {&rider->helmet, &rider->goggles, &rider->torso,
                                                          &rider->gloves, &rider->pants,   &rider->boots};
  for (auto* slot : slots) {
    // The handle is left empty, which gives a rider without that mesh.
    if (slot == &rider->goggles && !withGoggles) continue;
    auto* r = engine::GameObject::Create("mesh")->AddComponent<engine::SkinnedMeshRenderer>();
    // A new material for each mesh, so that a test can tell from the object alone whether two
    // meshes have come to share one.
    r->SetSharedMaterial(std::make_shared<engine::Material>(compose::kPatternSkinShader));
    *slot = r;
  }
  return rider;
}

TEST_F(Patterns, EveryRiderSharesTheFirstRidersOwnMaterials) {
  RiderEquipment* first = PosedRider("first");
  RiderEquipment* second = PosedRider("second");
  const engine::MaterialRef secondHelmetBefore = second->helmet->sharedMaterial();
  auto* setter = engine::GameObject::Create("setter")->AddComponent<MaterialSetter>();
  setter->riders = {first, second, nullptr};  // a rider gone is skipped
  // Called by hand once the riders are listed, because Awake goes through that list to collect and
  // hand out the materials.
  setter->Awake();
  ASSERT_TRUE(setter->materials.count(SkinPart::shirt));
  EXPECT_EQ(second->torso->sharedMaterial(), setter->materials[SkinPart::shirt]);
  EXPECT_EQ(first->torso->sharedMaterial(), setter->materials[SkinPart::shirt]);
  // The second rider's helmet had a material of its own, and it must have been replaced by the
  // common one.
  EXPECT_NE(second->helmet->sharedMaterial(), secondHelmetBefore);
  // One material for each of the six meshes of a rider, however many riders there are. Separate
  // sets for two riders would mean twelve.
  EXPECT_EQ(setter->materials.size(), 6u);
}

TEST_F(Patterns, TheRiderTexturesGoOnEachMeshsOwnMaterial) {
  // A rider may lack a mesh, and SetTextures has to skip the empty handle.
  RiderEquipment* rider = PosedRider("rider", /*withGoggles=*/false);
  const engine::MaterialRef shared = rider->helmet->sharedMaterial();
  rider->pants->SetSharedMaterial(shared);  // two meshes sharing one material
  auto base = std::make_shared<engine::Texture2D>(4, 4);
  auto normal = std::make_shared<engine::Texture2D>(4, 4);
  auto glow = std::make_shared<engine::Texture2D>(2, 2);
  rider->SetTextures(base, normal, glow);
  for (engine::SkinnedMeshRenderer* r :
       {rider->helmet.Get(), rider->torso.Get(), rider->gloves.Get(), rider->pants.Get(), rider->boots.Get()}) {
    // This is the mesh's own material, unlike the shared one, so the helmet and the pants each get
    // the textures although they started from the same object.
    const engine::MaterialRef m = r->material();
    EXPECT_EQ(m->GetTexture("_Diffuse"), base);
    EXPECT_EQ(m->GetTexture("_Normal"), normal);
    EXPECT_EQ(m->GetTexture("_EmissionTexture"), glow);
  }
  // Other renderers may use the shared material too, and writing into it would put this rider's
  // textures on them.
  EXPECT_FALSE(shared->GetTexture("_Diffuse")) << "the shared material stays as it was";
}

TEST(SharedBikeMesh, PairsOnlyTheBonesBothHave) {
  engine::Engine::Reset();
  auto bone = [](const char* name) { return &engine::GameObject::Create(name)->transform(); };
  auto* a = bone("Root");
  auto* b = bone("WheelFront");
  auto* c = bone("WheelRear");
  auto target = engine::GameObject::Create("target")->AddComponent<engine::SkinnedMeshRenderer>();
  auto source = engine::GameObject::Create("source")->AddComponent<engine::SkinnedMeshRenderer>();
  source->sharedMesh = std::make_shared<engine::Mesh>("m");
  // The mesh's skin weights refer to bones by index, so the target's list has to follow the
  // source's order. From c, a, b and the source's a, b comes a, b, c: the bones both have come
  // first in the source's order, and the one the source lacks moves to the end.
  target->SetBones({c, a, b});
  source->SetBones({a, b});  // fewer bones than the target
  BikeGraphicsUtil::SetSharedBikeMesh(*target, *source);
  EXPECT_EQ(target->sharedMesh, source->sharedMesh);
  EXPECT_EQ(target->bones(), (std::vector<engine::Transform*>{a, b, c}));
  engine::Engine::Reset();
}

}  // namespace

namespace {

struct DetailsCase {
  const char* name;
  BikePartRarity rarity;
  BikeDetails::State state;
  // The rarity whose icon and colour the panel is expected to show, which differs from the real
  // one while the sled is locked.
  BikePartRarity shown;
  // One value for red, green and blue alike: 0 is black text and 1 is white.
  float textGrey;
};

class Details : public EngineTest, public ::testing::WithParamInterface<DetailsCase> {};

TEST_P(Details, ALockedSledShowsTheCommonColoursWhateverItsRarity) {
  auto go = engine::GameObject::Create("panel");
  auto node = engine::GameObject::Create("texts");
  node->transform().SetParent(&go->transform(), false);
  // The height of 40 is set before Awake, and it is where Show must bring the node back to after
  // Init has moved it to the hidden height.
  node->transform().SetLocalPosition({0, 40, 0});
  auto* d = go->AddComponent<BikeDetails>();
  d->textNode = &node->transform();
  // The text node is assigned before this call and the remaining fields after it, but all of them
  // before Init, which fills them in.
  d->Awake();
  d->textToColor = engine::GameObject::Create("text")->AddComponent<engine::Text>();
  d->rarity = engine::GameObject::Create("rarity")->AddComponent<engine::Text>();
  d->lockObject = engine::GameObject::Create("lock");
  int iconTier = 0;
  BikePartRarity iconRarity{};
  // Records what the panel asks for, so the tier and rarity of the icon can be checked without
  // loading a picture.
  d->applyIcon = [&](int tier, BikePartRarity r) { iconTier = tier, iconRarity = r; };
  d->Init(5, 300, GetParam().rarity, false, GetParam().state, 900);
  EXPECT_EQ(iconTier, 5);
  EXPECT_EQ(iconRarity, GetParam().shown);
  EXPECT_EQ(d->rarity->color, BikeDetails::RarityColor(GetParam().shown));
  EXPECT_EQ(d->textToColor->color, engine::Color(GetParam().textGrey, GetParam().textGrey, GetParam().textGrey, 1));
  EXPECT_EQ(d->lockObject->activeSelf(), GetParam().state == BikeDetails::State::Locked);
  // The number is handed over as text under the key "0", the first placeholder of the label.
  EXPECT_EQ(d->powerParams.parameters().at("0"), "300");
  EXPECT_EQ(node->transform().localPosition().y, BikeDetails::kHiddenY);
  // No frame is stepped between this call and the check, so with these arguments the node must be
  // in place at once.
  d->Show(true, true);
  EXPECT_EQ(node->transform().localPosition().y, 40);
}

// A rare sled that is locked shows the common colours, while the other two states show the real
// rarity. Only the normal state uses dark text.
INSTANTIATE_TEST_SUITE_P(States, Details,
                         ::testing::Values(DetailsCase{"locked_rare", BikePartRarity::Rare, BikeDetails::State::Locked,
                                                       BikePartRarity::Common, 1},
                                           DetailsCase{"normal_rare_dark_text", BikePartRarity::Rare,
                                                       BikeDetails::State::Normal, BikePartRarity::Rare, 0},
                                           DetailsCase{"equipped_epic", BikePartRarity::Epic,
                                                       BikeDetails::State::Equipped, BikePartRarity::Epic, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
