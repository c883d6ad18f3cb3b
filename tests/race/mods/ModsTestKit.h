/*
 * Builds a participant around a real PlayerPhysics and PlayerModsManager and stands in for the
 * race around them with fields that a test reads and writes. The ModsRig constructor loads the
 * content, prepares the physics and ties the view's callbacks to the rig's own members; Start then
 * publishes the rig's settings through Race() and initialises the manager. Conditions go in
 * through snapshot and slope, events through mode.hub, and time through Steps or Ride. Results
 * come back through the physics' attribute maps, the visuals and the recorded callbacks.
 */
#pragma once
// A local participant as the mods see it: a real sled front end on flat ground, a snapshot the
// test sets, a game mode with its hub (made current), the sled graphics' three visuals, and the
// shipped mod settings and manager template (tests may change the settings before Start).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "core/GameObject.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/mods/PlayerMods.h"
#include "race/mods/PlayerModsEventHandler.h"
#include "race/mods/PlayerModsManager.h"
#include "race/sled/PlayerPhysics.h"
#include "race/sled/SledContent.h"
#include "race/sled/SledTrack.h"
#include "shared/ServicesScope.h"
#include "race/RaceObjects.h"
#include "race/RaceServices.h"

namespace modstest {

struct FakeGameMode : ModsGameMode {
  bool mods = true;
  bool started = false;
  std::shared_ptr<PlayerModsEventHandler> hub = std::make_shared<PlayerModsEventHandler>();
  bool allowMods() const override { return mods; }
  std::shared_ptr<PlayerModsEventHandler> playerModsEventHandler() override { return hub; }
  bool hasRaceStarted() const override { return started; }
};

inline std::string PlayerDir() { return std::string(GLIMRA_SOURCE_DATA_DIR) + "/Player"; }

// The mods' settings the next races use; null: read from the content folder again on next use.
inline void UseModSettings(std::shared_ptr<const PlayerModSettings> settings) {
  // Race() is shared by all tests in the process, so modsOff is cleared along with the settings; a
  // flag left by an earlier test would otherwise outlast them.
  RaceState& race = Race();
  race.modSettings = std::move(settings);
  race.modsOff = false;
}

class ModsRig {
 public:
  using Record = PlayerModsManager::ModsRecord;
  static constexpr double kStep = 1.0 / 60.0;

  explicit ModsRig(TrackMaterialProportions ground = TrackMaterialProportions::AllPacked())
      : content(SledContent::Load(PlayerDir())),
        track(400, ground),
        settings(PlayerModSettings::Load(PlayerDir() + "/PlayerModSettings.json")),
        tables(PlayerModsManagerTemplate::Load(PlayerDir() + "/PlayerModsManager.json")) {
    raceServices_->modsGameMode = [this] { return &mode; };
    object = engine::GameObject::Create("Participant");
    physics = object->AddComponent<PlayerPhysics>();
    physics->playerPhysicsSettings = content.playerPhysicsSettings;
    physics->trackMaterials = content.trackMaterials;
    // The same 0.3 goes in as the original values and as the equipment, so differences a test sees
    // in the attributes come from the mods.
    const BikePartAttributes stats{0.3, 0.3, 0.3, 0.3, 0.3};
    physics->originalSpeed = stats.speed;
    physics->originalAcceleration = stats.acceleration;
    physics->originalTraction = stats.traction;
    physics->originalWeight = stats.weight;
    physics->originalHandling = stats.handling;
    physics->Init(track, content.rig, false, true);
    physics->SetEquipment(stats);
    physics->SetSettings(false);
    // The physics has its own length unit, hence the conversion; Ride converts back the other way.
    physics->Respawn(20 * SledTrack::meters2Verlet, 0, 0.0);
    manager = object->AddComponent<PlayerModsManager>();
    manager->ApplyTemplate(tables);

    graphics = engine::GameObject::Create("SledGraphics");
    AddVisual<PlayerModVisualSkis>(PlayerModVisualKind::Skis);
    AddVisual<PlayerModVisualTrack>(PlayerModVisualKind::Track);
    AddVisual<PlayerModVisualRollCage>(PlayerModVisualKind::RollCage);

    // Both contacts are on so that slope mods can act at once. The wheels stand one unit apart, so
    // the surface callback below gives a rise of slope * 1 - slope * 0 = slope between them.
    snapshot.hasFrontSkiContact = snapshot.hasRearBandContact = true;
    snapshot.snowmobile.rearBand.frontWheelPosition = {1, 0};
    snapshot.snowmobile.rearBand.rearWheelPosition = {0, 0};
    view.sceneObject = engine::Handle<engine::Object>(object.Get());
    view.snapshot = &snapshot;
    view.gameMode = &mode;
    view.cachedTopSurfaceLevel = [this](float x) { return slope * x; };
    // A kind without a visual yields null here, because the map's operator[] inserts an empty
    // entry.
    view.getPlayerModVisual = [this](PlayerModVisualKind k) { return visuals[k]; };
    view.shakeCamera = [this](float s) { shakes.push_back(s); };
    view.resetRollCageRagdoll = [this] { ++ragdollResets; };
    view.throwRollCageRagdoll = [this](engine::Vector2 v) { thrown.push_back(v); };
    view.clearGraphicsCollision = [this] { ++graphicsCollisionCleared; };
  }
  // Runs before the members go, so the participant is destroyed while the snapshot, view and mode
  // it points to still exist. A test that destroys object itself has to null the handle first.
  ~ModsRig() {
    modstest::UseModSettings(nullptr);
    for (auto& c : children_) engine::Destroy(c.Get());
    if (graphics) engine::Destroy(graphics.Get());
    if (object) engine::Destroy(object.Get());
  }
  // The callbacks capture this and the view points into the rig, so a copy would go on acting on
  // the first rig.
  ModsRig(const ModsRig&) = delete;
  ModsRig& operator=(const ModsRig&) = delete;

