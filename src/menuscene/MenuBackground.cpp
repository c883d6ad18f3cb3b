/*
 * Picks, loads, dresses and animates the 3D scene behind the menus: a row of sleds, one per tier,
 * with the rider beside the viewed one. Load asks the background list for a scene name, loads that
 * scene additively and runs Initialise on its background; the returned promise waits on a load
 * state shared by the static functions. From then on Update moves the row, sleds, rider, glows and
 * backdrop towards what the other methods have set. A preview copy of the saved equipment is what
 * gets drawn, so parts can be tried on without touching the save.
 */
#include "menuscene/MenuBackground.h"

#include "ui/UIServices.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "core/Assets.h"
#include "engine/input/Input.h"
#include "engine/render/CameraUtil.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/QualityUtil.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "menuscene/BikePartIconRenderer.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/GearIconRenderer.h"
#include "foundation/util/Log.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "race/presentation/compose/BikeDetails.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/presentation/graphics/RiderMeta.h"
#include "menuscene/MenuSledGraphics.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/Physics.h"
#include "engine/render/Renderer.h"
#include "menuscene/MenuBackgroundScenes.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Equipment.h"

// Slots are indexed by tier - 1, so a tier from outside must pass through here before it is used
// as an index.
int32_t ClampMenuTier(int32_t tier) { return std::clamp(tier, MenuBackground::kMinTier, MenuBackground::kMaxTier); }

// ---------------------------------------------------------------- the list

namespace {

// A function-local static is built on first call, so the holder exists whichever caller comes
// first. It may hold null, before the first load or after ResetInstance.
std::shared_ptr<MenuBackgroundList>& ListInstance() {
  static std::shared_ptr<MenuBackgroundList> _instance;
  return _instance;
}

// The size check must come first: std::equal reads b for as many characters as a has. The cast
// matters because std::tolower is undefined for negative char values.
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

// Shared by the static load functions, which run without a background object. Because current is a
// handle and not a raw pointer, readers go through Get and test the result for null.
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

// The authored list is registered only if nothing stands under the path yet, so data registered
// earlier takes precedence. A failed load is not remembered: the result is null, callers must test
// it, and the next call tries again.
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

// Only the cached pointer is dropped; the registration stays, so the next instance() loads through
// Resources again. Do not keep a raw pointer from instance() across this call.
void MenuBackgroundList::ResetInstance() { ListInstance().reset(); }

bool MenuBackgroundList::isLowEnd() { return QualityUtil::isLowEndDevice(); }

MenuBackgroundInfo MenuBackgroundList::defaultBackground() const {
  return {isLowEnd() ? defaultLowEndScene : defaultScene, defaultSkybox};
}

// The first entry whose name matches wins, ignoring case: "Holiday" finds the "holiday" entry, and
// a full device gets MenuBackground_Holiday with Skybox_Holiday. If the entry names no scene for
// this class of device, its sky is dropped too and the defaults are returned as a pair.
MenuBackgroundInfo MenuBackgroundList::Choose(const std::string& activeEvent, bool lowEnd) const {
  if (!activeEvent.empty()) {
    const auto it = std::find_if(eventBackgrounds.begin(), eventBackgrounds.end(), [&](const EventBackgroundEntry& e) {
      return EqualsIgnoringCase(e.eventName, activeEvent);
    });
    if (it != eventBackgrounds.end()) {
      // A low-end device never falls back to the entry's full scene.
      const std::string& scene = lowEnd ? it->lowEndSceneName : it->sceneName;
      if (!scene.empty()) return {scene, it->skyboxOverride ? it->skyboxOverride : defaultSkybox};
    }
  }
  return {lowEnd ? defaultLowEndScene : defaultScene, defaultSkybox};
}

// Until the server's time is known, the device's local time decides which event is active, so the
// choice can differ between two calls.
MenuBackgroundInfo MenuBackgroundList::GetBackgroundScene() const {
  const auto& event = GameABTests::currentEvent();
  const std::string active = ZarnothUtils::TimeUtil::hasServerTime()
                                 ? event.GetCurrentActiveEvent()
                                 : event.GetCurrentActiveEvent(ZarnothUtils::TimeUtil::localTime());
  return Choose(active, isLowEnd());
}

// ---------------------------------------------------------------- load and unload

MenuBackground* MenuBackground::current() { return State().current.Get(); }
bool MenuBackground::isLoading() { return State().isLoading; }
const std::optional<std::string>& MenuBackground::loadedSceneName() { return State().loadedSceneName; }

// Can be called before each load: names already registered are skipped, which also covers a scene
// listed twice.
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
    // The name is captured by value because the factory outlives this loop. Awake builds content
    // only for a non-empty sceneName_, hence the assignment right after the component is added.
    engine::SceneManager::RegisterScene(name, [name] {
      auto root = engine::GameObject::Create(name);
      // Its content is built when it wakes, after the scene's construction.
      root->AddComponent<MenuBackground>()->sceneName_ = name;
    });
  }
}

// Puts the equipped tier back to the stored one. It saves only on a difference, so the usual call
// writes nothing.
void MenuBackground::RestoreEquippedBike() {
  auto& equipment = PlayerData().equipment;
  if (equipment.data.storedEquippedBikeTier != equipment.data.bikeTier) {
    equipment.data.bikeTier = equipment.data.storedEquippedBikeTier;
    equipment.Save();
  }
}

