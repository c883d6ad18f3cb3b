#include "app/dev/DevDuels.h"

#include "app/dev/DevMenuScreens.h"
#include "core/Log.h"
#include "foundation/time/TimeUtil.h"
#include "menus/duels/DuelPopups.h"
#include "menus/duels/VersusMatchmaker.h"
#include "menus/duels/VersusTab.h"
#include "ui/framework/UIResources.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

engine::Handle<engine::GameObject> Build() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevDuels>(root, "DevDuels");
  engine::GameObject* card = DevMenuScreens::AddPanel(
      root->transform(), {.name = "Card", .position = {0, -40}, .size = {800, 500}}, DevMenuScreens::kPanelColor);
  const char* names[] = {DevDuels::kMatchmake, DevDuels::kResume, DevDuels::kDuelTab, DevDuels::kLeaderboard,
                         DevDuels::kRewards,   DevDuels::kSeason, DevDuels::kInfo};
  for (int i = 0; i < 7; ++i) {
    const std::string action = names[i];
    DevMenuScreens::AddButton(
        card->transform(),
        {.name = action,
         .position = {-320.0f + 320.0f * static_cast<float>(i % 3), 150.0f - 150.0f * static_cast<float>(i / 3)},
         .size = {280, 100}},
        [menu, action] { menu->OnClickAction(action); });
  }
  menu->card = card;
  menu->tab = VersusTab::Build(root->transform());
  return root;
}

}  // namespace

void DevDuels::BeforeEnter() {
  Menu<DevDuels>::BeforeEnter();
  if (!ZarnothUtils::TimeUtil::hasServerTime())
    ZarnothUtils::GetServerTimeSpamProtected::SendRequest(engine::Handle<engine::Component>(this)).Fail([] {});
}

void DevDuels::OnClickAction(const std::string& action) {
  engine::Log::Debug("Developer duels menu: " + action);
  if (action == kDuelTab) {
    // The page the events menu's duel tab would show.
    if (card) card->SetActive(false);
    if (tab) tab->gameObject().SetActive(true);
    return;
  }
  if (action == kRewards) {
    const std::vector<int32_t> floors =
        tab && tab->progressBar ? tab->progressBar->tierTrophiesFloor : std::vector<int32_t>{};
    if (auto* popup = Popup<ShowDuelRewardsPopup>::Open())
      popup->Init({}, PlayerData().versus.data.trophies, floors, PlayerData().versus.data.season);
    return;
  }
  if (action == kSeason) {
    DuelSeasonPopup::Show();
    return;
  }
  if (action == kInfo) {
    Popup<DuelInfoPopup>::Open();
    return;
  }
  if (action == kLeaderboard) {
    if (tab) tab->OnClickLeaderboard();
    return;
  }
  if (VersusMatchmaker::current()) return;
  if (action == kMatchmake || action == kResume) VersusMatchmaker::Matchmake();
}

void DevDuels::Register() { UIResources::RegisterMenu<DevDuels>(&Build); }
