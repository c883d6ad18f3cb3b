// Hint chains on a flat hand-made track: how a stretch is cut into tiles, and how the chain's
// colour and rider follow enter, stay and exit events.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/physics2d/Physics.h"
#include "level/LevelData.h"
#include "level/LevelServices.h"
#include "level/TrackTestUtil.h"
#include "level/builder/Level.h"
#include "level/builder/Prefab.h"
#include "level/effects/LevelTrackMarking.h"

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Vector3;
using Marking = LevelTrackMarking;

namespace {

// Lays chains of marking tiles on a flat track at height 1, from templates made in code, and reads
// back their geometry, links and colour. Zone events reach the tiles through direct calls or, in
// one test, by moving a rider through the stepped scene. Whichever tile gets an event, the first
// tile of the chain keeps the rider and the exit count, and the colour shows on the whole chain
// through a shared material. The fixture answers as the rider's participant, so a test steers the
// rider by setting its input before the event.
constexpr int kStripVertices = 8;

// A marking template of the given width: one layer whose strip vertices stand at descending x
// (k-th at w (n - k) / n), a material with the grey, lit and unlit inputs, a trigger collider.
Handle<GameObject> MakeTemplate(float width, engine::MaterialRef material) {
  // The width and the material are captured by value, so the builder does not depend on this
  // function's parameters once it has returned.
  return Prefab::Make([width, material] {
    engine::ConstructionScope scope;
    auto go = GameObject::Create("marking template");
    go->AddComponent<engine::MeshCollider>();
    auto layerGo = GameObject::Create("layer");
    layerGo->transform().SetParent(&go->transform(), false);
    auto mesh = std::make_shared<engine::Mesh>("strip");
    std::vector<Vector3> v;
    // With width 1.5 the vertices stand at 1.5, 1.3125 and so on down to 0.375 (k = 6) and 0.1875
    // (k = 7). None stands at 0. Their z alternates between -2 and 2, which gives the strip its
    // breadth.
    for (int k = 0; k < kStripVertices; ++k)
      v.push_back({width * static_cast<float>(kStripVertices - k) / kStripVertices, 0, k % 2 ? 2.0f : -2.0f});
    mesh->SetVertices(v);
    mesh->RecalculateBounds();
    layerGo->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    layerGo->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    auto* layer = layerGo->AddComponent<LevelTrackLayer>();
    layer->meshes = {mesh};
    layer->snapToTrack = true;
    auto* tile = go->AddComponent<Marking>();
    tile->trackLayers = {layer};
    // The bounds run from local x 0 to the width, so a tile's origin is its left end and
    // neighbouring tiles stand one width apart.
    tile->trackBounds = engine::Bounds(Vector3(width / 2, 0, 0), Vector3(width, 1, 4));
    tile->leanBackTextures = {"Marking/LeanBackLit", "Marking/LeanBackUnlit"};
    // Lean back is the one type given an offset here, which the test on pictures and offsets reads
    // back from the layer.
    tile->markingOffsets[Marking::MarkingType::LeanBack] = Vector3(0, 0, 0.5f);
    return go;
  });
}

// The fixture is the participant its riders' triggers are bound to: it gives the input the test sets.
class Markings : public ::testing::Test, public TrackMarkerRider {
 protected:
  // Hands out the field as it is at the moment of the call, so a change in a test is seen by the
  // next event. An empty optional plays a rider that has no input yet.
  std::optional<TrackMarkerInput> GetTrackMarkerInput() override { return input; }
  void SetUp() override {
    engine::Engine::Reset();
    material = std::make_shared<engine::Material>("Glimra/Unlit");
    // Starts at a value that is neither 0 nor 1, so a test that reads 0 or 1 knows that the chain
    // has written it.
    material->SetFloat("_gray", -1);
    material->SetTexture("_Lit", nullptr);
    material->SetTexture("_Unlit", nullptr);
    auto root = GameObject::Create("Environment");
    level = root->AddComponent<Level>();
    auto data = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
    data->trackData = tracktest::Track({{0, 1}, {50, 1}, {100, 1}});
    // The cache is built before the level gets the data, because the chains laid later need the
    // track's heights.
    data->trackData->BuildCache(0.2f);
    level->levelData = data;
    tilesRoot = GameObject::Create("Markings");
    tilesRoot->transform().SetParent(&root->transform(), false);
  }
  void TearDown() override {
    // The tests' handlers hold a reference to a vector local to the test body, which is gone by
    // now. The handler has to be cleared before anything can call it again.
    LevelServices::Edit([](LevelServices& s) { s.onStayInMarker = nullptr; });
    engine::Engine::Reset();
  }
  // Builds a chain from a fresh template, which the fixture holds until the next one replaces it.
  // Start and end count from the end of the track's start extent, not from world x 0.
  std::vector<Marking*> Chain(float width, float start, float end, Marking::SenseType sense,
                              Marking::MarkingType type = Marking::MarkingType::green) {
    templ = MakeTemplate(width, material);
    return LevelTrackMarkings::BuildTrackMarkings(*level, *templ->GetComponent<Marking>(), start, end, type, sense,
                                                  &tilesRoot->transform());
  }
  // A rider's trigger collider bound to the fixture.
  engine::BoxCollider* Rider(const char* name = "rider") {
    auto go = GameObject::Create(name);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->Set(Vector3::zero(), Vector3(0.5f, 0.5f, 0.5f));
    // Binds the trigger to the fixture, so the rider's input is whatever the test last stored. A
    // test can bind it again, or unbind it with null.
    go->AddComponent<PlayerTrackMarkerTrigger>()->Initialize(this);
    return box;
  }
  // Reads the material of the tile's first layer. The tiles of a chain share that material, so one
  // tile's value speaks for its chain.
  static float Gray(const Marking* tile) { return tile->trackLayers[0]->renderer->sharedMaterial()->GetFloat("_gray"); }

