#include "menus/onboarding/GarageOnboarding.h"

#include <string>

#include "core/Component.h"
#include "core/GameObject.h"
#include "menus/MenuObjects.h"
#include "ui/framework/StandinPopupCalls.h"

namespace {
std::string NameOf(const engine::Transform* t) { return t ? t->gameObject().name : "none"; }
}  // namespace

bool& GarageOnboarding::wantGoToSledGarage() { return Menus().wantGoToSledGarage; }
bool& GarageOnboarding::wantUpgradeReminder() { return Menus().wantUpgradeReminder; }
bool& GarageOnboarding::wantSled2() { return Menus().wantSled2; }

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
