#pragma once
// The three-dimensional scene behind the menus: a backdrop chosen by the running event and the
// device's memory class, the sled carousel (one slot per tier 1..10), the rider and the podium.
// One MenuBackground component lives in each background scene; the scenes are built in code and
// loaded additively beside the menus. The race core reaches it through RaceServices, the menus
// through UIServices (src/app fills both).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "engine/render/RenderLayers.h"
#include "foundation/promise/Promise.h"
#include "garage/BikePart.h"
#include "garage/RiderGearManager.h"
#include "menuscene/MenuRiderGraphics.h"
#include "menuscene/SledScrollList.h"
#include "userdata/sections/Equipment.h"

class BikeDetails;
struct PlayerLooks;
class RiderMeshGenderChanger;
class SkinGenerator;
class SledGraphics;
namespace engine {
class Camera;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class Texture2D;
}  // namespace engine
class ShopCameraManager;

struct EventBackgroundEntry {
  std::string eventName;
  std::string sceneName;
  std::string lowEndSceneName;
  std::optional<std::string> skyboxOverride;  // sky material name
};

// The result of the choice of scene.
struct MenuBackgroundInfo {
  std::string sceneName;
  std::optional<std::string> skyboxMaterial;
  bool operator==(const MenuBackgroundInfo&) const = default;
};

// Names the background scenes: the data asset at "Menu/MenuBackgrounds".
class MenuBackgroundList {
 public:
  static constexpr const char* kResourcePath = "Menu/MenuBackgrounds";

  std::string defaultScene = "MenuBackground_Winter";
  std::string defaultLowEndScene = "MenuBackground_LowEndDevice";
  std::optional<std::string> defaultSkybox;
  bool forceLowEnd = false;  // authoring flag; not read
  std::vector<EventBackgroundEntry> eventBackgrounds;

  // The list, loaded once from kResourcePath; none (an error logged) when it cannot be loaded.
  static const MenuBackgroundList* instance();
  static void ResetInstance();  // the next instance() loads again

  static bool isLowEnd();  // the device's memory class
  MenuBackgroundInfo defaultBackground() const;
  // The scene for the event running now (the remote settings' current event, at the server
  // time when known, else the device's) on this device.
  MenuBackgroundInfo GetBackgroundScene() const;
  // The same for a given event name (empty: none runs) and device class.
  MenuBackgroundInfo Choose(const std::string& activeEvent, bool lowEnd) const;
};

// One carousel slot: its sled graphics load once, then the slot only reports loaded.
struct MenuSledSlot {
  int32_t tier = 0;
  engine::Handle<engine::GameObject> object;
  bool loaded = false;
  bool loading = false;
  std::vector<std::function<void()>> waiting;  // callbacks until loaded
  BikeDetails* details = nullptr;              // the details panel on the sled
};

// Values a renderer's own material takes over its shared one (the rider glow's intensity).
struct MaterialPropertyBlock {
  std::map<std::string, float, std::less<>> floats;
  void SetFloat(const std::string& name, float value) { floats[name] = value; }
  float GetFloat(const std::string& name, float otherwise = 0) const;
  // Onto the renderer's own material copy (made from its shared one when it has none).
  void ApplyTo(engine::Renderer* renderer) const;
};

// One rider gear type's glow: seconds left and the block that carries its intensity.
struct RiderPartGlow {
  float cooldown = 0;
  MaterialPropertyBlock* material = nullptr;
  RiderGearType gearType = RiderGearType::Helmet;
};

class MenuBackground : public engine::Component {
 public:
  // The tags of the sleds' and the rider's hit boxes.
  static constexpr const char* kBikeHitTag = "BikeHitTag";
  static constexpr const char* kRiderHitTag = "RiderHitTag";
  static constexpr int32_t kMinTier = 1;
  static constexpr int32_t kMaxTier = 10;
  // How long the all-sleds view waits for a sled's graphics before counting it as loaded.
  static constexpr float kAllSledsWaitSeconds = 5.0f;

  // --- static state and operations ---
  static MenuBackground* current();
  static bool isLoading();
  static const std::optional<std::string>& loadedSceneName();
  // Chooses and loads the scene (or re-activates the loaded one); resolves one frame after the
  // new instance has settled.
  static Tessolt::Promise<> Load();
  // Unloads the loaded scene; resolves at the next frame when none is loaded.
  static Tessolt::Promise<> Unload();
  // Puts the saved equipment's stored equipped tier back as its current tier (and saves).
  static void RestoreEquippedBike();
  // Builds the named background scene's objects: registered for every scene the list names.
  static void RegisterScenes();