// Resolves after one frame, then frame by frame while a load runs.
static Tessolt::Promise<> WhenSettled() {
  // The function holds a shared pointer to itself, which keeps it alive between frames. That cycle
  // has to be broken once the promise is resolved, or the closure would never be freed.
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) {
    auto wait = std::make_shared<std::function<void()>>();
    *wait = [done, wait]() mutable {
      if (!MenuBackground::isLoading()) {
        done.Resolve();
        *wait = nullptr;  // drop the self-reference
        // Leave at once: clearing the function destroyed this closure together with its captures,
        // so neither done nor wait may be touched any more.
        return;
      }
      // Each further check is a new task instead of a loop, so the frames the load needs can run
      // in between.
      Tessolt::PromiseFactory::StartNew([wait] {
        if (*wait) (*wait)();
      });
    };
    (*wait)();
  });
}

// Rejects when there is no list or the scene does not load. Otherwise the promise resolves when
// isLoading falls, which happens even if the first dressing failed, so success here does not prove
// that the rider and sled were drawn.
Tessolt::Promise<> MenuBackground::Load() {
  // The moves in Update are scaled by deltaTime; a time scale left over from elsewhere would slow
  // or freeze them.
  engine::Time::SetTimeScale(1);
  const MenuBackgroundList* list = MenuBackgroundList::instance();
  if (!list) {
    return Tessolt::PromiseFactory::StartNewDeferred(
        [](Tessolt::Deferred<> done) { done.Reject(std::string("No menu background scene to load")); });
  }
  const MenuBackgroundInfo info = list->GetBackgroundScene();
  LoadState& state = State();
  // Both tests are needed: the scene must be the one chosen now and its background must still be
  // alive. The object is then just switched on again without a new dressing, and WhenSettled
  // covers an earlier load that is still running.
  if (engine::SceneManager::GetSceneByName(info.sceneName).isLoaded() && current()) {
    RestoreEquippedBike();
    current()->gameObject().SetActive(true);
    state.loadedSceneName = info.sceneName;
    return WhenSettled();
  }
  RegisterScenes();
  // Raised before the scene loads, so that anyone asking during the load sees it. Each way out
  // below has to lower it again, or WhenSettled would wait forever.
  state.isLoading = true;
  if (!engine::SceneManager::LoadScene(info.sceneName, engine::LoadSceneMode::Additive)) {
    state.isLoading = false;
    return Tessolt::PromiseFactory::StartNewDeferred([name = info.sceneName](Tessolt::Deferred<> done) {
      done.Reject("The menu background scene " + name + " did not load");
    });
  }
  // Matched by scene name, since a background belonging to another scene may exist at the same
  // time.
  MenuBackground* loaded = nullptr;
  for (MenuBackground* b : engine::FindObjectsOfType<MenuBackground>(true))
    if (b->sceneName_ == info.sceneName) loaded = b;
  state.current = loaded;
  state.loadedSceneName = info.sceneName;
  if (loaded) {
    // The sky chosen with the scene replaces the background's own, and must be set before ApplySky
    // reads the background.
    if (info.skyboxMaterial) loaded->skybox = info.skyboxMaterial;
    menuscene::ApplySky(*loaded);
    // Settled, success or failure, when the first dressing ends.
    loaded->Initialise().Finally([] { State().isLoading = false; });
  } else {
    // Without a background there is nothing to dress, so the load counts as settled and current()
    // stays null.
    state.isLoading = false;
  }
  return WhenSettled();
}

// Works without a loaded background too: the scene is unloaded only if both background and name
// are there, while the icon renderers are destroyed in either case.
Tessolt::Promise<> MenuBackground::Unload() {
  LoadState& state = State();
  if (current() && state.loadedSceneName) engine::SceneManager::UnloadScene(*state.loadedSceneName);
  BikePartIconRenderer::DestroyInstance();
  GearIconRenderer::DestroyInstance();
  state.current = nullptr;
  // Remembered before the name is reset. The asset sweep comes last, once the scene, the icon
  // renderers and the handle have been let go.
  const bool hadScene = state.loadedSceneName.has_value();
  state.loadedSceneName.reset();
  if (hadScene) engine::Assets::UnloadUnusedAssets();
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
}

// ---------------------------------------------------------------- the instance

void MenuBackground::Awake() {
  // The mask kept here is the one SwitchSceneRenderVisibility gives back to the main camera when
  // the last covering screen leaves.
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
  // A tap on the rider finds this box (the main menu's ray from the garage camera).
  auto riderHit = engine::GameObject::Create("RiderHit");
  riderHit->tag = kRiderHitTag;
  riderHit->transform().SetParent(&riderTransform->transform(), false);
  riderHit->AddComponent<engine::BoxCollider>()->Set({0, 0.9f, 0}, {0.9f, 1.8f, 0.9f});
  // The nodes above must exist by now, because Build receives this object to fill. Without a scene
  // name the background keeps its bare nodes.
  if (!sceneName_.empty()) menuscene::Build(*this, sceneName_);
}

// The comparison protects a newer background: destroying an old one must not clear the handle if
// it already points elsewhere.
void MenuBackground::OnDestroy() {
  if (State().current.Get() == this) State().current = nullptr;
}