  // Fits the record with the current settings and initialises the manager.
  void Start(const Record& record) {
    // The settings are copied at this moment, so later changes to the rig's settings don't reach
    // the mods.
    modstest::UseModSettings(std::make_shared<const PlayerModSettings>(settings));
    // The record is only borrowed for the call: the overloads below pass a temporary that is gone
    // once Start returns.
    manager->Init(&view, &record, physics, &mode);
  }
  // A record holds the track, ski and frame kinds, then their levels in the same order; kind 0
  // leaves the slot empty.
  void Start(PlayerModsManager::TrackMod kind, int level) {
    Start(Record{static_cast<int32_t>(kind), 0, 0, level, 0, 0});
  }
  void Start(PlayerModsManager::SkiMod kind, int level) {
    Start(Record{0, static_cast<int32_t>(kind), 0, 0, level, 0});
  }
  void Start(PlayerModsManager::FrameMod kind, int level) {
    Start(Record{0, 0, static_cast<int32_t>(kind), 0, 0, level});
  }

  // Looks the mod up by its dynamic type and throws when it isn't fitted, so a wrong record shows
  // here. The manager keeps ownership.
  template <class T>
  T& Mod() {
    for (auto& m : manager->playerMods)
      if (auto* t = dynamic_cast<T*>(m.get())) return *t;
    throw std::runtime_error("mod not fitted");
  }
  // Only the mods advance. The physics stands still, so sled state set by a test, such as
  // isAirborne, isn't recomputed in between. With the default step, 7 steps are about 0.117 s.
  void Steps(int n, double dt = kStep) {
    for (int i = 0; i < n; ++i) manager->UpdateMods(dt);
  }
  // at() throws when the mod has made no entry, where operator[] would hide that behind a blank
  // one.
  BikePartAttributes Multiplicative(const std::string& key) const {
    return physics->multiplicativeBikePartAttributes.at(key);
  }
  BikePartAttributes Additive(const std::string& key) const { return physics->additiveBikePartAttributes.at(key); }
  bool VisualShown(PlayerModVisualKind k) { return visuals[k]->isVisualActive(); }

  // Full throttle for `seconds` with the mods stepped before each physics step, as the
  // participant does; the distance the rear wheel travelled in scene units.
  double Ride(double seconds) {
    const double startX = physics->snowmobile->rearBand->damperAttachmentLeft()->position.x;
    PhysicsInput input;
    input.throttle = true;
    // Adding 0.5 rounds to whole steps: Ride(kStep) gives 1.5, cut to 1 step, even if the product
    // falls just short of 1.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      physics->UpdateMaterial();
      physics->HandleInput(input);
      manager->UpdateMods(kStep);
      physics->UpdatePhysics(kStep);
    }
    return (physics->snowmobile->rearBand->damperAttachmentLeft()->position.x - startX) * SledTrack::verlet2Meters;
  }

  ServicesScope<RaceServices> raceServices_;  // the mods reach the rig's fake mode through it
  SledContent content;
  FlatSledTrack track;
  PlayerModSettings settings;
  PlayerModsManagerTemplate tables;
  FakeGameMode mode;
  engine::Handle<engine::GameObject> object, graphics;
  PlayerPhysics* physics = nullptr;
  PlayerModsManager* manager = nullptr;
  std::map<PlayerModVisualKind, PlayerModVisual*> visuals;
  PlayerSnapshot snapshot;
  ModsParticipantView view;
  // Height gained per unit of x on the surface the view reports; negative is a descent. The
  // physics' track stays flat.
  float slope = 0;
  std::vector<float> shakes;
  std::vector<engine::Vector2> thrown;
  int ragdollResets = 0, graphicsCollisionCleared = 0;

 private:
  std::vector<engine::Handle<engine::GameObject>> children_;
  template <class T>
  void AddVisual(PlayerModVisualKind kind) {
    auto child = engine::GameObject::Create("visual");
    // The cage's child starts inactive, so a cage object found active was switched on after the
    // rig was built.
    child->SetActive(kind != PlayerModVisualKind::RollCage);
    T* v = graphics->AddComponent<T>();
    v->visual = child;
    children_.push_back(child);
    visuals[kind] = v;
  }
};

}  // namespace modstest
