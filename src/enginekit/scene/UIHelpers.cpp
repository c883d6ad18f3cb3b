/*
 * Gives a graphic its own material, counts fingers down, frees unused assets behind a promise and
 * maintains the event system object. The unload runs as a routine on the listener: the caller gets
 * the promise at once, and the routine resolves it later.
 */
#include "enginekit/scene/UIHelpers.h"

#include <functional>
#include <string_view>

#include "core/Assets.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/Routine.h"
#include "core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "foundation/promise/PromiseFactory.h"

engine::MaterialRef ImageExt::GetMaterialInstance(engine::Graphic& image) {
  const std::string_view ext = nameExtension;
  const engine::MaterialRef& current = image.material ? image.material : engine::DefaultUIMaterial();
  const std::string& name = current->name;
  // The size test comes first because the subtraction is unsigned: a four-letter name less the
  // eight-letter suffix would wrap to a huge offset.
  if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
    image.material = current;
    return image.material;
  }
  auto copy = current->Clone();
  // The suffix makes the next call return this copy instead of cloning again.
  copy->name += nameExtension;
  image.material = copy;
  return image.material;
}

namespace ZarnothUtils {

bool InputUtil::isMobilePlatform = false;

int InputUtil::GetTouchCount() {
  int down = 0;
  for (const engine::Touch& t : engine::Input::touches())
    if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) ++down;
  // Without real touches, two held contacts still count as 1.
  return isMobilePlatform ? down : (down > 0 ? 1 : 0);
}

}  // namespace ZarnothUtils

namespace {

// The deferred is taken by value, since the routine outlives the local it was started from.
engine::Routine UnloadAfterAFrame(Tessolt::Deferred<> deferred) {
  co_await engine::NextFrame{};
  const engine::Assets::UnloadOperation op = engine::Assets::UnloadUnusedAssets();
  std::function<bool()> done = [op] { return op.isDone(); };
  co_await engine::WaitUntil{done};
  deferred.Resolve(Tessolt::Value());
}

}  // namespace

Tessolt::Promise<> ResourcesUtil::UnloadUnusedAssets() {
  return UnloadUnusedAssets(*Tessolt::PromiseFactory::GlobalHost());
}

Tessolt::Promise<> ResourcesUtil::UnloadUnusedAssets(engine::Component& listener) {
  Tessolt::Deferred<> deferred;
  listener.StartRoutine(UnloadAfterAFrame(deferred));
  return deferred.Promise();
}

engine::Handle<engine::GameObject> EventSystemManager::CreateInstanceObject() {
  // The search must precede the creation below, or it would also destroy the new keeper's event
  // system.
  for (engine::EventSystem* stray : engine::FindObjectsOfType<engine::EventSystem>(true))
    engine::Destroy(engine::Handle<engine::GameObject>(&stray->gameObject()));
  if (auto* keeper = engine::Resources::Instantiate<EventSystemManager>("EventSystem"))
    return engine::Handle<engine::GameObject>(&keeper->gameObject());
  auto go = engine::GameObject::Create("EventSystem");
  go->AddComponent<engine::EventSystem>();
  go->AddComponent<EventSystemManager>();
  return go;
}

void EventSystemManager::Awake() {
  // A duplicate returns before the base's Awake, so that runs only for the keeper that stays.
  if (hasInstance() && weakInstance() != this) {
    engine::Destroy(engine::Handle<engine::GameObject>(&gameObject()));
    return;
  }
  SceneSingleton::Awake();
}

void EventSystemManager::DisableEventSystem() {
  EnsureExistance();
  instance()->gameObject().SetActive(false);
}

void EventSystemManager::EnableEventSystem() {
  EnsureExistance();
  instance()->gameObject().SetActive(true);
}