// The order matters. The rider and skin generator come first because the dressing at the end uses
// them, the stored tier is restored before it is read, and the slots exist before the details
// panels are filled. The returned promise is that of the first dressing.
Tessolt::Promise<> MenuBackground::Initialise() {
  gameObject().SetActive(true);
  if (const auto& toast = UIServices::Get().loadMissionToast) toast();
  InitialiseRider();
  RestoreEquippedBike();
  viewedBikeTier = ClampMenuTier(PlayerData().equipment.data.bikeTier);
  sledScrollList.sledSpacing = sledSpacing;
  sledScrollList.SetDpi(ZarnothUtils::CameraUtil::dpi());
  sledScrollList.ScrollTo(viewedBikeTier, true);
  // The authored distance between rider and row start has to be measured before ShowRider moves
  // the rider; UpdateRiderPosition adds it to the viewed sled's place.
  if (riderTransform) riderToBikeTranslation = riderTransform->transform().localPosition() - carouselStart;
  PlaceCarousel();
  // A loader set from outside wins. The result is kept in a variable because the next line fills
  // sledLoader, which would change the answer for the later test.
  const bool drawsRealSleds = !sledLoader && MenuSledGraphics::Available();
  if (drawsRealSleds) sledLoader = MenuSledLoader(*this);
  for (int32_t tier = kMinTier; tier <= kMaxTier; ++tier) EnsureSlot(tier);
  if (drawsRealSleds) {
    // The first dressing below draws the viewed sled and marks it loaded: composing it here
    // as well would bake the same atlases twice.
    EnsureSlot(viewedBikeTier).loading = true;
  } else {
    LoadSled(EnsureSlot(viewedBikeTier), [] {});
  }
  HideNotViewedBikes(true);
  UpdateAllBikesDetails();
  ShowBikesDetails(false, false);
  ShowRider(true, true);
  ShopCameraManager::Build(*this)->Init();
  // While visualEquipment is still empty the comparison with the save fails, so even this unforced
  // call draws. Its completion marks the viewed slot loaded, which ends the loading state set
  // above.
  return UpdateEquipment(false);
}

// Returns the slot of the clamped tier and builds its object on first use, or again after
// RemoveAllOtherBikes. The vector gets its full size in one step, so later calls do not move the
// slots and references to them stay valid.
MenuSledSlot& MenuBackground::EnsureSlot(int32_t tier) {
  if (slots_.size() < static_cast<size_t>(kMaxTier)) slots_.resize(kMaxTier);
  MenuSledSlot& s = slots_[ClampMenuTier(tier) - 1];
  if (!s.object) {
    s.tier = ClampMenuTier(tier);
    s.object = engine::GameObject::Create("Sled" + std::to_string(s.tier));
    if (bikesNode) s.object->transform().SetParent(&bikesNode->transform(), false);
    // A tap on the sled finds this box; hidden sleds' boxes go with their objects.
    auto hit = engine::GameObject::Create("SledHit");
    hit->tag = kBikeHitTag;
    hit->transform().SetParent(&s.object->transform(), false);
    hit->AddComponent<engine::BoxCollider>()->Set({0, 0.6f, 0}, {1.3f, 1.2f, 2.8f});
    // The details panel rides on the sled; hidden, its text node stands far above.
    auto panel = engine::GameObject::Create("SledDetails_" + std::to_string(s.tier));
    panel->transform().SetParent(&s.object->transform(), false);
    auto text = engine::GameObject::Create("Text");
    text->transform().SetParent(&panel->transform(), false);
    s.details = panel->AddComponent<BikeDetails>();
    s.details->textNode = engine::Handle<engine::Transform>(&text->transform());
    s.details->startingY = 0;
    // Asked for afresh at each use instead of holding a copy, so the panel reads the equipment as
    // it is at that moment.
    s.details->savedEquipment = [] { return &PlayerData().equipment.data; };
    s.object->transform().SetLocalPosition(SledRowPosition(s.tier));
  }
  return s;
}

// The row's node keeps height 0 (ShowBike lifts it); the sleds stand at the start's height.
engine::Vector3 MenuBackground::SledRowPosition(int32_t tier) const {
  // The first tier stands at offset 0 and each further one adds a spacing: with a spacing of 2,
  // tier 3 stands (3 - 1) * 2 = 4 units along the carousel's direction.
  return carouselDirection * (sledSpacing * static_cast<float>(tier - 1)) + engine::Vector3{0, carouselStart.y, 0};
}

// Eases each built sled towards its place in the row plus its sideways shift, which is turned by
// the sled's own rotation. It also sets which sleds are active, so it overrides SetSledShown
// unless the caller holds lockBikesUpdate.
void MenuBackground::PlaceSleds() {
  const float keep = sledScrollList.easing();
  for (MenuSledSlot& s : slots_) {
    if (!s.object) continue;
    engine::Transform& t = s.object->transform();
    const engine::Vector3 target =
        SledRowPosition(s.tier) + t.localRotation() * engine::Vector3{sledScrollList.aside(s.tier), 0, 0};
    // keep is the share of the distance that remains after this call: with 0.75, a sled 4 units
    // away ends 3 units away; with 0 it lands on the target.
    t.SetLocalPosition(target + (t.localPosition() - target) * keep);
    s.object->SetActive(sledScrollList.active(s.tier));
  }
}

