/*
 * Chooses, loads and runs the 3D scene behind the menus. MenuBackgroundList picks a scene and sky
 * from the active event and the device class; MenuBackground::Load registers the scenes with the
 * engine, loads the chosen one additively and hands its root to Initialise. The static load
 * functions share one LoadState, so a single background is current at a time. After that, screens
 * call the instance to move the sled row, show or hide the rider and backdrop, or stop the
 * camera's rendering, while Update carries the gradual part of those changes forward each frame.
 */
#include "ui/scene/MenuBackground.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "core/Assets.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/QualityUtil.h"
#include "engine/render/RenderLayers.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "ui/scene/MenuBackgroundScenes.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Equipment.h"

int32_t ClampMenuTier(int32_t tier) { return std::clamp(tier, MenuBackground::kMinTier, MenuBackground::kMaxTier); }

// ---------------------------------------------------------------- the list

namespace {

// Built on first use, and left empty until instance() fills it. ResetInstance empties it again, so
// the next instance() call goes back to Resources.
std::shared_ptr<MenuBackgroundList>& ListInstance() {
  static std::shared_ptr<MenuBackgroundList> _instance;
  return _instance;
}

// The size test must come first: std::equal reads as many characters from b as a has. The casts
// matter too, since std::tolower is undefined for negative char values.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The authored list: the default scenes and the holiday event's own scene and sky.
std::shared_ptr<MenuBackgroundList> AuthoredList() {
  auto list = std::make_shared<MenuBackgroundList>();
  list->defaultSkybox = "Skybox_Winter";
  list->eventBackgrounds.push_back({"holiday", "MenuBackground_Holiday", "", "Skybox_Holiday"});
  return list;
}

// Shared by the static functions of MenuBackground. The handle lets current() be asked for after
// the scene's object has gone, and loadedSceneName stays set until Unload, which needs it to name
// the scene to drop.
struct LoadState {
  bool isLoading = false;
  std::optional<std::string> loadedSceneName;
  engine::Handle<MenuBackground> current;
};

LoadState& State() {
  static LoadState state;
  return state;
}

}  // namespace

// Registers the authored list only when nothing is at that path yet, so data registered earlier
// wins. A failed load returns null and caches nothing, so each later call tries again; callers
// must check for null.
const MenuBackgroundList* MenuBackgroundList::instance() {
  auto& list = ListInstance();
  if (!list) {
    if (!engine::Resources::Has(kResourcePath))
      engine::Resources::RegisterData<MenuBackgroundList>(kResourcePath, AuthoredList);
    list = engine::Resources::Load<MenuBackgroundList>(kResourcePath);
    if (!list) engine::Log::Error("No instance of MenuBackgroundList found at Resources/Menu");
  }
  return list.get();
}

void MenuBackgroundList::ResetInstance() { ListInstance().reset(); }

bool MenuBackgroundList::isLowEnd() { return QualityUtil::isLowEndDevice(); }

MenuBackgroundInfo MenuBackgroundList::defaultBackground() const {
  return {isLowEnd() ? defaultLowEndScene : defaultScene, defaultSkybox};
}

// Takes event and device class as arguments, so the choice depends on nothing but them and the
// list. Example with the authored list: event "Holiday" on a full device matches the entry
// "holiday" and gives MenuBackground_Holiday with Skybox_Holiday. No event, or one without an
// entry, gives the default scene for the device with the default sky.
MenuBackgroundInfo MenuBackgroundList::Choose(const std::string& activeEvent, bool lowEnd) const {
  if (!activeEvent.empty()) {
    const auto it = std::find_if(eventBackgrounds.begin(), eventBackgrounds.end(), [&](const EventBackgroundEntry& e) {
      return EqualsIgnoringCase(e.eventName, activeEvent);
    });
    if (it != eventBackgrounds.end()) {
      // A low-end device never falls back to the entry's full scene.
      const std::string& scene = lowEnd ? it->lowEndSceneName : it->sceneName;
      // An entry without a scene for this device class is passed over completely: its sky override
      // is dropped as well, so an event sky never appears over a default scene.
      if (!scene.empty()) return {scene, it->skyboxOverride ? it->skyboxOverride : defaultSkybox};
    }
  }
  return {lowEnd ? defaultLowEndScene : defaultScene, defaultSkybox};
}

