/*
 * Builds a menu of nine buttons and two number fields for trying the duel screens one at a time.
 * Build creates the objects and stores the card, the fields and the duel page in the menu's
 * pointers, which OnClickAction reads later. Each button passes its own name to OnClickAction,
 * which compares it with the constants and opens the matching screen; names that open no screen
 * fall through to the matchmaking at the end. The friends popup is the one case that takes time,
 * so a routine fills it after it has opened.
 */
#include "app/dev/DevDuels.h"

#include <algorithm>

#include "app/dev/DevMenuScreens.h"
#include "core/Log.h"
#include "foundation/time/TimeUtil.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "menus/duels/DuelPopups.h"
#include "menus/duels/FriendsPopup.h"
#include "menus/duels/PlayVersusFriendPopup.h"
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
      root->transform(), {.name = "Card", .position = {0, -40}, .size = {1000, 680}}, DevMenuScreens::kPanelColor);
  // The order here is the order on the card, row by row, and the loop's bound of 9 must match the
  // number of names.
  const char* names[] = {DevDuels::kMatchmake,   DevDuels::kResume,  DevDuels::kDuelTab,
                         DevDuels::kLeaderboard, DevDuels::kRewards, DevDuels::kSeason,
                         DevDuels::kInfo,        DevDuels::kFriend,  DevDuels::kFriends};
  // Three columns 320 apart and rows 130 apart: i = 5 ("Season") has column 2 and row 1, so it
  // sits at x = -320 + 640 = 320 and y = 230 - 130 = 100.
  for (int i = 0; i < 9; ++i) {
    // A string of its own, captured by value, since the click comes long after the loop and the
    // local array are gone.
    const std::string action = names[i];
    DevMenuScreens::AddButton(
        card->transform(),
        {.name = action,
         .position = {-320.0f + 320.0f * static_cast<float>(i % 3), 230.0f - 130.0f * static_cast<float>(i / 3)},
         .size = {280, 100}},
        [menu, action] { menu->OnClickAction(action); });
  }
  menu->suggestedCount = DevMenuScreens::AddField(
      card->transform(), {.name = "SuggestedCount", .position = {-160, -250}, .size = {280, 80}},
      DevMenuScreens::kButtonColor);
  menu->friendCount =
      DevMenuScreens::AddField(card->transform(), {.name = "FriendCount", .position = {160, -250}, .size = {280, 80}},
                               DevMenuScreens::kButtonColor);
  menu->card = card;
  menu->tab = VersusTab::Build(root->transform());
  return root;
}

// Waits frame by frame until the popup reports it has opened, then hands it the users. The
// parameters are taken by value so that they live in the routine across its waits, and the handle
// turns false if the popup is destroyed meanwhile, which ends the loop.
engine::Routine FillFriendsList(engine::Handle<FriendsPopup> popup, std::vector<UsersScroller::UserItem> users,
                                int suggested) {
  while (popup && !popup->hasOpened) co_await engine::NextFrame{};
  // Tested again because the loop also ends when the popup is gone.
  if (popup) popup->ShowFriendsList(std::move(users), suggested, false, false);
}

}  // namespace

void DevDuels::BeforeEnter() {
  Menu<DevDuels>::BeforeEnter();
  // Asks only when no server time is known yet; the empty failure handler lets the menu go on
  // without one.
  if (!ZarnothUtils::TimeUtil::hasServerTime())
    ZarnothUtils::GetServerTimeSpamProtected::SendRequest(engine::Handle<engine::Component>(this)).Fail([] {});
}

void DevDuels::OnClickAction(const std::string& action) {
  engine::Log::Debug("Developer duels menu: " + action);
  if (action == kDuelTab) {
    // The page the events menu's duel tab would show.
    if (card) card->SetActive(false);
    // The buttons went with the card, and no action here turns it back on.
    if (tab) tab->gameObject().SetActive(true);
    return;
  }
  if (action == kRewards) {
    // Without a page or its progress bar the floors are empty, and the popup still opens.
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
  if (action == kFriend) {
    if (auto* popup = Popup<PlayVersusFriendPopup>::Open())
      popup->Init(kFriendName, kFriendName, kFriendName, false, nullptr);
    return;
  }
  if (action == kFriends) {
    // Reads the leading digits of a field and stops at the first other character: "12a3" gives 12,
    // while an empty field, a missing one or "abc" gives 0.
    auto count = [](engine::InputField* field) {
      const std::string text = field && field->textComponent ? field->textComponent->text() : std::string();
      int n = 0;
      for (char c : text) {
        if (c < '0' || c > '9') break;
        // Capped at each digit and not after the loop, so that a long number cannot overflow the
        // int: "5000" goes 5, 50, 500, 1000.
        n = std::min(n * 10 + (c - '0'), 1000);
      }
      return n;
    };
    const int suggested = count(suggestedCount), friends = count(friendCount);
    auto* popup = Popup<FriendsPopup>::Open();
    // With both counts 0 the popup stays open but unfilled.
    if (!popup || (suggested == 0 && friends == 0)) return;
    // Filled once its opening has shown the placeholders.
    std::vector<UsersScroller::UserItem> users;
    // Suggested users come first, then friends, each group numbered from 1: with 2 suggested and 1
    // friend, i = 2 gives "suggested2" and i = 3 gives "friend1".
    for (int i = 1; i <= suggested + friends; ++i) {
      UsersScroller::UserItem user;
      const bool isFriend = i > suggested;
      user.userId = (isFriend ? "friend" : "suggested") + std::to_string(isFriend ? i - suggested : i);
      user.username = user.userId;
      user.isFriend = isFriend;
      users.push_back(std::move(user));
    }
    StartRoutine(FillFriendsList(engine::Handle<FriendsPopup>(popup), std::move(users), suggested));
    return;
  }
  if (action == kLeaderboard) {
    if (tab) tab->OnClickLeaderboard();
    return;
  }
  // Reached by the names not handled above. A matchmaker that is already there blocks a second
  // one, and both remaining buttons make the same call.
  if (VersusMatchmaker::current()) return;
  if (action == kMatchmake || action == kResume) VersusMatchmaker::Matchmake();
}

void DevDuels::Register() { UIResources::RegisterMenu<DevDuels>(&Build); }
