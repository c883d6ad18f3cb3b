#pragma once
// Stand-in until the garage tutorials come.
// The garage tutorial's hints on the menus: none wants to show; a hint asked for (tests set the
// wishes) is recorded in StandinPopupCalls with what it points at.
namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine
class BikePart;

struct GarageOnboarding {
  static bool& wantGoToSledGarage();
  static bool& wantUpgradeReminder();
  static bool& wantSled2();
  static bool WantsToShowGoToSledGarage() { return wantGoToSledGarage(); }
  static bool WantToShowUpgradeReminder() { return wantUpgradeReminder(); }
  static bool WantToShowSled2Onboarding() { return wantSled2(); }
  static void ShowGoToSledGarage(engine::Transform* sledGarageButton, engine::Component& owner,
                                 engine::GameObject* powerBadge);
  static void ShowUpgradeReminder(engine::Transform* sledGarageButton, engine::Component& owner);
  static void ShowSled2Onboarding(engine::Transform* sledGarageButton);

  // The upgrade panel's steps: the soft purchase of the engine, fitting it once delivered, the
  // hard purchase of the track. `panel` is the upgrade panel, `garage` the sled garage menu.
  static bool& wantGetSilverAndUpgrade();
  static bool& wantEquipEngine();
  static bool& wantGetGoldAndUpgrade();
  static bool WantToShowGetSilverAndUpgrade(const BikePart& part, engine::Component& garage);
  static void GetSilverAndClickUpgrade(engine::Component& panel, engine::Component& garage);
  static bool WantToShowEquipEngine(engine::Component& panel, const BikePart& part, engine::Component& garage);
  // A routine run on the panel.
  static void EquipUpgradedEngine(engine::Component& panel, engine::Component& garage);
  static bool WantToShowGetGoldAndUpgrade(const BikePart& part, engine::Component& garage);
  static void GetGoldAndClickUpgrade(engine::Component& panel);
};
