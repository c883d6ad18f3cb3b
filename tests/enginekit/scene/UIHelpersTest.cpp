// Helpers over the UI toolkit and input: rectangle lookups, the per-image material copy, the
// finger count, unloading unused assets by promise (what goes and what stays), and the keeper of
// the one event system.
#include <gtest/gtest.h>

#include <memory>

#include "core/Assets.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "foundation/promise/PromiseFactory.h"
#include "enginekit/scene/SceneObjectExt.h"
#include "enginekit/scene/UIHelpers.h"

namespace {

// Puts an engine reset on both sides of each test. TearDown also clears the mobile flag and the
// "EventSystem" resource, and gtest runs it even after a failed ASSERT, so neither setting leaks
// into the next test.
class UIHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override {
    ZarnothUtils::InputUtil::isMobilePlatform = false;
    engine::Resources::Unregister("EventSystem");
    engine::Engine::Reset();
  }
  // Makes a component on a fresh game object to act as the host of a promise. A test can destroy
  // that object to end the host's life while the promise is still pending.
  static engine::Component* Host(const char* name = "host") {
    return engine::GameObject::Create(name)->AddComponent<Tessolt::PromiseFactory::EmptyScript>();
  }
};

}  // namespace

TEST_F(UIHelpersTest, RectTransformsAreFoundOnlyOnUIObjects) {
  auto ui = engine::CreateUIObject("ui");
  auto plain = engine::GameObject::Create("plain");
  auto* image = ui->AddComponent<engine::Image>();
  EXPECT_EQ(TransformExt::AsRect(ui->transform()), engine::AsRect(*ui));
  EXPECT_NE(TransformExt::GetRectTransform(*image), nullptr);
  // The lookup accepts a game object or one of its components, and both must lead to the same
  // rectangle.
  EXPECT_EQ(TransformExt::GetRectTransform(*ui), TransformExt::GetRectTransform(*image));
  // An object from plain Create has no rectangle, and both lookups answer null for it, so callers
  // have to check the result.
  EXPECT_EQ(TransformExt::AsRect(plain->transform()), nullptr);
  EXPECT_EQ(TransformExt::GetRectTransform(*plain), nullptr);
}

TEST_F(UIHelpersTest, AnImageGetsOneMaterialCopyOfItsOwn) {
  auto* plain = engine::CreateUIObject("plain")->AddComponent<engine::Image>();
  // This image was never given a material, so its copy has to come from the default UI material
  // that such images share.
  const engine::MaterialRef first = ImageExt::GetMaterialInstance(*plain);
  EXPECT_NE(first, engine::DefaultUIMaterial());
  EXPECT_EQ(ImageExt::GetMaterialInstance(*plain), first) << "a second call makes no second copy";
  EXPECT_EQ(first->shaderName(), engine::DefaultUIMaterial()->shaderName());
  EXPECT_EQ(engine::DefaultUIMaterial()->name.find(" (Clone)"), std::string::npos)
      << "the shared material is untouched";

  auto* own = engine::CreateUIObject("own")->AddComponent<engine::Image>();
  auto shared = std::make_shared<engine::Material>(engine::DefaultUIMaterial()->shaderName());
  shared->name = "Flag";
  // The second image starts from an assigned material. Its copy takes the name plus " (Clone)",
  // while the assigned one must keep its name because other holders may still use it.
  own->material = shared;
  const engine::MaterialRef copy = ImageExt::GetMaterialInstance(*own);
  EXPECT_NE(copy, shared);
  EXPECT_EQ(copy->name, "Flag (Clone)");
  EXPECT_EQ(shared->name, "Flag");
  EXPECT_EQ(ImageExt::GetMaterialInstance(*own), copy);
}

TEST_F(UIHelpersTest, TheTouchCountIsFingersDownOrTheMouseAlone) {
  using ZarnothUtils::InputUtil;
  EXPECT_EQ(InputUtil::GetTouchCount(), 0);
  engine::Input::InjectTouch(0, engine::TouchPhase::Began, {10, 10});
  engine::Input::InjectTouch(1, engine::TouchPhase::Began, {20, 10});
  // Both fingers go down before this one frame, so the two counts that follow differ by the
  // platform flag alone: 1 on a desktop, 2 on mobile.
  engine::Engine::StepFrame();
  EXPECT_EQ(InputUtil::GetTouchCount(), 1) << "a desktop counts its pointer once";
  InputUtil::isMobilePlatform = true;
  EXPECT_EQ(InputUtil::GetTouchCount(), 2);
  engine::Input::InjectTouch(1, engine::TouchPhase::Ended, {20, 10});
  engine::Engine::StepFrame();
  EXPECT_EQ(InputUtil::GetTouchCount(), 1) << "a finger lifting this frame is not down";
  // Finger 0 is still down here, having had no event since it began, so the drop from 1 to 0 comes
  // from the cancel.
  engine::Input::InjectCancelTouches();
  engine::Engine::StepFrame();
  EXPECT_EQ(InputUtil::GetTouchCount(), 0);
  InputUtil::isMobilePlatform = false;
  EXPECT_EQ(InputUtil::GetTouchCount(), 0);
}