  engine::MaterialRef material;
  Level* level = nullptr;
  Handle<GameObject> tilesRoot;
  Handle<GameObject> templ;
  std::optional<TrackMarkerInput> input = TrackMarkerInput{};
};

}  // namespace

TEST_F(Markings, AStretchIsCutIntoTilesOfTheTemplatesWidth) {
  // The stretch is 2 long and a tile 1.5 wide: the first tile covers 10 to 11.5 and the second
  // starts at 11.5 with 0.5 left to cover.
  const auto tiles = Chain(1.5f, 10, 12, Marking::SenseType::None);
  ASSERT_EQ(tiles.size(), 2u);
  const float a = level->levelData->trackData->startExtentLength() + 10;
  EXPECT_EQ(level->trackInstances.size(), 2u);
  EXPECT_EQ(level->trackMarkers, tiles);
  for (size_t r = 0; r < tiles.size(); ++r) {
    EXPECT_EQ(tiles[r]->gameObject().name, "MarkingTile");
    EXPECT_TRUE(tiles[r]->gameObject().activeSelf());
    EXPECT_EQ(tiles[r]->transform().parent(), &tilesRoot->transform());
    EXPECT_NEAR(tiles[r]->transform().localPosition().x, a + 1.5f * static_cast<float>(r), 1e-4f);
    EXPECT_TRUE(tiles[r]->collider->isTrigger);
  }
  EXPECT_FALSE(tiles[0]->HasParent());
  ASSERT_EQ(tiles[0]->children.size(), 1u);
  EXPECT_EQ(tiles[0]->children[0], tiles[1]);
  EXPECT_EQ(tiles[1]->linkedParent, tiles[0]);
  // This compares the materials by identity, not by content. Sharing one is what lets a single
  // colour change reach the whole chain.
  EXPECT_EQ(tiles[1]->trackLayers[0]->renderer->sharedMaterial(), tiles[0]->trackLayers[0]->renderer->sharedMaterial());

  // Colliders: the whole width for the first, what is left of the stretch (0.5) for the last.
  auto colliderWidth = [](const Marking* t) { return t->collider->sharedMesh()->bounds().size().x; };
  // A collider ends at its last whole column: three steps of 0.4 fit into 1.5 and give 1.2, while
  // one step fits into 0.5 and gives 0.4.
  EXPECT_NEAR(colliderWidth(tiles[0]), 1.2f, 1e-4f);  // columns every 0.4 within 1.5
  EXPECT_NEAR(colliderWidth(tiles[1]), 0.4f, 1e-4f);  // columns every 0.4 within 0.5
  // The marking floats just above the flat track at height 1.
  const auto& bent = tiles[1]->trackLayers[0]->meshFilter->sharedMesh->vertices();
  for (const auto& p : bent) EXPECT_NEAR(p.y, 1.01f, 1e-4f);
  // The last tile hides the vertices that lie beyond the stretch's end; the first shows all.
  const auto& c0 = tiles[0]->trackLayers[0]->meshFilter->sharedMesh->colors();
  const auto& c1 = tiles[1]->trackLayers[0]->meshFilter->sharedMesh->colors();
  ASSERT_EQ(c1.size(), static_cast<size_t>(kStripVertices));
  for (int k = 0; k < kStripVertices; ++k) {
    EXPECT_EQ(c0[static_cast<size_t>(k)], Color::white()) << k;
    // The last tile has 0.5 of the stretch left. The vertex for k = 5 stands at 0.5625 and is
    // hidden, the one for k = 6 at 0.375 and is shown. Hidden vertices stay in the mesh with a
    // clear colour, so the vertex count does not change.
    EXPECT_EQ(c1[static_cast<size_t>(k)], k >= 6 ? Color::white() : Color::clear()) << k;
  }
}

