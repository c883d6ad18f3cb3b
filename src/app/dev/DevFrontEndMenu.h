#pragma once
// The developer menu of the front end's popups (`--dev-menu DevFrontEndMenu`): one button per
// popup, each opened as the game opens it with fixed arguments.
#include <string>

#include "ui/framework/Menu.h"

class DevFrontEndMenu : public Menu<DevFrontEndMenu> {
 public:
  static constexpr const char* kProfile = "Profile";
  static constexpr const char* kBot = "Bot";
  static constexpr const char* kLevelUp = "LevelUp";
  static constexpr const char* kRank = "Rank";
  static constexpr const char* kDailyReward = "DailyReward";
  static constexpr const char* kRaceMessage = "RaceMessage";
  static constexpr const char* kPoll = "Poll";
  static constexpr const char* kVideo = "Video";

  // The fixed arguments.
  static constexpr const char* kBotId = "bot:17";
  static constexpr int kLevelUpFrom = 9, kLevelUpTo = 11;
  static constexpr int kRankLevel = 12, kRankMaxLevel = 45;
  static constexpr float kRankProgress = 0.5f;
  static constexpr int kDailyGold = 0, kDailyNitro = 5;
  static constexpr const char* kRaceMessageId = "7-forest_first_tracks";
  static constexpr float kRaceMessageDelay = 3;
  static constexpr const char* kVideoId = "glimra-trailer";

  std::string localizedTitle() const override { return "Front-end popups"; }
  void OnClickAction(const std::string& action);

  // Registers "Menu/Menus/DevFrontEndMenu".
  static void Register();
};