MenuBackgroundInfo MenuBackgroundList::GetBackgroundScene() const {
  const auto& event = GameABTests::currentEvent();
  // Until server time is known, the device's own clock decides which event is active, so a
  // background can still be chosen offline.
  const std::string active = ZarnothUtils::TimeUtil::hasServerTime()
                                 ? event.GetCurrentActiveEvent()
                                 : event.GetCurrentActiveEvent(ZarnothUtils::TimeUtil::localTime());
  return Choose(active, isLowEnd());
}

// ---------------------------------------------------------------- load and unload

MenuBackground* MenuBackground::current() { return State().current.Get(); }
bool MenuBackground::isLoading() { return State().isLoading; }
const std::optional<std::string>& MenuBackground::loadedSceneName() { return State().loadedSceneName; }

// Load calls this before every fresh scene load. Names that are empty or already registered are
// skipped, which makes repeated calls harmless and leaves a scene registered elsewhere under the
// same name in place.
void MenuBackground::RegisterScenes() {
  const MenuBackgroundList* list = MenuBackgroundList::instance();
  if (!list) return;
  std::vector<std::string> names = {list->defaultScene, list->defaultLowEndScene};
  for (const auto& e : list->eventBackgrounds) {
    names.push_back(e.sceneName);
    names.push_back(e.lowEndSceneName);
  }
  for (const std::string& name : names) {
    if (name.empty() || engine::SceneManager::HasScene(name)) continue;
    // The name is captured by value because the builder runs later, when the local vector is gone.
    // Load finds the new instance by comparing this same sceneName_.
    engine::SceneManager::RegisterScene(name, [name] {
      auto root = engine::GameObject::Create(name);
      // Its content is built when it wakes, after the scene's construction.
      root->AddComponent<MenuBackground>()->sceneName_ = name;
    });
  }
}

// Puts the stored equipped tier back into bikeTier and saves only if the two differ. Initialise
// must call this before it reads bikeTier, or the carousel would open on the tier that is about to
// be replaced.
void MenuBackground::RestoreEquippedBike() {
  auto& equipment = PlayerData().equipment;
  if (equipment.data.storedEquippedBikeTier != equipment.data.bikeTier) {
    equipment.data.bikeTier = equipment.data.storedEquippedBikeTier;
    equipment.Save();
  }
}

// Resolves after one frame, then frame by frame while a load runs.
static Tessolt::Promise<> WhenSettled() {
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) {
    // Each retry has to call the same function again, so it lives behind a shared pointer that it
    // also captures. That cycle keeps it alive between frames and has to be broken once the
    // promise resolves.
    auto wait = std::make_shared<std::function<void()>>();
    *wait = [done, wait]() mutable {
      if (!MenuBackground::isLoading()) {
        done.Resolve();
        *wait = nullptr;  // drop the self-reference
        return;
      }
      Tessolt::PromiseFactory::StartNew([wait] {
        if (*wait) (*wait)();
      });
    };
    (*wait)();
  });
}

