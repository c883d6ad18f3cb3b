#pragma once
// Stand-in until the garage tutorials come.
// The garage tutorial's hints on the menus: none wants to show; a hint asked for (tests set the
// wishes) is recorded in StandinPopupCalls with what it points at.
namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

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
};