TEST_F(UIHelpersTest, UnloadingDropsWhatNothingHoldsAfterAFrame) {
  auto held = engine::Assets::Add("held", std::make_shared<engine::Texture2D>(4, 4));
  // The result goes straight into a weak pointer, so the shared pointer returned by Add dies with
  // this statement and the registry is left as the owner. The pointer kept in held is what spares
  // the other texture.
  std::weak_ptr<engine::Texture2D> loose = engine::Assets::Add("loose", std::make_shared<engine::Texture2D>(4, 4));
  // A material only the registry holds keeps a texture only it holds: both go in one sweep.
  auto tex = std::make_shared<engine::Texture2D>(2, 2);
  std::weak_ptr<engine::Texture2D> inner = tex;
  auto material = std::make_shared<engine::Material>("Unlit");
  material->SetTexture("_MainTex", tex);
  // Both pointers are moved into the registry. A copy left in this test would count as a user and
  // keep the texture or the material alive through the sweep.
  engine::Assets::Add("inner", std::move(tex));
  engine::Assets::Add("material", std::move(material));
  // The count leaves out the registry's own reference: 1 is the local held, and 0 marks an asset
  // that the next unload may drop.
  EXPECT_EQ(engine::Assets::useCount("held"), 1);
  EXPECT_EQ(engine::Assets::useCount("loose"), 0);

  bool resolved = false;
  ResourcesUtil::UnloadUnusedAssets(*Host()).Done([&] { resolved = true; });
  EXPECT_FALSE(resolved);
  EXPECT_TRUE(engine::Assets::Has("loose")) << "nothing is dropped inside the call";
  // The promise resolves in a later frame, so the test steps until it does, with five frames as
  // the limit to keep a lost promise from hanging the run.
  for (int i = 0; i < 5 && !resolved; ++i) engine::Engine::StepFrame();
  ASSERT_TRUE(resolved);
  EXPECT_TRUE(loose.expired());
  EXPECT_TRUE(inner.expired());
  EXPECT_FALSE(engine::Assets::Has("material"));
  EXPECT_EQ(engine::Assets::Find<engine::Texture2D>("held"), held);
  // Four assets were added (held, loose, inner and material) and one is left.
  EXPECT_EQ(engine::Assets::count(), 1);
  EXPECT_EQ(engine::Assets::Find<engine::Material>("held"), nullptr) << "a key found under another type";

  // Dropped by its user, the last asset goes at the next unload; a gone listener is never told.
  held.reset();
  bool told = false;
  auto* host = Host("gone");
  ResourcesUtil::UnloadUnusedAssets(*host).Done([&] { told = true; });
  // The host dies after the callback is attached but before a frame has passed, so the pending
  // promise has to drop its listener.
  engine::Destroy(engine::Handle<engine::GameObject>(&host->gameObject()));
  bool globalDone = false;
  ResourcesUtil::UnloadUnusedAssets().Done([&] { globalDone = true; });
  // All five frames run with no early exit, which gives the dead host's callback every chance to
  // fire before told is checked.
  for (int i = 0; i < 5; ++i) engine::Engine::StepFrame();
  EXPECT_TRUE(globalDone) << "the global host's unload resolves";
  EXPECT_FALSE(told);
  EXPECT_EQ(engine::Assets::count(), 0);
}

TEST_F(UIHelpersTest, OneEventSystemKeeperSwitchesTheInterfaceInput) {
  // A stray event system is replaced by a keeper.
  auto stray = engine::GameObject::Create("stray");
  stray->AddComponent<engine::EventSystem>();
  EventSystemManager::EnsureExistance();
  EventSystemManager* keeper = EventSystemManager::instance();
  ASSERT_NE(keeper, nullptr);
  EXPECT_NE(keeper->GetComponent<engine::EventSystem>(), nullptr);
  // The stray's removal is checked only after a frame has passed. Its handle then tests false, and
  // one event system remains.
  engine::Engine::StepFrame();
  EXPECT_FALSE(stray);
  EXPECT_EQ(engine::FindObjectsOfType<engine::EventSystem>(true).size(), 1u);

  // A second keeper destroys itself on waking; the first stays the one switched.
  auto second = engine::GameObject::Create("second");
  second->AddComponent<EventSystemManager>();
  engine::Engine::StepFrame();
  EXPECT_FALSE(second);
  EXPECT_EQ(EventSystemManager::instance(), keeper);
  // Disabling switches off the keeper's whole game object, which leaves no current event system.
  // The keeper itself survives, so enabling can bring the same one back.
  EventSystemManager::DisableEventSystem();
  EXPECT_FALSE(keeper->gameObject().activeSelf());
  EXPECT_EQ(engine::EventSystem::current(), nullptr);
  EventSystemManager::EnableEventSystem();
  EXPECT_TRUE(keeper->gameObject().activeSelf());
  EXPECT_EQ(engine::EventSystem::current(), keeper->GetComponent<engine::EventSystem>());
}

TEST_F(UIHelpersTest, TheKeeperTemplateIsUsedWhenThereIsOne) {
  // The factory registered under this name builds an object that already carries both the event
  // system and the keeper. Its name, "from template", is how the checks below tell it from a
  // keeper built without a template.
  engine::Resources::Register("EventSystem", [] {
    auto go = engine::GameObject::Create("from template");
    go->AddComponent<engine::EventSystem>()->pixelDragThreshold = 3;
    go->AddComponent<EventSystemManager>();
    return go;
  });
  EventSystemManager::DisableEventSystem();  // makes one first
  ASSERT_NE(EventSystemManager::instance(), nullptr);
  EXPECT_EQ(EventSystemManager::instance()->gameObject().name, "from template");
  EXPECT_FALSE(EventSystemManager::instance()->gameObject().activeSelf());
}