// Has three outcomes: a background already loaded is reactivated without being rebuilt, a fresh
// scene is loaded and initialised, or the promise is rejected when there is no list or the scene
// fails to load. The time scale is set back to 1 in every case, even on failure.
Tessolt::Promise<> MenuBackground::Load() {
  engine::Time::SetTimeScale(1);
  const MenuBackgroundList* list = MenuBackgroundList::instance();
  if (!list) {
    return Tessolt::PromiseFactory::StartNewDeferred(
        [](Tessolt::Deferred<> done) { done.Reject(std::string("No menu background scene to load")); });
  }
  const MenuBackgroundInfo info = list->GetBackgroundScene();
  LoadState& state = State();
  if (engine::SceneManager::GetSceneByName(info.sceneName).isLoaded() && current()) {
    RestoreEquippedBike();
    current()->gameObject().SetActive(true);
    state.loadedSceneName = info.sceneName;
    return WhenSettled();
  }
  RegisterScenes();
  state.isLoading = true;
  if (!engine::SceneManager::LoadScene(info.sceneName, engine::LoadSceneMode::Additive)) {
    // Cleared before the rejection, since WhenSettled keeps polling for as long as this flag is
    // set.
    state.isLoading = false;
    return Tessolt::PromiseFactory::StartNewDeferred([name = info.sceneName](Tessolt::Deferred<> done) {
      done.Reject("The menu background scene " + name + " did not load");
    });
  }
  MenuBackground* loaded = nullptr;
  // Passing true includes inactive objects in the search. The name test keeps another background
  // that is still alive from being taken for the new one.
  for (MenuBackground* b : engine::FindObjectsOfType<MenuBackground>(true))
    if (b->sceneName_ == info.sceneName) loaded = b;
  state.current = loaded;
  state.loadedSceneName = info.sceneName;
  if (loaded) {
    // The list's sky replaces whatever the instance holds, and this must happen before ApplySky,
    // which reads the skybox field.
    if (info.skyboxMaterial) loaded->skybox = info.skyboxMaterial;
    menuscene::ApplySky(*loaded);
    loaded->Initialise();
  }
  state.isLoading = false;  // settled, success or failure
  return WhenSettled();
}

// The scene is unloaded while its name is still stored, and unused assets are released only after
// that, when the scene no longer holds them. With nothing loaded the call does no work and still
// resolves.
Tessolt::Promise<> MenuBackground::Unload() {
  LoadState& state = State();
  if (current() && state.loadedSceneName) engine::SceneManager::UnloadScene(*state.loadedSceneName);
  state.current = nullptr;
  const bool hadScene = state.loadedSceneName.has_value();
  state.loadedSceneName.reset();
  if (hadScene) engine::Assets::UnloadUnusedAssets();
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
}

// ---------------------------------------------------------------- the instance

void MenuBackground::Awake() {
  renderingMask = engine::kSceneCullingMask;
  engine::Transform* root = &gameObject().transform();
  auto child = [root](const char* name) {
    auto go = engine::GameObject::Create(name);
    go->transform().SetParent(root, false);
    return go;
  };
  visibilityNode = child("Visibility");
  podiumTransform = child("Podium");
  bikesNode = child("Bikes");
  riderTransform = child("Rider");
  if (!sceneName_.empty()) menuscene::Build(*this, sceneName_);
}

// The identity test matters when a newer background has already become current: destroying the
// older one must not clear it.
void MenuBackground::OnDestroy() {
  if (State().current.Get() == this) State().current = nullptr;
}

// Gives all tiers a slot, so the row has its full layout, but draws only the viewed sled. The
// others wait until LoadSled is called for them.
void MenuBackground::Initialise() {
  gameObject().SetActive(true);
  RestoreEquippedBike();
  viewedBikeTier = ClampMenuTier(PlayerData().equipment.data.bikeTier);
  // The authored gap between rider and carousel start, taken before ShowRider moves the rider.
  // UpdateRiderPosition adds it to the viewed sled's place.
  if (riderTransform) riderToBikeTranslation = riderTransform->transform().localPosition() - carouselStart;
  PlaceCarousel();
  for (int32_t tier = kMinTier; tier <= kMaxTier; ++tier) EnsureSlot(tier);
  LoadSled(EnsureSlot(viewedBikeTier), [] {});
  HideNotViewedBikes(true);
  ShowRider(true, true);
}

