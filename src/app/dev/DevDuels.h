#pragma once
// The developer menu of the duels (`--dev-menu DevDuels`): "Matchmake" starts a duel's
// matchmaking as the duel goal does; "Resume" the same with the saved duel in place (the
// matchmaker resumes whenever the duel section holds a current challenge); "DuelTab" shows the
// duel page (`VersusTab`) in place of the buttons; "Leaderboard" opens the duel leaderboard menu
// as the page's leaderboard button does; "Rewards" the rewards popup on the duel section's trophies
// (the page's button, which waits for the floors); "Season" and "Info" the season announcement
// and the information popup, which no screen opens; "Friend" the friend duel popup for the user
// "bea" (no team); "Friends" the friends popup filled with the counts typed in "SuggestedCount"
// and "FriendCount" (none: its placeholders).
#include <string>

#include "ui/framework/Menu.h"

class VersusTab;
namespace engine {
class GameObject;
class InputField;
}  // namespace engine

class DevDuels : public Menu<DevDuels> {
 public:
  static constexpr const char* kMatchmake = "Matchmake";
  static constexpr const char* kResume = "Resume";
  static constexpr const char* kDuelTab = "DuelTab";
  static constexpr const char* kLeaderboard = "Leaderboard";
  static constexpr const char* kRewards = "Rewards";
  static constexpr const char* kSeason = "Season";
  static constexpr const char* kInfo = "Info";
  static constexpr const char* kFriend = "Friend";
  static constexpr const char* kFriends = "Friends";
  static constexpr const char* kFriendName = "bea";
  engine::GameObject* card = nullptr;
  VersusTab* tab = nullptr;
  engine::InputField* suggestedCount = nullptr;
  engine::InputField* friendCount = nullptr;

  std::string localizedTitle() const override { return "Duels"; }
  // The developer start asks for no server time; human matchmaking waits for one.
  void BeforeEnter() override;
  void OnClickAction(const std::string& action);

  // Registers "Menu/Menus/DevDuels".
  static void Register();
};