  // --- the instance, as the screens use it ---
  int32_t viewedBikeTier = 1;
  bool showRider = true;
  bool showBikesDetails = false;
  bool lockBikesUpdate = false;  // all sleds loading: rider and camera stay still
  std::vector<std::string> scenesCoveringAllList;
  engine::Handle<engine::GameObject> visibilityNode;  // none: covering screens change nothing
  engine::Handle<engine::GameObject> bikesNode;
  engine::Handle<engine::GameObject> riderTransform;
  engine::Handle<engine::GameObject> podiumTransform;
  std::optional<std::string> skybox;                    // the sky material set at load
  engine::Camera* mainCamera = nullptr;                 // the garage's main camera
  engine::Handle<ShopCameraManager> shopCameraManager;  // the garage cameras (GarageCameras.h)
  int renderingMask = 0;                                // set at initialisation: every scene layer
  static constexpr int renderingNothingMask = 0;
  // Scene content (set when the scene is built, MenuBackgroundScenes.h).
  engine::Handle<engine::GameObject> riderCameraNode;
  std::shared_ptr<engine::Texture2D> environmentMap;  // handed to the rider's materials
  engine::MeshRenderer* sledSelectionBackdrop = nullptr;
  engine::ParticleSystem* unlockSledParticles = nullptr;
  // The carousel's row: tier 1 at the start, each next tier sledSpacing further along its
  // direction (a unit vector in the background's space). The row is moved so that the viewed
  // sled stands at the start.
  engine::Vector3 carouselStart;
  engine::Vector3 carouselDirection{0, 0, 1};
  float sledSpacing = 4;
  // The row's motion: the screens feed it drags; the row follows its selection every frame.
  SledScrollList sledScrollList;
  engine::Vector3 riderToBikeTranslation;  // rider minus carousel start, taken at initialisation
  bool showBackdrop = false;
  float backdropFadeDelay = -1;  // seconds before the backdrop follows showBackdrop

  // How a carousel slot's sled graphics load: the loader calls done when drawn (perhaps never).
  // Left empty, initialisation puts in MenuSledLoader when the sled looks are registered, else
  // sleds count as drawn at once. Tests put their own in.
  std::function<void(MenuSledSlot& slot, std::function<void()> done)> sledLoader;

  // Rider shown and snapped into place, the saved tier viewed (clamped) and drawn, others hidden.
  void ReturnToCurrentBike();
  // Registers (remove false) or removes (remove true) a screen covering the background; while
  // any covers it the main camera draws nothing.
  void SwitchSceneRenderVisibility(bool remove, const std::string& screenName);
  // Every carousel sled shown and loaded; the carousel stays locked until all ten report loaded
  // or kAllSledsWaitSeconds have passed.
  void ShowAllBikes(bool immediate);
  void HideNotViewedBikes(bool immediate);
  void ShowRider(bool show, bool instant);
  void JumpToBike(int32_t tier, bool instant);
  void ScrollToTier(int32_t tier, bool instant);
  void SelectBike(int32_t tier, bool equip);
  // The end of a drag: the carousel snaps and the tier it goes to is selected; returns it.
  int32_t Snapping(bool equip);
  void ShowBikesDetails(bool show, bool equip);

  // --- the preview: rider, viewed sled and their equipment ---
  using Equipment = ZarnNet::Glimra::UserData::Equipment;
  // A copy of the saved equipment the screens may change; the rider and the viewed sled show it.
  std::optional<Equipment> visualEquipment;
  bool willResetRider = false, willResetBike = false, willResetTrail = false;
  bool didLoadPlayerEquipment = false;
  engine::TextureRef riderTexture, riderTextureNormalmap, riderTextureGlow;
  SkinGenerator* skinGenerator = nullptr;  // made at initialisation when its resource exists
  RiderMeshGenderChanger* genderChanger = nullptr;
  MenuRiderGraphics riderGraphics;
  // The rider model's bones by name (empty until initialised).
  std::function<engine::Transform*(const std::string&)> riderBone;
  // How the rider's three textures are asked for; empty: the skin generator's. Tests put their own.
  std::function<MenuRiderGraphics::TextureRequest(const Equipment::Rider&)> riderTextureRequest;