// Unlike EnsureSlot this neither clamps nor builds. It gives null for a tier out of range or
// before the slots exist, and a slot it does return may still have no object.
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
  // Queued before the loading test, so that the caller that starts the drawing and those that
  // arrive meanwhile are all told by the same finish.
  s.waiting.push_back(std::move(done));
  if (s.loading) return;
  s.loading = true;
  // The loader may finish after the background is gone, so the callback holds a handle and a tier
  // number and looks the slot up again instead of keeping a reference.
  engine::Handle<MenuBackground> me(this);
  const int32_t tier = s.tier;
  auto finished = [me, tier] {
    MenuBackground* b = me.Get();
    if (!b || b->slots_.size() < static_cast<size_t>(kMaxTier)) return;
    MenuSledSlot& slot = b->slots_[tier - 1];
    // The slot may have been completed already, by MarkAsLoaded or by the time limit in Update; a
    // late finish must not run the callbacks twice.
    if (slot.loaded) return;
    slot.loaded = true;
    slot.loading = false;
    // The queue is moved out before anything is called: a callback may call LoadSled again, and
    // pushing into the vector being walked would invalidate the loop. With loaded already set,
    // such a call is answered at once.
    auto waiting = std::move(slot.waiting);
    slot.waiting.clear();
    for (auto& w : waiting) w();
  };
  if (sledLoader) {
    sledLoader(s, finished);
  } else {
    // With no loader there is nothing to wait for, so the slot counts as loaded immediately.
    finished();
  }
}

void MenuBackground::SetSledShown(int32_t tier, bool shown) {
  MenuSledSlot& s = EnsureSlot(tier);
  if (s.object) s.object->SetActive(shown);
}

// Counts the sleds' own active flags, so the number does not drop when the whole background is
// switched off.
int32_t MenuBackground::shownSledCount() const {
  int32_t n = 0;
  for (const MenuSledSlot& s : slots_)
    if (s.object && s.object->activeSelf()) ++n;
  return n;
}

// The sleds not viewed leave at once.
void MenuBackground::HideNotViewedBikes(bool immediate) {
  sledScrollList.SetShowAll(false, immediate);
  // Otherwise they slide aside over the next frames.
  if (immediate) PlaceSleds();
}

void MenuBackground::ShowAllBikes(bool immediate) {
  sledScrollList.SetShowAll(true, immediate);
  gameObject().SetActive(true);
  for (int32_t tier = kMinTier; tier <= kMaxTier; ++tier) SetSledShown(tier, true);
  UpdateAllBikesDetails();
  // While locked, Update leaves sleds and rider where they are, so PlaceSleds cannot switch off
  // the sleds just shown. Update lifts the lock when all have reported or the time limit passes.
  lockBikesUpdate = true;
  // Both must be reset before the loop below, because sleds already loaded report during the call
  // itself. A wait of 0 or more means Update is counting; -1 means no wait is running.
  allSledsLoaded_ = 0;
  allSledsWaited_ = 0;
  engine::Handle<MenuBackground> me(this);
  for (int32_t tier = kMinTier; tier <= kMaxTier; ++tier) {
    LoadSled(EnsureSlot(tier), [me] {
      if (MenuBackground* b = me.Get()) ++b->allSledsLoaded_;
    });
  }
}

// Without instant only the wish is stored and Update walks the rider over the next frames. Even an
// instant call leaves the rider in place while the row is locked.
void MenuBackground::ShowRider(bool show, bool instant) {
  showRider = show;
  if (instant) UpdateRiderPosition(true);
}

// The scroll position is set first because both the row and the sleds are placed from it.
void MenuBackground::JumpToBike(int32_t tier, bool instant) {
  viewedBikeTier = ClampMenuTier(tier);
  sledScrollList.ScrollTo(viewedBikeTier, instant);
  PlaceCarousel();
  // The sled jumped to stands in the row at once.
  if (!lockBikesUpdate) PlaceSleds();
}

// Lets the scroll list settle on a sled, selects that one and returns its tier.
int32_t MenuBackground::Snapping(bool equip) {
  const int32_t tier = sledScrollList.Snap();
  SelectBike(tier, equip);
  return tier;
}

// The row moves with the carousel's selection: the selected sled stands at the start.
void MenuBackground::PlaceCarousel() {
  if (!bikesNode) return;
  engine::Transform& row = bikesNode->transform();
  const engine::Vector3 at = carouselStart + carouselDirection * sledScrollList.rowOffset();
  // The height is carried over on purpose: ShowBike hides the row by lifting it, and writing a
  // fixed height here would bring it back on the next frame.
  row.SetLocalPosition({at.x, row.localPosition().y, at.z});
}

// Memory-saving devices keep only the selected sled at full size: the previous one is lowered to
// 256 before the new one is raised.
void MenuBackground::SwapResolution(int32_t from, int32_t to) {
  // Nothing is gained if the full size is no larger than the low one, since lowering the old sled
  // would then free no memory.
  if (!QualityUtil::shouldSaveMemoryInGarage() || !skinGenerator ||
      skinGenerator->bikeResolution <= SledScrollList::kLowResolution)
    return;
  using Copy = Equipment::CopySetting;
  // Draws from a full copy of the saved equipment with only the tier replaced, so the save stays
  // untouched. An empty result means that this sled has no graphics yet and there is nothing to
  // wait for.
  auto draw = [this](int32_t tier, int resolution) -> std::optional<Tessolt::Promise<>> {
    const MenuSledSlot* s = slot(tier);
    MenuSledGraphics* g = s && s->object ? s->object->GetComponent<MenuSledGraphics>() : nullptr;
    if (!g) return std::nullopt;
    Equipment copy(PlayerData().equipment.data, Copy::Everything);
    copy.bikeTier = tier;
    return g->SetEquipment(copy, resolution, 0);
  };
  engine::Handle<MenuBackground> me(this);
  auto raise = [me, to, draw] {
    MenuBackground* b = me.Get();
    if (!b || !b->skinGenerator) return;
    if (auto drawn = draw(to, b->skinGenerator->bikeResolution)) drawn->Finally([] {});
  };
  // With no graphics on the previous sled there is nothing to lower, and the new one is raised
  // straight away.
  auto lowered = draw(from, SledScrollList::kLowResolution);
  if (!lowered) {
    raise();
    return;
  }
  // Finally, so that a failed lowering does not keep the new sled at low resolution. Unused assets
  // are released before raising, to keep the old large textures from overlapping with the new
  // ones.
  lowered->Finally([raise] {
    engine::Assets::UnloadUnusedAssets();
    raise();
  });
}

