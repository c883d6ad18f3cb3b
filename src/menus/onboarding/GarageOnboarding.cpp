#include "menus/onboarding/GarageOnboarding.h"

#include <string>

#include "core/Component.h"
#include "core/GameObject.h"
#include "garage/BikePart.h"
#include "menus/MenuObjects.h"
#include "ui/framework/StandinPopupCalls.h"

namespace {
std::string NameOf(const engine::Transform* t) { return t ? t->gameObject().name : "none"; }
}  // namespace

bool& GarageOnboarding::wantGoToSledGarage() { return Menus().wantGoToSledGarage; }
bool& GarageOnboarding::wantUpgradeReminder() { return Menus().wantUpgradeReminder; }
bool& GarageOnboarding::wantSled2() { return Menus().wantSled2; }
bool& GarageOnboarding::wantGetSilverAndUpgrade() { return Menus().wantGetSilverAndUpgrade; }
bool& GarageOnboarding::wantEquipEngine() { return Menus().wantEquipEngine; }
bool& GarageOnboarding::wantGetGoldAndUpgrade() { return Menus().wantGetGoldAndUpgrade; }

void GarageOnboarding::ShowGoToSledGarage(engine::Transform* sledGarageButton, engine::Component& owner,
                                          engine::GameObject* powerBadge) {
  StandinPopupCalls::Add("GarageOnboarding.ShowGoToSledGarage " + NameOf(sledGarageButton) + " " +
                         owner.gameObject().name + " " + NameOf(powerBadge ? &powerBadge->transform() : nullptr));
}
void GarageOnboarding::ShowUpgradeReminder(engine::Transform* sledGarageButton, engine::Component& owner) {
  StandinPopupCalls::Add("GarageOnboarding.ShowUpgradeReminder " + NameOf(sledGarageButton) + " " +
                         owner.gameObject().name);
}
void GarageOnboarding::ShowSled2Onboarding(engine::Transform* sledGarageButton) {
  StandinPopupCalls::Add("GarageOnboarding.ShowSled2Onboarding " + NameOf(sledGarageButton));
}

bool GarageOnboarding::WantToShowGetSilverAndUpgrade(const BikePart&, engine::Component&) {
  return wantGetSilverAndUpgrade();
}
void GarageOnboarding::GetSilverAndClickUpgrade(engine::Component& panel, engine::Component& garage) {
  StandinPopupCalls::Add("GarageOnboarding.GetSilverAndClickUpgrade " + panel.gameObject().name + " " +
                         garage.gameObject().name);
}
bool GarageOnboarding::WantToShowEquipEngine(engine::Component&, const BikePart&, engine::Component&) {
  return wantEquipEngine();
}
void GarageOnboarding::EquipUpgradedEngine(engine::Component& panel, engine::Component& garage) {
  StandinPopupCalls::Add("GarageOnboarding.EquipUpgradedEngine " + panel.gameObject().name + " " +
                         garage.gameObject().name);
}
bool GarageOnboarding::WantToShowGetGoldAndUpgrade(const BikePart&, engine::Component&) {
  return wantGetGoldAndUpgrade();
}
void GarageOnboarding::GetGoldAndClickUpgrade(engine::Component& panel) {
  StandinPopupCalls::Add("GarageOnboarding.GetGoldAndClickUpgrade " + panel.gameObject().name);
}