TEST_F(Markings, StretchesWithoutLengthAndTooNarrowTemplates) {
  // An empty stretch and a reversed one both give no tiles and leave the level's lists alone,
  // without an error.
  EXPECT_TRUE(Chain(1.5f, 12, 12, Marking::SenseType::None).empty());
  EXPECT_TRUE(Chain(1.5f, 12, 10, Marking::SenseType::None).empty());
  EXPECT_TRUE(level->trackInstances.empty());
  try {
    Chain(0.05f, 10, 12, Marking::SenseType::None);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Track bounds are too small");
  }
  // Several records lay their chains in order.
  templ = MakeTemplate(1.0f, material);
  // With tiles 1 wide, the stretch from 5 to 7 gives two and the one from 20 to 20.5 gives one,
  // three in all. Links stay within a record, so the third tile starts a chain of its own.
  const auto all =
      LevelTrackMarkings::BuildMarkings(*level, *templ->GetComponent<Marking>(),
                                        {{Marking::MarkingType::Brake, Marking::SenseType::Brake, 5, 7},
                                         {Marking::MarkingType::Whip, Marking::SenseType::None, 20, 20.5f}},
                                        &tilesRoot->transform());
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->markingType, Marking::MarkingType::Brake);
  EXPECT_EQ(all[1]->linkedParent, all[0]);
  EXPECT_EQ(all[2]->markingType, Marking::MarkingType::Whip);
  EXPECT_FALSE(all[2]->HasParent());
  EXPECT_EQ(level->trackMarkers, all);
  // The track step of a rebuild destroys the marking tiles with the track tiles and forgets them.
  level->BuildTrack(*level->levelData, 0, nullptr);
  EXPECT_TRUE(level->trackInstances.empty());
  EXPECT_TRUE(level->trackMarkers.empty());
  EXPECT_TRUE(all[0]->gameObject().IsDestroyed());
}