// Creates a slot's object on first request and clamps the tier, so the result is always usable.
// The vector gets its full size at once and does not grow here again, so references to slots stay
// valid. Tier 1 is index 0 and stands at offset 0; tier 4 stands three spacings along the row.
MenuSledSlot& MenuBackground::EnsureSlot(int32_t tier) {
  if (slots_.size() < static_cast<size_t>(kMaxTier)) slots_.resize(kMaxTier);
  MenuSledSlot& s = slots_[ClampMenuTier(tier) - 1];
  if (!s.object) {
    s.tier = ClampMenuTier(tier);
    s.object = engine::GameObject::Create("Sled" + std::to_string(s.tier));
    if (bikesNode) s.object->transform().SetParent(&bikesNode->transform(), false);
    // The row's node keeps height 0 (ShowBike lifts it); the sleds stand at the start's height.
    s.object->transform().SetLocalPosition(carouselDirection * (sledSpacing * static_cast<float>(s.tier - 1)) +
                                           engine::Vector3{0, carouselStart.y, 0});
  }
  return s;
}

// Unlike EnsureSlot this creates nothing and does not clamp: an out-of-range tier, or a call
// before the slots exist, gives null.
const MenuSledSlot* MenuBackground::slot(int32_t tier) const {
  if (tier < kMinTier || tier > kMaxTier || slots_.size() < static_cast<size_t>(kMaxTier)) return nullptr;
  return &slots_[tier - 1];
}

// A sled already drawn reports at once; one being drawn queues the callback.
void MenuBackground::LoadSled(MenuSledSlot& s, std::function<void()> done) {
  if (s.loaded) {
    done();
    return;
  }
  s.waiting.push_back(std::move(done));
  if (s.loading) return;
  s.loading = true;
  engine::Handle<MenuBackground> me(this);
  const int32_t tier = s.tier;
  // May run much later, so it goes through the handle and looks the slot up again by tier. It does
  // nothing if the slot is already marked loaded, as happens when Update has stopped waiting for
  // it.
  auto finished = [me, tier] {
    MenuBackground* b = me.Get();
    if (!b || b->slots_.size() < static_cast<size_t>(kMaxTier)) return;
    MenuSledSlot& slot = b->slots_[tier - 1];
    if (slot.loaded) return;
    slot.loaded = true;
    slot.loading = false;
    // The queue is moved out before it is run, so a callback that calls LoadSled again cannot
    // disturb the loop.
    auto waiting = std::move(slot.waiting);
    slot.waiting.clear();
    for (auto& w : waiting) w();
  };
  if (sledLoader) {
    sledLoader(s, finished);
  } else {
    finished();
  }
}

void MenuBackground::SetSledShown(int32_t tier, bool shown) {
  MenuSledSlot& s = EnsureSlot(tier);
  if (s.object) s.object->SetActive(shown);
}

int32_t MenuBackground::shownSledCount() const {
  int32_t n = 0;
  for (const MenuSledSlot& s : slots_)
    if (s.object && s.object->activeSelf()) ++n;
  return n;
}

void MenuBackground::HideNotViewedBikes(bool /*immediate*/) {
  for (int32_t tier = kMinTier; tier <= kMaxTier; ++tier) SetSledShown(tier, tier == viewedBikeTier);
}

// Holds the rider still through lockBikesUpdate until the sleds are drawn. Sleds that are already
// loaded report during this call, so the counters are reset first; Update releases the lock.
void MenuBackground::ShowAllBikes(bool /*immediate*/) {
  gameObject().SetActive(true);
  for (int32_t tier = kMinTier; tier <= kMaxTier; ++tier) SetSledShown(tier, true);
  lockBikesUpdate = true;
  allSledsLoaded_ = 0;
  allSledsWaited_ = 0;
  engine::Handle<MenuBackground> me(this);
  for (int32_t tier = kMinTier; tier <= kMaxTier; ++tier) {
    LoadSled(EnsureSlot(tier), [me] {
      if (MenuBackground* b = me.Get()) ++b->allSledsLoaded_;
    });
  }
}

