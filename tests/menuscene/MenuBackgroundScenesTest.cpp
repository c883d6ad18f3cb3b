/*
 * Checks the menu scenes in two stages: the description text is parsed into plain data, then
 * scenes built from it run in the engine. The parsing tests feed small JSON texts and look at the
 * error or the resulting fields, inheritance included. The built tests load a background into a
 * reset engine, step frames by hand and compare positions, fades, particles and drawn pixels.
 * Where they can, they take the expected values from the loaded description itself, so changing a
 * shipped position or colour does not break them. Data path and device override are shared by the
 * whole process and are put back after each of these tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Resources.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "engine/Graphics.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/DeviceInfo.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "foundation/remote/GameABTests.h"
#include "shared/TempDir.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/MenuBackgroundScenes.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Equipment.h"

namespace {

using engine::Vector3;

float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

// ---------------------------------------------------------------- the description

// A scene with what every scene needs; `extra` is spliced into its object.
std::string OneScene(const std::string& extra) {
  // Three objects are left open here, the root, "scenes" and "A", and the closing braces after
  // `extra` end them. A non-empty `extra` must therefore start with a comma and be balanced in
  // itself.
  return R"({"scenes": {"A": {"carousel": {"start": [0, 0, 0], "direction": [0, 0, 2], "spacing": 4},
    "decoration": [{"name": "G", "mesh": "ground"}])" +
         extra + "}}}";
}

// Each text breaks one rule. The expected error is searched as a part of the message, so the
// wording around it may change but the part naming the culprit may not.
TEST(MenuSceneDescription, RefusesBrokenSourcesNamingWhatIsWrong) {
  const struct {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"not json", "{", "Menu/MenuBackgroundScenes.json line 1: column 2: "},
      {"no scenes", R"({"skies": {}})", "needs \"scenes\""},
      {"unknown viewpoint",
       OneScene(R"(, "viewpoints": {"tailCamera": {"at": [0,0,0], "lookAt": [0,0,1], "fov": 30}})"),
       "tailCamera: no viewpoint of that name"},
      {"camera looking at itself",
       OneScene(R"(, "viewpoints": {"setCamera": {"at": [1,1,1], "lookAt": [1,1,1], "fov": 30}})"),
       "looks at its own place"},
      {"zero spacing", R"({"scenes": {"A": {"carousel": {"start": [0,0,0], "direction": [1,0,0], "spacing": 0}}}})",
       "spacing: must be above 0"},
      {"zero direction", R"({"scenes": {"A": {"carousel": {"start": [0,0,0], "direction": [0,0,0], "spacing": 4}}}})",
       "direction: must not be zero"},
      {"short copy", OneScene(R"(, "decorationExtra": [{"name": "T", "mesh": "tree", "copies": [[1, 2, 3]]}])"),
       "copies[0]: needs x, y, z, scale and yaw"},
      {"nameless decoration", OneScene(R"(, "decorationExtra": [{"mesh": "tree"}])"),
       "needs a \"name\" and a \"mesh\""},
      {"fog ending before it starts", OneScene(R"(, "fog": {"color": [1,1,1], "from": 50, "to": 20})"),
       "\"to\" must lie beyond \"from\""},
      {"duck chance above one", OneScene(R"(, "duckChance": 2)"), "duckChance: 0 to 1"},
      {"unknown parent", R"({"scenes": {"B": {"inherits": "Nowhere"}}})", "inherits an unknown scene Nowhere"},
      {"inheritance loop", R"({"scenes": {"B": {"inherits": "C"}, "C": {"inherits": "B"}}})", "inherits from itself"},
      {"snow without bound",
       OneScene(R"(, "snow": {"rate": 5, "maxParticles": 900000, "box": [1,1,1], "center": [0,0,0]})"),
       "at most 5000 particles"},
  };
  for (const auto& c : cases) {
    const auto d = menuscene::ParseDescription(c.text);
    // Stops at a text that was wrongly accepted, because there is no error to read from it.
    ASSERT_FALSE(d) << c.name;
    EXPECT_NE(d.error().find(c.error), std::string::npos) << c.name << ": " << d.error();
  }
}

TEST(MenuSceneDescription, AChildSceneTakesItsParentsFieldsAndAddsDecoration) {
  // The child stands before its parent in the text, so inheritance must not depend on the order of
  // the scenes.
  const auto parsed = menuscene::ParseDescription(R"({"scenes": {
    "Child": {"inherits": "Base", "lod": 1, "fog": null,
              "decorationExtra": [{"name": "Gift", "mesh": "gift", "copies": [[1, 0, 2, 0.5, 90], [3, 0, 4, 1, 0]]}]},
    "Base": {"carousel": {"start": [0, 0.3, 0], "direction": [0, 0, 2], "spacing": 4},
             "fog": {"color": [1, 1, 1], "from": 10, "to": 20},
             "decoration": [{"name": "Ground", "mesh": "ground", "scale": 2}]}}})");
  ASSERT_TRUE(parsed) << parsed.error();
  const menuscene::Description& d = *parsed;
  const auto& base = d.scenes.at("Base");
  const auto& child = d.scenes.at("Child");
  // The text gives (0, 0, 2), of length 2, which becomes (0, 0, 1). The distance between sleds
  // comes from the spacing alone.
  EXPECT_EQ(base.carouselDirection, Vector3(0, 0, 1)) << "the direction is made unit";
  EXPECT_EQ(child.carouselStart, base.carouselStart);
  EXPECT_EQ(child.lod, 1);
  // The parent names no level and gets 0; the child's 1 must not leak back into it.
  EXPECT_EQ(base.lod, 0);
  EXPECT_TRUE(base.fog.has_value());
  EXPECT_FALSE(child.fog.has_value()) << "null clears an inherited fog";
  // One inherited ground and two gift copies make three, with the inherited decoration first.
  ASSERT_EQ(child.decoration.size(), 3u);
  EXPECT_EQ(child.decoration[0].name, "Ground");
  // A single number as scale applies to all three axes.
  EXPECT_EQ(child.decoration[0].scale, Vector3(2, 2, 2));
  // Every copy becomes a decoration of its own. The second one, at index 2 of the list, has its
  // copy number 1 added to the name.
  EXPECT_EQ(child.decoration[2].name, "Gift_1");
  // The copy [1, 0, 2, 0.5, 90] is read as position (1, 0, 2), then a uniform scale of 0.5, then a
  // yaw of 90 about the y axis.
  EXPECT_EQ(child.decoration[1].position, Vector3(1, 0, 2));
  EXPECT_EQ(child.decoration[1].scale, Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(child.decoration[1].rotation, Vector3(0, 90, 0));
}

// The shipped description: every scene the list names is described, with every viewpoint, and
// every mesh it places is one glimra-meshgen made.
TEST(MenuSceneDescription, TheShippedScenesAreCompleteAndTheirMeshesExist) {
  const menuscene::Description& d = menuscene::LoadedDescription();
  const MenuBackgroundList* list = MenuBackgroundList::instance();
  ASSERT_NE(list, nullptr);
  // A set, since several events may share a scene. Entries without a scene name add nothing to it.
  std::set<std::string> names = {list->defaultScene, list->defaultLowEndScene};
  for (const auto& e : list->eventBackgrounds)
    if (!e.sceneName.empty()) names.insert(e.sceneName);
  const std::string bundles = engine::Application::ContentPath() + "/Bundles/MenuBackground/";
  for (const std::string& name : names) {
    // Stops here when a scene is missing, as at() below would throw for it.
    ASSERT_TRUE(d.scenes.count(name)) << name;
    const auto& s = d.scenes.at(name);
    EXPECT_TRUE(s.viewpoints.count(menuscene::kMainCamera)) << name;
    for (const char* v : menuscene::kViewpoints) EXPECT_TRUE(s.viewpoints.count(v)) << name << " " << v;
    // These three meshes are needed by each scene without standing in its decoration list, so they
    // are added by hand.
    std::set<std::string> meshes = {"podium", "backdrop", "duck"};
    for (const auto& p : s.decoration) meshes.insert(p.mesh);
    // The scene's own level is part of the file name: at level 1 the podium must exist as
    // podium_lod1.gmesh, and a file for level 0 does not help.
    for (const auto& m : meshes)
      EXPECT_TRUE(std::filesystem::exists(bundles + m + "_lod" + std::to_string(s.lod) + ".gmesh")) << name << " " << m;
  }
  for (const auto& e : list->eventBackgrounds) {
    if (e.skyboxOverride) {
      EXPECT_NE(menuscene::SkyMaterial(*e.skyboxOverride), nullptr) << *e.skyboxOverride;
    }
  }
  ASSERT_TRUE(list->defaultSkybox);
  EXPECT_NE(menuscene::SkyMaterial(*list->defaultSkybox), nullptr);
  EXPECT_EQ(menuscene::SkyMaterial("Skybox_Nowhere"), nullptr);
}

// ---------------------------------------------------------------- the built scenes

class MenuSceneTest : public ::testing::Test {
 protected:
  // The data path moves to the temporary directory before the engine starts afresh; TearDown
  // undoes the two in the opposite order.
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    engine::Engine::Reset();
  }
  // The background is unloaded and a frame stepped before the engine is reset. The memory override
  // must go too, or the next test would run as this one's device class.
  void TearDown() override {
    MenuBackground::Unload();
    engine::Engine::StepFrame();
    engine::DeviceInfo::ClearOverride();
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(saved_);
  }
  static void SetMemory(int mb) {
    engine::DeviceInfo info = engine::DeviceInfo::current();
    info.systemMemoryMB = mb;
    engine::DeviceInfo::Override(info);
  }
  // The promise resolves while frames are stepped, so waiting without stepping would never end.
  // Returns null when it has not resolved within the limit.
  static MenuBackground* Load() {
    bool done = false;
    MenuBackground::Load().Done([&done] { done = true; });
    if (!engine::Engine::StepUntil([&done] { return done; }, 10)) return nullptr;
    return MenuBackground::current();
  }
  static engine::Transform* Find(MenuBackground& b, const std::string& path) { return b.transform().Find(path); }
  // Three indices make a triangle, so 300 indices count as 100. A mesh used by several filters
  // counts once for each, which measures what is placed in the scene rather than the size of the
  // mesh files.
  static int Triangles(MenuBackground& b) {
    int n = 0;
    for (auto* f : b.gameObject().GetComponentsInChildren<engine::MeshFilter>(true))
      if (f->sharedMesh) n += static_cast<int>(f->sharedMesh->triangles().size() / 3);
    return n;
  }
  std::string saved_;
  testkit::TempDir dir_;
};

TEST_F(MenuSceneTest, EachSceneHasItsStageCamerasAndLook) {
  struct Case {
    const char* name;
    int memory;
    const char* event;
    const char* scene;
    const char* sky;
    bool gifts;
  } cases[] = {
      {"winter", 4000, "", "MenuBackground_Winter", "Skybox_Winter", false},
      {"low end", 1000, "", "MenuBackground_LowEndDevice", "Skybox_Winter", false},
      {"holiday", 4000, "holiday", "MenuBackground_Holiday", "Skybox_Holiday", true},
  };
  std::map<std::string, int> triangles;
  for (const auto& c : cases) {
    SetMemory(c.memory);
    const MenuBackgroundList* list = MenuBackgroundList::instance();
    // The event is passed in directly, while the device class comes from the overridden memory:
    // 1000 MB counts as low end, 4000 MB does not.
    const MenuBackgroundInfo info = list->Choose(c.event, MenuBackgroundList::isLowEnd());
    ASSERT_EQ(info.sceneName, c.scene) << c.name;
    // Build the chosen scene the way Load does, with the chosen sky.
    MenuBackground::RegisterScenes();
    ASSERT_TRUE(engine::SceneManager::LoadScene(c.scene, engine::LoadSceneMode::Additive)) << c.name;
    MenuBackground* b = nullptr;
    // Loading a scene this way does not hand back its background, so it is looked up by scene name
    // among those present.
    for (MenuBackground* m : engine::FindObjectsOfType<MenuBackground>(true))
      if (m->sceneName() == c.scene) b = m;
    ASSERT_NE(b, nullptr) << c.name;
    // ApplySky is given only the background, so the chosen sky has to be stored there first.
    b->skybox = info.skyboxMaterial;
    menuscene::ApplySky(*b);

    ASSERT_NE(b->mainCamera, nullptr) << c.name;
    EXPECT_TRUE(b->mainCamera->enabled()) << c.name;
    EXPECT_EQ(b->mainCamera->gameObject().tag, "MainCamera");
    for (const char* v : menuscene::kViewpoints) {
      engine::Transform* t = Find(*b, std::string(menuscene::kCameras) + "/" + v);
      ASSERT_NE(t, nullptr) << c.name << " " << v;
      auto* cam = t->GetComponent<engine::Camera>();
      ASSERT_NE(cam, nullptr) << v;
      EXPECT_FALSE(cam->enabled()) << c.name << " " << v << ": viewpoints are markers";
    }
    EXPECT_NE(b->podiumTransform->GetComponent<engine::MeshRenderer>(), nullptr) << c.name;
    EXPECT_NE(b->sledSelectionBackdrop, nullptr) << c.name;
    EXPECT_NE(b->unlockSledParticles, nullptr) << c.name;
    EXPECT_NE(b->environmentMap, nullptr) << c.name;
    EXPECT_NE(Find(*b, menuscene::kAmbientSnow), nullptr) << c.name;
    EXPECT_NE(Find(*b, std::string(menuscene::kDecoration) + "/" + menuscene::kDuck), nullptr) << c.name;
    // Presence is compared with the flag, so gifts turning up in the winter or low-end scene fail
    // as well as gifts missing from the holiday one.
    EXPECT_EQ(Find(*b, std::string(menuscene::kDecoration) + "/Gifts") != nullptr, c.gifts) << c.name;
    engine::Transform* sky = Find(*b, menuscene::kSky);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->GetComponent<engine::MeshRenderer>()->sharedMaterial(), menuscene::SkyMaterial(c.sky)) << c.name;
    triangles[c.name] = Triangles(*b);
    // Takes the scene away before the next case, so that each case is checked with only its own
    // scene loaded.
    engine::SceneManager::UnloadScene(c.scene);
    engine::Engine::StepFrame();
  }
  // With 10,000 triangles in the winter scene, the low-end one would have to stay below 5,000.
  EXPECT_LT(triangles["low end"] * 2, triangles["winter"]) << "the low-end scene is much lighter";
  EXPECT_GT(triangles["holiday"], triangles["winter"]);
}

TEST_F(MenuSceneTest, TheViewedSledStandsAtTheCarouselStartWithTheRiderBesideIt) {
  // Saved before loading, because the background takes its viewed tier from the equipment when it
  // loads. A tier in the middle also leaves room to scroll to a lower one.
  PlayerData().equipment.data.bikeTier = 4;
  PlayerData().equipment.data.storedEquippedBikeTier = 4;
  MenuBackground* b = Load();
  ASSERT_NE(b, nullptr);
  const auto& s = menuscene::LoadedDescription().scenes.at(b->sceneName());
  // World positions are taken back into the background's own space, in which the description gives
  // its points.
  auto rootPosition = [b](engine::Transform& t) { return b->transform().InverseTransformPoint(t.position()); };
  // The row's spacing with every sled out (alone, the others stand aside).
  b->ShowAllBikes(true);
  ASSERT_TRUE(engine::Engine::StepUntil([b] { return !b->lockBikesUpdate; }, 300));
  engine::Engine::StepFrame();
  // Ends at 9 because each sled is measured against the next one, up to tier 10.
  for (int tier = 1; tier < 10; ++tier) {
    const Vector3 a = b->slot(tier)->object->transform().localPosition();
    const Vector3 next = b->slot(tier + 1)->object->transform().localPosition();
    EXPECT_NEAR(Distance(a, next), s.sledSpacing, 1e-4f) << tier;
  }
  b->HideNotViewedBikes(true);
  EXPECT_LT(Distance(rootPosition(b->slot(4)->object->transform()), s.carouselStart), 1e-4f);
  // The rider's place is an offset from the carousel start, not a point of its own in the scene.
  EXPECT_LT(Distance(rootPosition(b->riderTransform->transform()), s.carouselStart + s.riderOffset), 1e-4f);

  // Scrolled to tier 2: that sled moves to the start; the rider walks off and goes.
  b->ScrollToTier(2, true);
  EXPECT_LT(Distance(rootPosition(b->slot(2)->object->transform()), s.carouselStart), 1e-4f);
  // The result is not needed here: if the rider never goes, the next line reports it.
  engine::Engine::StepUntil([b] { return !b->riderTransform->activeSelf(); }, 300);
  EXPECT_FALSE(b->riderTransform->activeSelf());
  EXPECT_GT(Distance(rootPosition(b->riderTransform->transform()), s.carouselStart + s.riderOffset), 5.0f);

  // Back to the saved sled: the rider snaps into place beside it.
  b->ReturnToCurrentBike();
  // Checked without stepping a frame, so the rider must be back within the call, unlike the
  // walk-off above.
  EXPECT_TRUE(b->riderTransform->activeSelf());
  EXPECT_LT(Distance(rootPosition(b->riderTransform->transform()), s.carouselStart + s.riderOffset), 1e-4f);

  // Hidden, the row goes 2,000 units up and comes back to height 0.
  b->ShowBike(false);
  EXPECT_FLOAT_EQ(b->bikesNode->transform().localPosition().y, 2000);
  b->ShowBike(true);
  EXPECT_FLOAT_EQ(b->bikesNode->transform().localPosition().y, 0);
  // Hiding and showing must leave the viewed sled exactly at the start again, not merely bring the
  // row back to its height.
  EXPECT_LT(Distance(rootPosition(b->slot(4)->object->transform()), s.carouselStart), 1e-4f);
}

TEST_F(MenuSceneTest, TheBackdropFadesAfterItsDelay) {
  MenuBackground* b = Load();
  ASSERT_NE(b, nullptr);
  engine::GameObject& backdrop = b->sledSelectionBackdrop->gameObject();
  EXPECT_FALSE(backdrop.activeSelf());
  b->ShowBackdrop(true);
  engine::Engine::StepFrame(0.1);
  b->ShowBackdrop(true);  // no change: the delay is not started again
  engine::Engine::StepFrame(0.05);
  // 0.1 and 0.05 make 0.15 s since the first call, so nothing may show yet.
  EXPECT_EQ(b->backdropAlpha(), 0) << "still within the 0.2 s delay";
  // Now 0.25 s have passed and the delay has ended, but the fade itself begins with the next step.
  // Had the second ShowBackdrop call restarted the delay, only 0.15 s would have counted and the
  // 0.3 below could not be reached.
  engine::Engine::StepFrame(0.1);  // the delay is over
  engine::Engine::StepFrame(0.1);
  EXPECT_NEAR(b->backdropAlpha(), 0.3f, 1e-3f) << "3 a second";
  EXPECT_TRUE(backdrop.activeSelf());
  // Five more steps of 0.3 would take the alpha from 0.3 to 1.8, so it has to stop at 1.
  for (int i = 0; i < 5; ++i) engine::Engine::StepFrame(0.1);
  EXPECT_EQ(b->backdropAlpha(), 1) << "no overshoot";
  b->ShowBackdrop(false);
  // Fading from 1 at 3 a second needs four steps of 0.1 s; eight leave room to spare.
  for (int i = 0; i < 8; ++i) engine::Engine::StepFrame(0.1);
  EXPECT_EQ(b->backdropAlpha(), 0);
  EXPECT_FALSE(backdrop.activeSelf()) << "hidden once transparent";
}

TEST_F(MenuSceneTest, EffectsPlayAndTheLookGoesOn) {
  MenuBackground* b = Load();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->unlockSledParticles->particleCount(), 0);
  b->PlayUnlockNewSledVFX();
  engine::Engine::StepFrame();
  EXPECT_GE(b->unlockSledParticles->particleCount(), 70);
  // Long enough for the burst to die out. A looping effect would still have particles here.
  for (int i = 0; i < 120; ++i) engine::Engine::StepFrame();
  EXPECT_EQ(b->unlockSledParticles->particleCount(), 0) << "one burst";
  auto* snow = Find(*b, menuscene::kAmbientSnow)->GetComponent<engine::ParticleSystem>();
  EXPECT_GT(snow->particleCount(), 20) << "the snow keeps falling";
  // The winter look has fog: the lit materials take its ramp.
  auto* podium = b->podiumTransform->GetComponent<engine::MeshRenderer>();
  EXPECT_NE(podium->sharedMaterial()->GetTexture("_FogRamp"), nullptr);
  // The decoration node only groups; the meshes hang on its children.
  EXPECT_FALSE(Find(*b, menuscene::kDecoration)->GetComponent<engine::MeshRenderer>());
}

// Drawn: the sky above, the podium in front; covered by a screen, only the camera's clear colour.
TEST_F(MenuSceneTest, TheMainCameraDrawsTheSceneUntilAScreenCoversIt) {
  // Created before the background loads, with no window needed, so that the scene can be drawn and
  // its pixels read back.
  auto graphics = engine::Graphics::CreateHeadless(640, 360);
  ASSERT_NE(graphics, nullptr);
  MenuBackground* b = Load();
  ASSERT_NE(b, nullptr);
  b->ShowRider(false, true);
  // Takes the rider out of the picture at once, so that it cannot stand in front of the sampled
  // points.
  b->riderTransform->SetActive(false);
  auto draw = [&graphics] {
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
  };
  draw();
  const auto& s = menuscene::LoadedDescription().scenes.at(b->sceneName());
  auto pixel = [&](Vector3 local) {
    const Vector3 p = b->mainCamera->WorldToScreenPoint(b->transform().TransformPoint(local));
    // Screen points count y from the bottom but pixel rows count from the top: in a picture 360
    // high, y 100 is row 259.
    return graphics->ReadPixel(static_cast<int>(p.x), graphics->height() - 1 - static_cast<int>(p.y));
  };
  auto near = [](engine::Color32 a, engine::Color c) {
    // Description colours run from 0 to 1 and pixels from 0 to 255. A difference below 40 in each
    // channel passes, as shading shifts the plain colour.
    return std::abs(a.r - c.r * 255) < 40 && std::abs(a.g - c.g * 255) < 40 && std::abs(a.b - c.b * 255) < 40;
  };
  const Vector3 podiumFront = s.podium + Vector3{0, 0.12f, -2.45f};
  EXPECT_TRUE(near(pixel(podiumFront), s.podiumColor)) << int(pixel(podiumFront).r);
  // With the variable set to a path, the drawn frame is also written there to look at; otherwise
  // nothing happens.
  if (const char* shot = std::getenv("GLIMRA_MENU_SCENE_SHOT")) graphics->Screenshot(shot);
  auto top = [&graphics] { return graphics->ReadPixel(graphics->width() / 2, 2); };
  const engine::Color32 sky = top();
  EXPECT_GT(sky.b, sky.r + 30) << "a blue winter sky";
  b->SwitchSceneRenderVisibility(false, "ShopMenu");
  draw();
  EXPECT_TRUE(near(pixel(podiumFront), s.cameraBackground));
  EXPECT_TRUE(near(top(), s.cameraBackground));
  // If the sky had the same red as the clear colour, the covered picture could not be told from
  // the open one at this point.
  EXPECT_NE(top().r, sky.r) << "the sky is not the clear colour";
  b->SwitchSceneRenderVisibility(true, "ShopMenu");
  // Pixels come from the last drawn frame, so each change of visibility needs a new draw before it
  // can be seen.
  draw();
  EXPECT_TRUE(near(pixel(podiumFront), s.podiumColor));
  // Done here and not left to TearDown, because the local graphics object would be gone by then.
  // The background has to leave while it still exists.
  MenuBackground::Unload();
  engine::Engine::StepFrame();
  graphics.reset();
}

TEST(RubberDuckSurprise, ShowsByItsChance) {
  engine::Engine::Reset();
  // Only the two ends of the range are tried, since any chance between them would make the outcome
  // random.
  for (const auto& [chance, shown] : {std::pair{0.0f, false}, std::pair{1.0f, true}}) {
    auto go = engine::GameObject::Create("Duck");
    {
      // The chance is set while the scope is still open, and the inner braces close the scope
      // before the result is read. Setting it later would leave the component to decide by its
      // default.
      engine::ConstructionScope building;
      go->AddComponent<RubberDuckSurprise>()->percentage = chance;
    }
    EXPECT_EQ(go->activeSelf(), shown) << chance;
  }
  // No game object is needed for the text, which depends on the chance alone: 0.25 reads as 25%.
  RubberDuckSurprise duck;
  duck.percentage = 0.25f;
  EXPECT_EQ(duck.authoringText(), "Chance of showing: 25%");
  engine::Engine::Reset();
}

}  // namespace
