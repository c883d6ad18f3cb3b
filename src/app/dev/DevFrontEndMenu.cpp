/*
 * Offers a card of eight buttons, each opening one popup with the constants of the class as its
 * data. Build makes the buttons, and each sends its name to OnClickAction, a chain of comparisons
 * in which an unknown name does nothing beyond the log line. Popups opened through Popup's Open
 * are set up only if it returns one. The daily reward also changes the player's wallet, and it
 * does so when the popup closes, not when it opens.
 */
#include "app/dev/DevFrontEndMenu.h"

#include <fmt/format.h>

#include "app/dev/DevMenuScreens.h"
#include "core/Log.h"
#include "menus/popups/OutsidePopups.h"
#include "menus/popups/ProfilePopup.h"
#include "menus/popups/ProgressionPopups.h"
#include "menus/popups/RaceMessagePopup.h"
#include "menus/popups/RewardPopups.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/UserRecords.h"
#include "ui/framework/Popup.h"
#include "ui/framework/UIResources.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/PlayerProgression.h"

namespace {

engine::Handle<engine::GameObject> Build() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevFrontEndMenu>(root, "DevFrontEndMenu");
  engine::GameObject* card = DevMenuScreens::AddPanel(
      root->transform(), {.name = "Card", .position = {0, -40}, .size = {1000, 640}}, DevMenuScreens::kPanelColor);
  // Fully transparent: the panel only gives the label a place at the card's top edge.
  engine::GameObject* title = DevMenuScreens::AddPanel(
      card->transform(), {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -60}, .size = {900, 100}},
      {0, 0, 0, 0});
  DevMenuScreens::AddLabel(title->transform(), "Front-end popups", 52);
  const char* names[] = {DevFrontEndMenu::kProfile, DevFrontEndMenu::kBot,         DevFrontEndMenu::kLevelUp,
                         DevFrontEndMenu::kRank,    DevFrontEndMenu::kDailyReward, DevFrontEndMenu::kRaceMessage,
                         DevFrontEndMenu::kPoll,    DevFrontEndMenu::kVideo};
  // Two columns and four rows 120 apart: i = 5 ("RaceMessage") is in the right column at x = 230,
  // with y = 160 - 240 = -80, lowered by 60 to -140. The bound must match the number of names.
  for (int i = 0; i < 8; ++i) {
    const float x = (i % 2 == 0) ? -230.0f : 230.0f;
    const float y = 160.0f - 120.0f * static_cast<float>(i / 2);
    const std::string action = names[i];
    DevMenuScreens::AddButton(card->transform(), {.name = action, .position = {x, y - 60}, .size = {420, 100}},
                              [menu, action] { menu->OnClickAction(action); });
  }
  return root;
}

// The user id of the present credential, or an empty string while there is none.
std::string SignedInUserId() {
  const auto& credential = ZarnNet::Net().credential;
  return credential ? credential->userId : std::string();
}

}  // namespace

void DevFrontEndMenu::OnClickAction(const std::string& action) {
  engine::Log::Debug("Developer front-end menu: " + action);
  if (action == kProfile) {
    if (ProfilePopup* popup = Popup<ProfilePopup>::Open()) popup->InitPlayer();
  } else if (action == kBot) {
    // The bot is made from its fixed id, and the popup gets the id and name from that object, so
    // the two belong together.
    ZarnNet::API::User bot = ZarnNet::API::CreateBot(kBotId);
    if (ProfilePopup* popup = Popup<ProfilePopup>::Open()) popup->InitBot(bot.userId, bot.username);
  } else if (action == kLevelUp) {
    LevelUpPopup::Show(kLevelUpFrom, kLevelUpTo);
  } else if (action == kRank) {
    if (RankProgressionPopup* popup = Popup<RankProgressionPopup>::Open()) {
      // Set before Init, so that the limit is already in place when the popup is set up.
      popup->maxLevel = kRankMaxLevel;
      // Half of the level's experience is given as still missing, to agree with the progress of
      // 0.5. The division is whole-numbered, so 301 would give 150.
      const int64_t left = ZarnNet::Glimra::UserData::PlayerProgression::GetLevelInfo(kRankLevel).xpForNextLevel / 2;
      popup->Init(0, kRankLevel, left, kRankProgress);
    }
  } else if (action == kDailyReward) {
    if (DailyRewardPopup* popup = Popup<DailyRewardPopup>::Open()) {
      // The no-break space keeps the icon and the amount on one line.
      popup->Init(fmt::format("<sprite name=nitro>\u00a0{}", kDailyNitro), SignedInUserId(), kDailyGold, kDailyNitro);
      // The reward is paid on closing, so a popup that never opened pays nothing. The amounts are
      // the same constants the popup was given.
      popup->onClosed = [] {
        Wallet& wallet = PlayerData().wallet();
        wallet.EarnHard(kDailyGold, std::string("daily reward"));
        wallet.EarnNitro(kDailyNitro, std::string("daily reward"));
        // Saved once, after both currencies have been added.
        wallet.Save();
      };
    }
  } else if (action == kRaceMessage) {
    const std::string id = kRaceMessageId;
    // The callback marks the message as seen under its id; it holds its own copy of the id, as the
    // local one ends with this branch.
    RaceMessagePopup::Show("First Tracks: mind the jumps and enjoy the ride.", "", kRaceMessageDelay,
                           [id] { RaceMessagePopup::SetHasSeen(id); });
  } else if (action == kPoll) {
    if (PollPopup* popup = Popup<PollPopup>::Open()) popup->Initialize();
  } else if (action == kVideo) {
    if (YouTubePopup* popup = Popup<YouTubePopup>::Open()) popup->Init(kVideoId, "Glimra");
  }
}

void DevFrontEndMenu::Register() { UIResources::RegisterMenu<DevFrontEndMenu>(&Build); }
