// Camera::main: the first usable camera tagged "MainCamera" in scene order, else the first
// usable one; destroyed, disabled and inactive cameras never count; no walk of the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "engine/render/Camera.h"

namespace {

// With the defaults, {F} in the table is an untagged usable camera and {T, S::Disabled} a tagged
// one that is switched off.
struct CameraSpec {
  bool tagged = false;
  enum { Usable, Disabled, Inactive, Destroyed, DestroyedNow } state = Usable;
};

struct MainCase {
  const char* what;
  std::vector<CameraSpec> cameras;
  int expected;  // index into cameras, -1 for none
};

class MainCamera : public ::testing::TestWithParam<MainCase> {
 protected:
  // Cameras left by an earlier case would be candidates for the next one, and the case without
  // cameras expects null, so the engine is reset on both sides.
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
};

TEST_P(MainCamera, FollowsTagsStateAndSceneOrder) {
  const MainCase& c = GetParam();
  // Filled in creation order, so an index here, in the specs and in the expected result means the
  // same camera.
  std::vector<engine::Camera*> cams;
  for (size_t i = 0; i < c.cameras.size(); ++i) {
    auto go = engine::GameObject::Create("camera" + std::to_string(i));
    if (c.cameras[i].tagged) go->tag = "MainCamera";
    cams.push_back(go->AddComponent<engine::Camera>());
  }
  // Applied after all exist, so removals reorder the list of live cameras.
  for (size_t i = 0; i < c.cameras.size(); ++i) {
    engine::GameObject& go = cams[i]->gameObject();
    switch (c.cameras[i].state) {
      case CameraSpec::Usable:
        break;
      case CameraSpec::Disabled:
        cams[i]->SetEnabled(false);
        break;
      case CameraSpec::Inactive:
        go.SetActive(false);
        break;
      case CameraSpec::Destroyed:
        engine::Destroy(&go);
        break;
      case CameraSpec::DestroyedNow:
        engine::DestroyImmediate(&go);
        // The camera is gone at once, so its pointer is cleared rather than left dangling; the
        // other states keep theirs.
        cams[i] = nullptr;
        break;
    }
  }
  // The sign is tested before the cast, because -1 as a size_t would be a huge index.
  engine::Camera* expected = c.expected < 0 ? nullptr : cams[static_cast<size_t>(c.expected)];
  // Read just before the call, so the later comparison counts only walks made by main() and not
  // those of the setup.
  const uint64_t walks = engine::Scene::walkCount();
  EXPECT_EQ(engine::Camera::main(), expected) << c.what;
  EXPECT_EQ(engine::Scene::walkCount(), walks) << c.what << ": asked every frame, it must not walk the scene";
}

using S = CameraSpec;
constexpr bool T = true, F = false;

// The freed cases catch an answer taken from list order. With cameras 0, 1, 2 and the first freed,
// filling the gap with the last leaves 2, 1; the expected answer is still 1, the earlier in the
// scene.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainCamera,
    ::testing::Values(MainCase{"no camera", {}, -1}, MainCase{"one untagged", {{F}}, 0},
                      MainCase{"the tagged one among untagged", {{F}, {T}, {F}}, 1},
                      MainCase{"first of two tagged", {{F}, {T}, {T}}, 1},
                      MainCase{"first of several untagged", {{F}, {F}, {F}}, 0},
                      MainCase{"scene order after the first is freed", {{F, S::DestroyedNow}, {F}, {F}}, 1},
                      MainCase{"tagged, scene order after a free", {{T, S::DestroyedNow}, {T}, {F}, {T}}, 1},
                      MainCase{"a destroyed tagged one is passed over", {{T, S::Destroyed}, {F}}, 1},
                      MainCase{"a disabled tagged one is passed over", {{F}, {T, S::Disabled}, {F}}, 0},
                      MainCase{"an inactive tagged one is passed over", {{T, S::Inactive}, {T}}, 1},
                      MainCase{"nothing usable", {{T, S::Disabled}, {F, S::Inactive}, {F, S::Destroyed}}, -1}));

}  // namespace