void MenuBackground::ShowRider(bool show, bool instant) {
  showRider = show;
  if (instant) UpdateRiderPosition(true);
}

void MenuBackground::JumpToBike(int32_t tier, bool /*instant*/) {
  viewedBikeTier = ClampMenuTier(tier);
  PlaceCarousel();
}

// The row moves so that the viewed sled stands at the carousel's start.
void MenuBackground::PlaceCarousel() {
  if (!bikesNode) return;
  engine::Transform& row = bikesNode->transform();
  // Cancels the viewed sled's offset in the row. For tier 3 the row goes two spacings back from
  // the start, and the sled stands two spacings forward in it. The row's height is kept, because
  // ShowBike uses it to hide the row.
  const engine::Vector3 at = carouselStart - carouselDirection * (sledSpacing * static_cast<float>(viewedBikeTier - 1));
  row.SetLocalPosition({at.x, row.localPosition().y, at.z});
}

// A tier of -1 keeps the sled already viewed. The row does not move here; ScrollToTier places it
// first through JumpToBike.
void MenuBackground::SelectBike(int32_t tier, bool /*equip*/) {
  if (tier != -1) viewedBikeTier = ClampMenuTier(tier);
  ShowRider(false, false);
  showBikesDetails = true;
}

void MenuBackground::ScrollToTier(int32_t tier, bool instant) {
  JumpToBike(tier, instant);
  SelectBike(tier, true);
}

void MenuBackground::ReturnToCurrentBike() {
  ShowRider(true, true);
  viewedBikeTier = ClampMenuTier(PlayerData().equipment.data.bikeTier);
  PlaceCarousel();
  LoadSled(EnsureSlot(viewedBikeTier), [] {});
  showBikesDetails = false;
  HideNotViewedBikes(false);
}

// With snap the rider jumps to the target; otherwise it moves there at 10 units a second, for
// instance 0.2 in a 0.02 s frame. While the carousel is locked nothing changes, not even for a
// snap.
void MenuBackground::UpdateRiderPosition(bool snap) {
  if (lockBikesUpdate || !riderTransform) return;
  const MenuSledSlot* s = slot(viewedBikeTier);
  if (!s || !s->object) return;
  // Hidden, the rider walks off to the side; shown, it stands beside the viewed sled.
  engine::Transform& rider = riderTransform->transform();
  const engine::Vector3 row = bikesNode ? bikesNode->transform().localPosition() : engine::Vector3{};
  engine::Vector3 target = row + s->object->transform().localPosition() + riderToBikeTranslation;
  if (!showRider) target = target + rider.localRotation() * engine::Vector3{3.75f, 0, 5};
  if (snap) {
    rider.SetLocalPosition(target);
  } else {
    const engine::Vector3 d = target - rider.localPosition();
    const float length = d.magnitude();
    const float step = 10 * engine::Time::deltaTime();
    // A remaining distance within one step lands exactly on the target, which prevents
    // overshooting and a division by zero.
    rider.SetLocalPosition(length <= step || length == 0 ? target : rider.localPosition() + d * (step / length));
  }
  const float left = (target - rider.localPosition()).magnitude();
  if (showRider) {
    // Shown, the rider is active from the first step, so the walk in is visible; hidden, it stays
    // active until it is within 1 unit of the side position.
    riderTransform->SetActive(true);
  } else if (left <= 1) {
    riderTransform->SetActive(false);
  }
}