namespace {
// One row of the table: the input a chain asks for, what the rider gives, and the expected grey, 1
// for a miss and 0 for a match or for nothing asked.
struct SenseCase {
  const char* name;
  Marking::SenseType sense;
  std::optional<TrackMarkerInput> input;
  float expectedGray;
};
class SenseColour : public Markings, public ::testing::WithParamInterface<SenseCase> {};
// Shortens the table rows. The order is brake, left, right.
TrackMarkerInput In(bool brake, bool left, bool right) { return TrackMarkerInput{brake, left, right}; }
}  // namespace

TEST_P(SenseColour, ChainIsGreyWhileTheRiderMissesTheAskedInput) {
  const SenseCase& c = GetParam();
  const auto tiles = Chain(1.0f, 0, 3, c.sense);
  ASSERT_EQ(tiles.size(), 3u);
  // Has to be set before the enter event, which reads the input and colours the chain at once.
  input = c.input;
  auto* rider = Rider();
  tiles[1]->OnZoneEnter(*rider);  // any tile passes the event to the chain's first
  EXPECT_EQ(tiles[0]->riderTrigger(), rider->GetComponent<PlayerTrackMarkerTrigger>());
  for (const Marking* t : tiles) EXPECT_EQ(Gray(t), c.expectedGray) << t->transform().localPosition().x;
}