void MenuBackground::SelectBike(int32_t tier, bool equip) {
  ShowRider(false, false);
  ShowBikesDetails(true, equip);
  ResetEquipment();
  // A tier of -1 keeps the sled viewed so far; other values are clamped.
  if (tier != -1) viewedBikeTier = ClampMenuTier(tier);
  if (ShopCameraManager* cameras = shopCameraManager.Get()) cameras->ShowBike(viewedBikeTier);
}

void MenuBackground::ScrollToTier(int32_t tier, bool instant) {
  JumpToBike(tier, instant);
  SelectBike(tier, true);
}

// Goes back to the saved tier without easing the scroll position. The other sleds are then hidden
// without the immediate flag, so they slide aside during the next updates.
void MenuBackground::ReturnToCurrentBike() {
  ShowRider(true, true);
  viewedBikeTier = ClampMenuTier(PlayerData().equipment.data.bikeTier);
  sledScrollList.ScrollTo(viewedBikeTier, true);
  PlaceCarousel();
  if (!lockBikesUpdate) PlaceSleds();
  LoadSled(EnsureSlot(viewedBikeTier), [] {});
  ShowBikesDetails(false, false);
  if (ShopCameraManager* cameras = shopCameraManager.Get()) cameras->ShowBikeAndRider();
  HideNotViewedBikes(false);
}

void MenuBackground::UpdateRiderPosition(bool snap) {
  if (lockBikesUpdate || !riderTransform) return;
  const MenuSledSlot* s = slot(viewedBikeTier);
  if (!s || !s->object) return;
  // Hidden, the rider walks off to the side; shown, it stands beside the viewed sled.
  engine::Transform& rider = riderTransform->transform();
  const engine::Vector3 row = bikesNode ? bikesNode->transform().localPosition() : engine::Vector3{};
  // With the viewed sled at the row's start, the sum gives the rider's authored place again. The
  // row's height is part of it, so the target follows a row that ShowBike has lifted.
  engine::Vector3 target = row + s->object->transform().localPosition() + riderToBikeTranslation;
  // The offset is turned by the rider's rotation. It is 6.25 units long (the root of 3.75² + 5²),
  // which takes 0.625 s at the 10 units a second below.
  if (!showRider) target = target + rider.localRotation() * engine::Vector3{3.75f, 0, 5};
  if (snap) {
    rider.SetLocalPosition(target);
  } else {
    const engine::Vector3 d = target - rider.localPosition();
    const float length = d.magnitude();
    const float step = 10 * engine::Time::deltaTime();
    // A remaining distance within one step lands exactly on the target. That prevents overshooting
    // and keeps a zero length out of the division.
    rider.SetLocalPosition(length <= step || length == 0 ? target : rider.localPosition() + d * (step / length));
  }
  // Measured after the move. A hidden rider stays active while walking off and is switched off
  // within 1 unit of the goal, whereas a shown one is switched on before arriving.
  const float left = (target - rider.localPosition()).magnitude();
  if (showRider) {
    riderTransform->SetActive(true);
  } else if (left <= 1) {
    riderTransform->SetActive(false);
  }
}

