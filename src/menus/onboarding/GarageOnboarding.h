#pragma once
// The garage tutorial: once, from the career menu into the sled garage and through the first two
// part upgrades of the tier-1 sled (the engine with handed-out soft currency, delivered on a short
// timer and fitted; the track with handed-out hard currency), then a closing message. Also the
// later career prompts: the upgrade reminder and the second sled. It has no screen: the career
// menu, the sled garage and its part-upgrade panel call it from their hooks, and its progress is
// the garage record of the Onboarding save section, saved at each change.
//
// The steps talk through the tutorial layer: the guide's text, arrows, and copies on top of the
// real controls whose presses reach those controls. A step that hands out currency does so on the
// player's press of the price button, before the purchase runs (the price the button shows, once
// per flag), and what follows the press runs after it.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Object.h"
#include "core/Routine.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine
class BikePart;
class BikeMenu;
class GarageBikePartUpgradePanel;

struct GarageOnboarding {
  static constexpr const char* kSource = "onboarding_garage";
  // The engine's shipment is shortened by this once bought with the handed-out silver.
  static constexpr double kShipmentCutSeconds = 6;
  // Real seconds the equip step waits for the delivery before it gives up.
  static constexpr float kDeliveryDeadlineSeconds = 15;
  static constexpr float kCareerPromptDelay = 3;

  // The step last started ("" when none); only two values are ever compared.
  static std::string lastShownOnboarding;
  // The term the guide was last given ("" when none).
  static std::string lastSaid;
  // The running step's routine and the object it runs on.
  static engine::RoutineHandle activeRoutine;
  static engine::Handle<engine::Component> activeRoutineOwner;

  static bool ShouldSkipOnboarding();
  static bool haveDiscoveredUpgrades();

  // The career menu's prompts.
  static bool WantsToShowGoToSledGarage();
  static void ShowGoToSledGarage(engine::Transform* garageButton, engine::Component& owner,
                                 engine::GameObject* recommendedPower);
  static bool WantToShowUpgradeReminder();
  static void ShowUpgradeReminder(engine::Transform* garageButton, engine::Component& owner);
  static bool WantToShowSled2Onboarding();
  static void ShowSled2Onboarding(engine::Transform* garageButton);
  // The free upgrades exist but are switched off: always false.
  static bool WantToUpgradeAllPartsToRare();

  // The sled garage, once its carousel has loaded and the viewed sled is selected.
  static void OnSledGarageLoaded(BikeMenu& garage);
  static bool WantToPointAtEngine(engine::GameObject* partButton);
  static void PointAtEngineInBikeMenu(engine::GameObject* engineButton, BikeMenu& garage);
  static bool WantToPointAtTrack();
  static void PointAtTrackInBikeMenu(engine::GameObject* trackButton, BikeMenu& garage);

  // The part-upgrade panel's steps. `garage` is the current menu, the sled garage.
  static bool WantToShowGetSilverAndUpgrade(const BikePart& part, engine::Component& garage);
  static void GetSilverAndClickUpgrade(engine::Component& panel, engine::Component& garage);
  static bool WantToShowEquipEngine(engine::Component& panel, const BikePart& part, engine::Component& garage);
  // Run on the panel itself.
  static void EquipUpgradedEngine(engine::Component& panel, engine::Component& garage);
  static bool WantToShowGetGoldAndUpgrade(const BikePart& part, engine::Component& garage);
  static void GetGoldAndClickUpgrade(engine::Component& panel);
  static void ShowDeliveryFailedMessage();
  static void ShowTutorialCompleteMessage();

  // The panel's price and fit buttons go through here: the step's hand-out before the press, its
  // follow-up after it.
  enum class PanelButton { Soft, Hard, Fit };
  static void Press(GarageBikePartUpgradePanel& panel, PanelButton button, const std::function<void()>& press);

  static void StartRoutine(engine::Component* owner, engine::Routine routine);
  static void OnRoutineCompleted();
  // Destroys the tutorial layer when a garage step drew it, and forgets the armed press.
  static void Hide();
  // The tutorial layer exists and a garage step drew it.
  static bool HoldsOverlay();
  // Forgets the run-time state (a new session).
  static void Reset();
  // "step NAME|none" and "say TERM|none".
  static std::string StatusLine();

  // The equip step's routine: the delivery watched for its deadline, then the fit.
  static engine::Routine EquipUpgradedEngineInternal(engine::Handle<GarageBikePartUpgradePanel> panel,
                                                     engine::Handle<BikeMenu> garage);
};