  // The detail level the sleds are drawn at: 1 (the race's) when forced, else 0.
  bool forceInGameBike() const { return m_forceInGameBike; }
  void SetForceInGameBike(bool value);
  int lod() const { return m_forceInGameBike ? 1 : 0; }
  // The carousel's sled graphics of the viewed tier, or none.
  SledGraphics* selectedSnowmobileGraphics() const;

  // Re-dresses rider and viewed sled from the saved equipment; unless forced, nothing is drawn
  // (resolved at the next frame) when the preview already shows it.
  Tessolt::Promise<> UpdateEquipment(bool forceUpdate);
  // Stores the rider in the preview (when one exists) and dresses the menu rider with it.
  Tessolt::Promise<> SetRiderEquipment(const Equipment::Rider& rider);
  // Redraws the viewed sled from the preview; resolved at the next frame while inactive.
  Tessolt::Promise<> UpdateBikeGraphics();
  void EquipBikePart(const BikePart& part);
  void UpdateGender();
  // A fresh preview from the saved equipped items; re-applies what the will-reset flags ask.
  void ResetEquipment();
  // One tier's details panel: its power, worst part rarity, ownership and the all-legendary
  // power as the maximum. UpdateAllBikesDetails does tiers 1 to 10.
  void UpdateBikeDetails(int32_t tier);
  void UpdateAllBikesDetails();
  // Each carousel sled of tiers 1 to 10 shows the roll cage when the equipment's frame mod is it.
  void UpdateAllSledModVisuals(const Equipment& equipment);
  // Destroys every carousel sled but the tier's; a later request builds a removed one again.
  void RemoveAllOtherBikes(int32_t tier);

  // --- rider glow ---
  float diffuseIntensityNormal = 1, diffuseIntensityGlowing = 11, glowingTime = 0.8f;
  std::array<MaterialPropertyBlock, 6> materialPropertyBlocks;
  std::vector<RiderPartGlow> riderPartGlows;  // built at the first glow
  // The gear type's mesh glows (all six for Set, none for Monosuit), fading over glowingTime.
  void PlayRiderGlow(RiderGearType type);
  // Every glow ends at once and the materials return to rest.
  void ClearGlow();

  // On a change, the backdrop fades toward shown or hidden after a 0.2 s delay.
  void ShowBackdrop(bool show);
  void PlayUnlockNewSledVFX();
  // The sleds' node at height 0 when shown, 2,000 units up when hidden.
  void ShowBike(bool show);
  // The layer of an object and all its descendants.
  static void SetLayerRecursively(engine::Transform& transform, int layer);
  // The backdrop's colour alpha (0 without a backdrop).
  float backdropAlpha() const;

  // How many carousel sleds are shown; the slot of a tier (none when not made).
  int32_t shownSledCount() const;
  const MenuSledSlot* slot(int32_t tier) const;
  const std::string& sceneName() const { return sceneName_; }
  // How many full dressings of the preview ran (UpdateEquipment past its early returns).
  int dressingCount() const { return dressings_; }
  // The layers the garage's main camera draws as the covering screens leave it.
  int mainCameraMask() const { return mainCameraMask_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Tessolt::Promise<> Initialise();
  MenuSledSlot& EnsureSlot(int32_t tier);
  void LoadSled(MenuSledSlot& slot, std::function<void()> done);
  void SetSledShown(int32_t tier, bool shown);
  void UpdateRiderPosition(bool snap);
  void InitialiseRider();
  void UpdateGlows(float frameTime);
  Tessolt::Promise<> DrawViewedSled(const Equipment& equipment);
  bool PreviewMatchesSaved() const;
  void MarkAsLoaded(int32_t tier);
  bool m_forceInGameBike = false;
  int dressings_ = 0;
  std::shared_ptr<PlayerLooks> looks_;  // the rider mesh catalogue the rider's changer reads
  void PlaceCarousel();
  // The sleds not shown slide aside (and go once mostly there), the shown ones back into the
  // row, as the carousel's show-all timer says.
  void PlaceSleds();
  engine::Vector3 SledRowPosition(int32_t tier) const;
  void SwapResolution(int32_t from, int32_t to);

  std::string sceneName_;
  std::vector<MenuSledSlot> slots_;  // index tier - 1
  int mainCameraMask_ = engine::kSceneCullingMask;
  int32_t allSledsLoaded_ = 0;
  float allSledsWaited_ = -1;  // seconds; below 0: no wait running
};

// Clamps a sled tier into the carousel's 1..10.
int32_t ClampMenuTier(int32_t tier);
