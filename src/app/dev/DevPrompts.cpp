#include "app/dev/DevPrompts.h"

#include "app/dev/DevMenuScreens.h"
#include "core/Log.h"
#include "menus/accounts/prompts/PleaseUpdatePopup.h"
#include "menus/accounts/prompts/RateUsPopup.h"
#include "ui/framework/UIResources.h"

namespace {

engine::Handle<engine::GameObject> Build() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevPrompts>(root, "DevPrompts");
  engine::GameObject* card = DevMenuScreens::AddPanel(
      root->transform(), {.name = "Card", .position = {0, -40}, .size = {1000, 500}}, DevMenuScreens::kPanelColor);
  const char* names[] = {DevPrompts::kRateUs, DevPrompts::kWinRace, DevPrompts::kUpdate};
  for (int i = 0; i < 3; ++i) {
    const std::string action = names[i];
    DevMenuScreens::AddButton(
        card->transform(),
        {.name = action, .position = {-300.0f + 300.0f * static_cast<float>(i), 0}, .size = {280, 100}},
        [menu, action] { menu->OnClickAction(action); });
  }
  return root;
}

}  // namespace

void DevPrompts::OnClickAction(const std::string& action) {
  engine::Log::Debug("Developer prompts menu: " + action);
  if (action == kRateUs)
    RateUsPopup::OpenIfNeeded("career_end_race_menu");
  else if (action == kWinRace)
    RateUsPopup::IncrementRacesWonThisSession();
  else if (action == kUpdate)
    PleaseUpdatePopup::ShowPopup().Fail([](const Tessolt::Value&) {});
}

void DevPrompts::Register() { UIResources::RegisterMenu<DevPrompts>(&Build); }
