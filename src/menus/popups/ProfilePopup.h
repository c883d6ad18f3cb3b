#pragma once
// A player's profile in the profile view: the player's own from the save sections, another
// user's downloaded by id (the public sections, retried up to ten times), or a bot's made on the
// device from the player's own data with changes drawn from the bot number, so one bot id always
// shows the same plausible player. The player's own sections are never changed.
#include <cstdint>
#include <memory>
#include <string>

#include "ui/framework/Popup.h"
#include "userdata/sections/Achievements.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/Stats.h"

namespace ZarnNet::API {
struct LeaderboardUser;
}
namespace ZarnNet::API::Keltrin {
struct Team;
}
class AchievementsScroller;
class ProfileWidget;
namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class UserNation;
class UserRegion;

class ProfilePopup : public Popup<ProfilePopup> {
 public:
  using Team = ZarnNet::API::Keltrin::Team;

  // The loading texts of a failed download round.
  static constexpr const char* kRetryText = "Failed, trying again: {0}";
  static constexpr const char* kClosingText = "Failed, closing...";
  // Attempts past this many close the popup (so 11 at most).
  static constexpr int32_t kMaxRetryCounter = 10;

  ProfileWidget* profileWidget = nullptr;
  // The achievements tab: its panel, the list made when it first opens, the tab button's mark.
  engine::RectTransform* achievementsPanel = nullptr;
  AchievementsScroller* achievementsScroller = nullptr;
  engine::GameObject* achievementsMark = nullptr;
  engine::Text* title = nullptr;
  engine::Button* profileTab = nullptr;
  engine::Button* achievementsTab = nullptr;
  // The sled page's tab; the page itself is the widget's bikeTab.
  engine::Button* sledTab = nullptr;
  // The shown page: kSummaryPage, kSledPage or kAchievementsPage; pages slide out and in on a
  // change.
  static constexpr int kSummaryPage = 0, kSledPage = 1, kAchievementsPage = 2;
  static constexpr float kPageSlideSeconds = 0.3f;
  int currentPage = kSummaryPage;
  void OnClickAchievementsTab();
  void OnClickProfileTab();
  // The sled page; the header stays. Its tab is the only way back from it on another user's
  // profile, so the summary tab turns interactable.
  void OnClickBikeTab();
  std::shared_ptr<UserNation> botNation;
  std::shared_ptr<UserRegion> botRegion;

  // The player's own profile (the mini profile calls it after opening the popup).
  void InitPlayer();
  // A leaderboard row: its nation and region kept for a bot, its team, then InitOtherUserWithID.
  void InitOtherUser(const ZarnNet::API::LeaderboardUser& user);
  // A user by id: a bot id goes to InitBot; anyone else's public sections are downloaded (and
  // the team, when none is given and teams are on).
  void InitOtherUserWithID(const std::string& userId, const std::string& name, int32_t counter,
                           std::shared_ptr<Team> team);
  // The made-up profile of a bot id.
  void InitBot(const std::string& userId, const std::string& name);

  // A bot's made-up sections from the player's own, as InitBot shows them (for tests and tools).
  struct BotProfile {
    ZarnNet::Glimra::UserData::Profile profile;
    ZarnNet::Glimra::UserData::Stats stats;
    ZarnNet::Glimra::UserData::Career career;
    ZarnNet::Glimra::UserData::Equipment equipment;
    ZarnNet::Glimra::UserData::PlayerProgression progression;
    ZarnNet::Glimra::UserData::Achievements achievements;
  };
  static BotProfile MakeBotProfile(int32_t botNumber, const std::shared_ptr<UserNation>& nation,
                                   const std::shared_ptr<UserRegion>& region);

  void OnClickBackButton() override { Close(); }
  // Tells the top bar the profile is open.
  void OnEnter() override;

  // Registers "Menu/Popups/ProfilePopup".
  static void RegisterTemplate();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Nothing when the page is shown already.
  void ChangeTab(engine::RectTransform* page, int index);
  engine::RectTransform* PageOf(int index) const;
};