void MenuBackground::Update() {
  UpdateRiderPosition(false);
  if (sledSelectionBackdrop && backdropFadeDelay <= 0) {
    if (const engine::MaterialRef& m = sledSelectionBackdrop->sharedMaterial()) {
      engine::Color c = m->color();
      // Alpha changes by 3 a second, so a full fade takes about a third of a second; at 0.05 s a
      // frame the step is 0.15 and it needs seven frames. The last step is set to the goal
      // exactly, so the test for zero below can switch the object off.
      const float goal = showBackdrop ? 1.0f : 0.0f, step = 3 * engine::Time::deltaTime();
      c.a = std::abs(goal - c.a) <= step ? goal : c.a + (goal > c.a ? step : -step);
      m->SetColor(c);
      sledSelectionBackdrop->gameObject().SetActive(c.a > 0);
    }
  }
  backdropFadeDelay = std::max(-1.0f, backdropFadeDelay - engine::Time::deltaTime());
  // Zero or more means ShowAllBikes is waiting for its sleds; -1 means no wait is running. The
  // wait uses unscaled time, so it also ends while the game's time scale is 0.
  if (allSledsWaited_ >= 0) {
    if (allSledsLoaded_ >= kMaxTier) {
      allSledsWaited_ = -1;
      lockBikesUpdate = false;
    } else if ((allSledsWaited_ += engine::Time::unscaledDeltaTime()) >= kAllSledsWaitSeconds) {
      // A sled whose graphics never finish must not leave the carousel locked.
      for (MenuSledSlot& s : slots_) {
        if (s.loaded) continue;
        engine::Log::Warning("The menu background's sled of tier " + std::to_string(s.tier) +
                             " did not load within 5 s: counted as loaded");
        s.loaded = true;
        s.loading = false;
        auto waiting = std::move(s.waiting);
        s.waiting.clear();
        for (auto& w : waiting) w();
      }
      allSledsWaited_ = -1;
      lockBikesUpdate = false;
    }
  }
}

// Keeps the set of screens that cover the scene, and the camera draws again only when the last one
// is removed. If A and B both cover it, removing A changes nothing yet. A screen added twice is
// listed once, so one removal is enough, and removing an unlisted name has no effect.
void MenuBackground::SwitchSceneRenderVisibility(bool remove, const std::string& screenName) {
  if (!visibilityNode) return;
  auto& list = scenesCoveringAllList;
  const auto it = std::find(list.begin(), list.end(), screenName);
  if (!remove) {
    if (it == list.end()) list.push_back(screenName);
    if (mainCamera) mainCamera->cullingMask = renderingNothingMask;
    mainCameraMask_ = renderingNothingMask;
  } else if (it != list.end()) {
    list.erase(it);
    if (list.empty()) {
      if (mainCamera) mainCamera->cullingMask = renderingMask;
      mainCameraMask_ = renderingMask;
    }
  }
}

// Repeating the current state returns early, so it cannot restart the 0.2 s delay that Update
// waits out before fading.
void MenuBackground::ShowBackdrop(bool show) {
  if (show == showBackdrop) return;
  showBackdrop = show;
  backdropFadeDelay = 0.2f;
}

float MenuBackground::backdropAlpha() const {
  if (!sledSelectionBackdrop || !sledSelectionBackdrop->sharedMaterial()) return 0;
  return sledSelectionBackdrop->sharedMaterial()->color().a;
}

void MenuBackground::PlayUnlockNewSledVFX() {
  if (engine::Handle<engine::ParticleSystem>(unlockSledParticles)) unlockSledParticles->Play();
}

// Hides the row by lifting it 2000 units instead of deactivating it, so each sled keeps its own
// active flag and shownSledCount is unaffected.
void MenuBackground::ShowBike(bool show) {
  if (!bikesNode) return;
  engine::Transform& row = bikesNode->transform();
  const engine::Vector3 p = row.localPosition();
  row.SetLocalPosition({p.x, show ? 0.0f : 2000.0f, p.z});
}

void MenuBackground::SetLayerRecursively(engine::Transform& transform, int layer) {
  transform.gameObject().layer = layer;
  for (int i = 0; i < transform.childCount(); ++i) SetLayerRecursively(*transform.GetChild(i), layer);
}