// The scroll list moves first, then the row and sleds are placed from it, and the rider follows
// last because its target is read from both.
void MenuBackground::Update() {
  const bool pointerDown = engine::Input::touchCount() > 0;
  const auto swap = sledScrollList.Update(engine::Time::deltaTime(), pointerDown, lockBikesUpdate);
  PlaceCarousel();
  if (!lockBikesUpdate) PlaceSleds();
  if (swap) SwapResolution(swap->from, swap->to);
  UpdateRiderPosition(false);
  UpdateGlows(engine::Time::deltaTime());
  // Once the delay has run out, alpha moves by 3 a second, so a full fade takes a third of a
  // second. The colour is written to the shared material, the same one backdropAlpha reads, and
  // the object is switched off at alpha 0.
  if (sledSelectionBackdrop && backdropFadeDelay <= 0) {
    if (const engine::MaterialRef& m = sledSelectionBackdrop->sharedMaterial()) {
      engine::Color c = m->color();
      const float goal = showBackdrop ? 1.0f : 0.0f, step = 3 * engine::Time::deltaTime();
      c.a = std::abs(goal - c.a) <= step ? goal : c.a + (goal > c.a ? step : -step);
      m->SetColor(c);
      sledSelectionBackdrop->gameObject().SetActive(c.a > 0);
    }
  }
  // Floored at -1 so that the counter does not run down endlessly while no fade is pending.
  backdropFadeDelay = std::max(-1.0f, backdropFadeDelay - engine::Time::deltaTime());
  if (allSledsWaited_ >= 0) {
    // Each sled asked for by ShowAllBikes adds one when it is drawn, so reaching kMaxTier means
    // the row is complete and may move again.
    if (allSledsLoaded_ >= kMaxTier) {
      allSledsWaited_ = -1;
      lockBikesUpdate = false;
    } else if ((allSledsWaited_ += engine::Time::unscaledDeltaTime()) >= kAllSledsWaitSeconds) {
      // A sled whose graphics never finish must not leave the carousel locked.
      for (MenuSledSlot& s : slots_) {
        if (s.loaded) continue;
        engine::Log::Warning("The menu background's sled of tier " + std::to_string(s.tier) +
                             " did not load within 5 s: counted as loaded");
        // Marked before the callbacks run, as in LoadSled, so a loader that finishes after the
        // limit finds the slot done and returns.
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

// The main camera draws nothing while at least one screen covers the scene. If screens A and B
// cover it and A leaves, it stays blank until B leaves too. A name is listed once however often it
// is added, and removing an unknown name changes nothing.
void MenuBackground::SwitchSceneRenderVisibility(bool remove, const std::string& screenName) {
  if (!visibilityNode) return;
  auto& list = scenesCoveringAllList;
  const auto it = std::find(list.begin(), list.end(), screenName);
  if (!remove) {
    if (it == list.end()) list.push_back(screenName);
    if (mainCamera) mainCamera->cullingMask = renderingNothingMask;
    // Kept alongside the camera's own mask, so the current choice is recorded even when no main
    // camera is set.
    mainCameraMask_ = renderingNothingMask;
  } else if (it != list.end()) {
    list.erase(it);
    if (list.empty()) {
      if (mainCamera) mainCamera->cullingMask = renderingMask;
      mainCameraMask_ = renderingMask;
    }
  }
}

// ---------------------------------------------------------------- the preview

namespace {

// Returned where there is nothing to draw, so callers can chain on the result in the same way as
// after a real drawing.
Tessolt::Promise<> NextFrame() {
  return Tessolt::PromiseFactory::StartNew([] {});
}

constexpr const char* kUpdateEquipmentSource = "MenuBackground:UpdateEquipment()";

}  // namespace

float MaterialPropertyBlock::GetFloat(const std::string& name, float otherwise) const {
  const auto it = floats.find(name);
  return it == floats.end() ? otherwise : it->second;
}

// The block has no lasting link to a renderer: values changed later reach the material only when
// this is called again, as UpdateGlows does each frame.
void MaterialPropertyBlock::ApplyTo(engine::Renderer* renderer) const {
  if (!renderer || floats.empty()) return;
  const engine::MaterialRef own = renderer->material();
  if (!own) return;
  for (const auto& [name, value] : floats) own->SetFloat(name, value);
}

// Runs once, with genderChanger as the mark. It may stop halfway: without a SkinGenerator resource
// the generator and textures stay null, and SetRiderEquipment then takes its untextured path.
void MenuBackground::InitialiseRider() {
  if (!riderTransform || genderChanger) return;
  const std::shared_ptr<PlayerLooks> looks = MenuSledGraphics::Looks();
  // Keeps the shared looks alive: the rider model and the skin generator receive plain pointers to
  // the meta inside them.
  looks_ = looks;
  MenuRiderModel model = BuildMenuRider(&riderTransform->transform(), looks ? &looks->meta : nullptr);
  riderGraphics = model.graphics;
  genderChanger = model.genderChanger;
  riderBone = model.bone;
  if (!engine::Resources::Has("SkinGenerator")) return;
  skinGenerator = SkinGenerator::Create(&gameObject().transform(), QualityUtil::menuRiderResolution(),
                                        QualityUtil::menuBikeResolution());
  if (looks) skinGenerator->riderMeta = &looks->meta;
  // The three textures are allocated once here and passed to each later dressing, instead of new
  // ones being made for every change of gear.
  riderTexture = skinGenerator->AllocateRiderTexture();
  riderTexture->name = "riderTexture_menuBg";
  riderTextureNormalmap = skinGenerator->AllocateRiderTextureNoAlpha(false);
  riderTextureNormalmap->name = "riderNormals_menuBg";
  riderTextureGlow = skinGenerator->AllocateRiderTextureNoAlpha(true);
  riderTextureGlow->name = "riderGlow_menuBg";
}

void MenuBackground::SetForceInGameBike(bool value) {
  if (value == m_forceInGameBike) return;
  m_forceInGameBike = value;
  // Forced, because the saved equipment has not changed and the comparison in UpdateEquipment
  // would otherwise skip the redraw.
  UpdateEquipment(true).Fail([] { engine::Log::Warning("The menu preview could not be dressed again"); });
}

SledGraphics* MenuBackground::selectedSnowmobileGraphics() const {
  const MenuSledSlot* s = slot(viewedBikeTier);
  if (!s || !s->object) return nullptr;
  const auto* g = s->object->GetComponent<MenuSledGraphics>();
  return g ? g->graphics() : nullptr;
}

// True only if the viewed tier, the rider and the equipped bike all agree with the save. A bike
// missing on either side counts as different, which leads to a redraw.
bool MenuBackground::PreviewMatchesSaved() const {
  if (!visualEquipment) return false;
  const Equipment& saved = PlayerData().equipment.data;
  if (ClampMenuTier(saved.bikeTier) != viewedBikeTier) return false;
  if (!RiderTools::Equals(saved.rider, visualEquipment->rider)) return false;
  const Equipment::Bike* a = saved.FindBike(saved.bikeTier);
  const Equipment::Bike* b = visualEquipment->FindBike(visualEquipment->bikeTier);
  return a && b && a->Equals(*b);
}

Tessolt::Promise<> MenuBackground::UpdateEquipment(bool forceUpdate) {
  ZarnothUtils::Log::CrashlyticsLog("begin", kUpdateEquipmentSource, ZarnothUtils::LogType::Log);
  // An inactive background is not dressed, even when forced; the promise still resolves, so
  // callers do not hang.
  if (!gameObject().activeInHierarchy()) return NextFrame();
  if (!forceUpdate && PreviewMatchesSaved()) return NextFrame();
  const Equipment& saved = PlayerData().equipment.data;
  JumpToBike(saved.bikeTier, true);
  // A fresh copy of the save, so parts tried on before are gone from the preview after this.
  visualEquipment.emplace(saved, Equipment::CopySetting::OnlyEquipped);
  // Every asset group ships with the game: the preview never waits for a download.
  didLoadPlayerEquipment = true;
  ++dressings_;
  auto rider = SetRiderEquipment(visualEquipment->rider);
  auto sled = DrawViewedSled(*visualEquipment);
  engine::Handle<MenuBackground> me(this);
  // Taken now, because the viewed tier may change before both drawings end and the mark belongs to
  // the sled drawn here.
  const int32_t tier = viewedBikeTier;
  return Tessolt::Promise<>::All({rider, sled})
      .Then([me, tier] {
        MenuBackground* b = me.Get();
        if (!b) return;
        b->MarkAsLoaded(tier);
        ZarnothUtils::Log::CrashlyticsLog("done", kUpdateEquipmentSource, ZarnothUtils::LogType::Log);
        engine::Assets::UnloadUnusedAssets();
      })
      .Untyped();
}

void MenuBackground::MarkAsLoaded(int32_t tier) {
  // Tested before EnsureSlot, which would clamp a wrong tier and mark some other sled as loaded.
  if (tier < kMinTier || tier > kMaxTier) return;
  MenuSledSlot& s = EnsureSlot(tier);
  if (s.loaded) return;
  s.loaded = true;
  s.loading = false;
  auto waiting = std::move(s.waiting);
  s.waiting.clear();
  for (auto& w : waiting) w();
}

Tessolt::Promise<> MenuBackground::SetRiderEquipment(const Equipment::Rider& rider) {
  // Keeps the preview in step with what the rider is about to wear, so that PreviewMatchesSaved
  // compares against the gear shown.
  if (visualEquipment) visualEquipment->rider = rider;
  // A request builder set from outside takes precedence over the skin generator.
  if (riderTextureRequest) return riderGraphics.SetEquipment(this, riderTextureRequest(rider), environmentMap);
  if (!skinGenerator) {
    // Without the skin booth the rider wears its gear's meshes untextured.
    return riderGraphics.SetEquipment(this, MeshesOnlyRequest(genderChanger, rider), environmentMap);
  }
  return riderGraphics.SetEquipment(this, rider, skinGenerator, riderTexture, riderTextureNormalmap, riderTextureGlow,
                                    environmentMap, genderChanger);
}

Tessolt::Promise<> MenuBackground::DrawViewedSled(const Equipment& equipment) {
  if (!MenuSledGraphics::Available()) return NextFrame();
  MenuSledSlot& s = EnsureSlot(viewedBikeTier);
  auto* g = s.object->GetComponent<MenuSledGraphics>();
  // The graphics component is added on the first drawing and reused after that.
  if (!g) g = s.object->AddComponent<MenuSledGraphics>();
  const int size = skinGenerator ? skinGenerator->bikeResolution : QualityUtil::menuBikeResolution();
  return g->SetEquipment(equipment, size, lod());
}

Tessolt::Promise<> MenuBackground::UpdateBikeGraphics() {
  if (!gameObject().activeInHierarchy() || !visualEquipment) return NextFrame();
  return DrawViewedSled(*visualEquipment);
}

// Changes the preview copy and redraws; the save is not touched. ResetEquipment later replaces the
// copy and redraws the sled if willResetBike is set.
void MenuBackground::EquipBikePart(const BikePart& part) {
  if (!visualEquipment) return;
  BikeTools::TryEquipBikePart(visualEquipment->currentBike(), part);
  UpdateBikeGraphics();
}

void MenuBackground::UpdateGender() {
  const Equipment::Rider rider = PlayerData().equipment.data.rider;
  // The meshes are changed before the rider is dressed, so the gear is put on the body that will
  // be shown.
  UpdateMenuRiderMeshes(genderChanger, RiderGearLook::From(rider));
  SetRiderEquipment(rider);
}

// The preview is always copied anew from the save, but rider and sled are redrawn only if their
// flags ask for it, which spares the drawing when nothing was tried on.
void MenuBackground::ResetEquipment() {
  visualEquipment.emplace(PlayerData().equipment.data, Equipment::CopySetting::OnlyEquipped);
  if (willResetRider) SetRiderEquipment(visualEquipment->rider);
  if (willResetBike) UpdateBikeGraphics();
  if (willResetTrail) {
    visualEquipment->currentBike().equippedTrailId.clear();
    visualEquipment->currentBike().equippedTrailColorId.clear();
  }
  willResetRider = willResetBike = willResetTrail = false;
}

void MenuBackground::ShowBikesDetails(bool show, bool equip) {
  // Remembered as well as applied, because UpdateBikeDetails passes it on when a panel is filled
  // later.
  showBikesDetails = show;
  for (MenuSledSlot& s : slots_)
    if (s.details) s.details->Show(show, equip);
}

void MenuBackground::UpdateBikeDetails(int32_t tier) {
  const MenuSledSlot* s = slot(tier);
  if (!s || !s->details) return;
  Equipment& saved = PlayerData().equipment.data;
  Equipment::Bike& bike = saved.GetBike(tier);
  // Works on the saved bike itself, not on a copy, and must run before totalStats is read below.
  BikeTools::ReCalculateStats(bike);
  // The most this tier can reach: every part legendary.
  BikeUpgradeManager& upgrades = BikeUpgrades();
  // Built from nothing: a part type without a legendary part for this tier simply stays unset in
  // the total.
  Equipment::Bike legendary;
  for (BikePartType type : BikeDetails::types)
    if (const BikePart* part = upgrades.GetBikePart(type, tier, BikePartRarity::Legendary))
      legendary.bikePartsIds[static_cast<int32_t>(type)] = part->id;
  BikeTools::ReCalculateStats(legendary);
  // Ownership is tested first, so a sled that is not owned shows as locked even if its tier is the
  // saved one.
  const BikeDetails::State state = !upgrades.OwnsBike(tier) ? BikeDetails::State::Locked
                                   : tier == saved.bikeTier ? BikeDetails::State::Equipped
                                                            : BikeDetails::State::Normal;
  s->details->Init(tier, bike.totalStats(), upgrades.GetWorstEquipmentRarityForBike(tier), showBikesDetails, state,
                   legendary.totalStats());
}

void MenuBackground::UpdateAllBikesDetails() {
  for (int32_t tier = kMinTier; tier <= kMaxTier; ++tier) UpdateBikeDetails(tier);
}

void MenuBackground::UpdateAllSledModVisuals(const Equipment& equipment) {
  for (MenuSledSlot& s : slots_)
    if (s.object)
      if (auto* g = s.object->GetComponent<MenuSledGraphics>()) g->UpdateModVisuals(equipment);
}

void MenuBackground::RemoveAllOtherBikes(int32_t tier) {
  for (MenuSledSlot& s : slots_) {
    if (s.tier == tier || !s.object) continue;
    engine::Destroy(s.object.Get());
    const int32_t own = s.tier;
    // The slot returns to its defaults, including loaded, so a later EnsureSlot builds a new
    // object and LoadSled draws it again. The tier is put back because loops over the slots
    // identify them by it.
    s = MenuSledSlot{};
    s.tier = own;
  }
}

// ---------------------------------------------------------------- rider glow

void MenuBackground::PlayRiderGlow(RiderGearType type) {
  // The list is built on first use, one entry per basic gear type, and kept. Entries hold pointers
  // into materialPropertyBlocks, so those blocks must not move afterwards.
  if (riderPartGlows.empty()) {
    size_t i = 0;
    for (RiderGearType t : kBasicRiderGearTypes) {
      MaterialPropertyBlock& block = materialPropertyBlocks[i++];
      const engine::SkinnedMeshRenderer* mesh = riderGraphics.GetMeshRenderer(t);
      const engine::MaterialRef m = mesh ? mesh->sharedMaterial() : nullptr;
      block.SetFloat("_DiffuseIntensity", m && m->HasProperty("_DiffuseIntensity") ? m->GetFloat("_DiffuseIntensity")
                                                                                   : diffuseIntensityNormal);
      riderPartGlows.push_back({0, &block, t});
    }
  }
  // Set lights all parts, another type only its own. A part that is still glowing starts again at
  // full time.
  for (RiderPartGlow& g : riderPartGlows)
    if (type == RiderGearType::Set || g.gearType == type) g.cooldown = glowingTime;
}

void MenuBackground::ClearGlow() {
  for (RiderPartGlow& g : riderPartGlows) g.cooldown = 0;
  // With the cooldowns at 0 this writes the normal intensity right away instead of on the next
  // update.
  UpdateGlows(engine::Time::deltaTime());
}

void MenuBackground::UpdateGlows(float frameTime) {
  for (RiderPartGlow& g : riderPartGlows) {
    // The glow fades linearly: with a glowing time of 2 and 1 left, t is 0.5, so an intensity
    // range from 1 to 3 gives 2. A glowing time of 0 gives no glow instead of a division by zero.
    const float t = glowingTime > 0 ? std::clamp(g.cooldown / glowingTime, 0.0f, 1.0f) : 0.0f;
    g.material->SetFloat("_DiffuseIntensity",
                         diffuseIntensityNormal + t * (diffuseIntensityGlowing - diffuseIntensityNormal));
    g.material->ApplyTo(riderGraphics.GetMeshRenderer(g.gearType));
    // Counted down after drawing, so the first frame shows the full glow and the frame after
    // reaching 0 still writes the normal intensity.
    g.cooldown = std::max(0.0f, g.cooldown - frameTime);
  }
}

void MenuBackground::ShowBackdrop(bool show) {
  // A repeated request must not restart the delay, or calling this each frame would hold the fade
  // back for good.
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

// Hides the row by lifting it to height 2000 instead of switching it off, so the sleds' active
// flags stay as they are. PlaceCarousel keeps that height while scrolling.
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