// Lean back asks for left, lean forward for right and brake for brake. The "Without" rows give the
// other two inputs and the "Given" rows just the asked one, so a mix-up of inputs fails in both
// directions. A rider with no input yet counts as a miss.
INSTANTIATE_TEST_SUITE_P(
    Table, SenseColour,
    ::testing::Values(SenseCase{"LeanBackWithout", Marking::SenseType::LeanBack, In(true, false, true), 1},
                      SenseCase{"LeanBackGiven", Marking::SenseType::LeanBack, In(false, true, false), 0},
                      SenseCase{"LeanForwardWithout", Marking::SenseType::LeanForward, In(true, true, false), 1},
                      SenseCase{"LeanForwardGiven", Marking::SenseType::LeanForward, In(false, false, true), 0},
                      SenseCase{"BrakeWithout", Marking::SenseType::Brake, In(false, true, true), 1},
                      SenseCase{"BrakeGiven", Marking::SenseType::Brake, In(true, false, false), 0},
                      SenseCase{"NoSenseNeverGrey", Marking::SenseType::None, In(false, false, false), 0},
                      SenseCase{"RiderWithoutInputYet", Marking::SenseType::Brake, std::nullopt, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Markings, ATriggerGivesNoInputUntilBoundToAParticipant) {
  const auto tiles = Chain(1.0f, 0, 2, Marking::SenseType::None);
  auto* rider = Rider();
  auto* trigger = rider->GetComponent<PlayerTrackMarkerTrigger>();
  // Binding to null undoes the binding made in Rider and clears isInitialized.
  trigger->Initialize(nullptr);
  EXPECT_FALSE(trigger->isInitialized);
  // With all three inputs pressed, the empty answer below can come from nothing but the missing
  // binding.
  input = In(true, true, true);
  EXPECT_EQ(trigger->GetPlayerInput(), std::nullopt);
  tiles[0]->OnZoneEnter(*rider);
  EXPECT_EQ(tiles[0]->riderTrigger(), trigger) << "an unbound trigger is still the rider's";
  // Even a chain that asks for nothing is not done correctly while the rider has no input to give.
  EXPECT_FALSE(tiles[0]->IsDoingCorrectSense()) << "but gives no input";

  trigger->Initialize(this);
  EXPECT_TRUE(trigger->isInitialized);
  EXPECT_EQ(trigger->player, this);
  ASSERT_TRUE(trigger->GetPlayerInput());
  EXPECT_TRUE(trigger->GetPlayerInput()->brake);
  // No new enter event is needed after the binding: the sense is worked out from the trigger's
  // input when asked.
  EXPECT_TRUE(tiles[0]->IsDoingCorrectSense());
}

TEST_F(Markings, StayReevaluatesTheColourAndTellsTheHud) {
  std::vector<Marking::MarkingType> hud;
  LevelServices::Edit([&](LevelServices& s) { s.onStayInMarker = [&](Marking::MarkingType t) { hud.push_back(t); }; });
  const auto tiles = Chain(1.0f, 0, 2, Marking::SenseType::LeanBack, Marking::MarkingType::LeanBack);
  auto* rider = Rider();
  input = In(false, false, false);
  tiles[0]->OnZoneEnter(*rider);
  EXPECT_EQ(Gray(tiles[0]), 1);
  EXPECT_TRUE(hud.empty()) << "only a stay tells the HUD";
  input = In(false, true, false);
  // The stay arrives at the second tile, yet the first changes too, because the event is passed on
  // to the head of the chain.
  tiles[1]->OnZoneStay(*rider);
  EXPECT_EQ(Gray(tiles[0]), 0);
  EXPECT_EQ(Gray(tiles[1]), 0);
  EXPECT_EQ(hud, (std::vector<Marking::MarkingType>{Marking::MarkingType::LeanBack}));

  // Colliders that are not a rider's trigger change nothing.
  auto other = GameObject::Create("track");
  auto* wall = other->AddComponent<engine::BoxCollider>();
  // The rider's input is wrong again, so the chain would turn grey if the wall's stay were taken
  // for a rider's. The two exits that follow would be enough to drop the rider from this chain of
  // two tiles.
  input = In(false, false, false);
  tiles[0]->OnZoneStay(*wall);
  tiles[0]->OnZoneExit(*wall);
  tiles[0]->OnZoneExit(*wall);
  EXPECT_EQ(Gray(tiles[0]), 0);
  EXPECT_EQ(hud.size(), 1u);
  EXPECT_EQ(tiles[0]->exitCounter, 0);
}

TEST_F(Markings, TheRiderIsKeptUntilItHasLeftEveryTileOfThePass) {
  const auto tiles = Chain(1.0f, 0, 4, Marking::SenseType::Brake);
  ASSERT_EQ(tiles.size(), 4u);
  Marking* chain = tiles[0];
  auto* rider = Rider();
  auto* trigger = rider->GetComponent<PlayerTrackMarkerTrigger>();

  tiles[0]->OnZoneEnter(*rider);
  // Exits are counted without matching them to enters: the rider entered one tile but leaves
  // three.
  for (int i = 0; i < 3; ++i) tiles[static_cast<size_t>(i)]->OnZoneExit(*rider);
  EXPECT_EQ(chain->riderTrigger(), trigger) << "three exits of four tiles";
  // Entering again in the middle of a pass does not restart the count, so the next exit is the
  // fourth and lets the rider go.
  tiles[1]->OnZoneEnter(*rider);
  tiles[3]->OnZoneExit(*rider);
  EXPECT_EQ(chain->riderTrigger(), nullptr) << "the fourth exit since the last reset";

  // A second pass over the chain, tile by tile with overlaps: the rider stays known while it
  // is inside, each pass counting its own exits.
  for (int i = 0; i < 4; ++i) {
    // Entering the next tile before leaving the last copies a rider that overlaps both. After the
    // loop three exits are counted, and leaving tile 3 makes the fourth.
    tiles[static_cast<size_t>(i)]->OnZoneEnter(*rider);
    if (i > 0) tiles[static_cast<size_t>(i - 1)]->OnZoneExit(*rider);
    EXPECT_EQ(chain->riderTrigger(), trigger) << "inside tile " << i;
  }
  tiles[3]->OnZoneExit(*rider);
  EXPECT_EQ(chain->riderTrigger(), nullptr);

  // A restart starts the count afresh.
  tiles[0]->OnZoneEnter(*rider);
  tiles[0]->OnZoneExit(*rider);
  EXPECT_EQ(chain->exitCounter, 1);
  // The count would otherwise carry the one exit into the next run, and the rider would be dropped
  // a tile too early.
  chain->Reset();
  EXPECT_EQ(chain->exitCounter, 0);
}

TEST_F(Markings, RidingThroughTheChainInTheScene) {
  std::vector<Marking::MarkingType> hud;
  LevelServices::Edit([&](LevelServices& s) { s.onStayInMarker = [&](Marking::MarkingType t) { hud.push_back(t); }; });
  // The three tiles start at a + 2, a + 3 and a + 4, where a is the length of the start extent.
  const auto tiles = Chain(1.0f, 2, 5, Marking::SenseType::Brake, Marking::MarkingType::Brake);
  ASSERT_EQ(tiles.size(), 3u);
  auto* rider = Rider();
  const float a = level->levelData->trackData->startExtentLength();
  // This is five units before the chain, so the first frame steps without contact. At y 1.5 the
  // rider's box hangs over the track at height 1.
  rider->transform().SetPosition(Vector3(a - 3, 1.5f, 0));
  input = In(false, false, false);
  engine::Engine::StepFrame();
  EXPECT_EQ(Gray(tiles[0]), 1) << "ungreyed only by a rider in the chain";  // brake asked, none known
  // Drive through at 6 units per second, braking from the middle on.
  for (int f = 0; f < 160; ++f) {
    // The rider moves 0.1 a frame: it is at a + 2 in frame 50, at a + 3 in frame 60 when the brake
    // comes on, and at a + 12.9 in the last frame, well past the chain's end at a + 5.
    rider->transform().SetPosition(Vector3(a - 3 + 0.1f * static_cast<float>(f), 1.5f, 0));
    if (f == 60) input = In(true, false, false);
    engine::Engine::StepFrame();
    if (f == 59) {
      // At a + 2.9 the rider has not reached the third tile yet. That tile is grey because it
      // shares the chain's colour.
      EXPECT_EQ(Gray(tiles[2]), 1) << "grey without the brake";
    }
  }
  // Leaving does not bring back the grey seen before the ride: the chain keeps the colour of its
  // last check.
  EXPECT_EQ(Gray(tiles[0]), 0) << "braking when last seen";
  EXPECT_FALSE(hud.empty());
  EXPECT_EQ(tiles[0]->riderTrigger(), nullptr) << "left every tile";
}

TEST_F(Markings, TypePicturesArriveAndOffsetsMoveTheLayers) {
  auto lit = std::make_shared<engine::Texture2D>(1, 1);
  lit->name = "lit";
  // Registered before the chain is built, since building it asks for the pictures. The unlit key
  // is left unregistered on purpose, to show that its slot stays empty.
  engine::Resources::RegisterData<engine::Texture2D>("Marking/LeanBackLit", [lit] { return lit; });
  const auto tiles = Chain(1.0f, 0, 1, Marking::SenseType::LeanBack, Marking::MarkingType::LeanBack);
  ASSERT_EQ(tiles.size(), 1u);
  LevelTrackLayer* layer = tiles[0]->trackLayers[0];
  // The offset lands on the layer inside the tile, so the tile's own place along the track is not
  // what moves.
  EXPECT_NEAR(layer->transform().localPosition().z, 0.5f, 1e-5f);
  EXPECT_EQ(layer->renderer->sharedMaterial()->GetTexture("_Lit"), nullptr) << "still loading";
  // The pictures load in the background and reach the material while frames are stepped, not
  // during the build.
  engine::Engine::StepFrames(3);
  ASSERT_NE(layer->renderer->sharedMaterial()->GetTexture("_Lit"), nullptr);
  EXPECT_EQ(layer->renderer->sharedMaterial()->GetTexture("_Lit")->name, "lit");
  EXPECT_EQ(layer->renderer->sharedMaterial()->GetTexture("_Unlit"), nullptr) << "its key is unknown";
  EXPECT_EQ(material->GetTexture("_Lit"), nullptr) << "on the tile's own copy, not the template's";
}
