#include "menus/onboarding/CareerMenuOnboarding.h"

#include <string>

#include "core/Component.h"
#include "core/GameObject.h"
#include "menus/MenuObjects.h"
#include "ui/framework/StandinPopupCalls.h"

namespace {
std::string NameOf(const engine::Transform* t) { return t ? t->gameObject().name : "none"; }
}  // namespace

bool& CareerMenuOnboarding::wantNitroGift() { return Menus().wantNitroGift; }

void CareerMenuOnboarding::ShowNitroGift(engine::Transform* nitroLabel, engine::Component& owner) {
  StandinPopupCalls::Add("CareerMenuOnboarding.ShowNitroGift " + NameOf(nitroLabel) + " " + owner.gameObject().name);
}
