#pragma once
// The duel leaderboards: the players of one tier by trophies in the current season, in a
// recycling list filled from "keltrin/versus/getversusleaderboard" (the player's own row added
// and the rows numbered on, VersusLeaderboardRules.h). `VersusLeaderboard` is the duel page's
// panel on the player's own tier; `VersusLeaderboardMenu` has a tab per tier made from the floors
// of "keltrin/versus/gettrophies", the highest tier first. Main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "menus/duels/VersusLeaderboardRules.h"
#include "ui/framework/Menu.h"

class CancelableRequest;
class ProfilePicture;
class TeamUserNameAndLogoLabel;
namespace engine {
class GameObject;
class Image;
class RecyclingList;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

// One row: rank (empty at 0), the user's picture, the name beside the team's name and logo,
// trophies; the player's row stands out.
class VersusLeaderboardScore : public engine::Component {
 public:
  engine::Text* position = nullptr;
  engine::Text* trophies = nullptr;
  ProfilePicture* avatar = nullptr;
  TeamUserNameAndLogoLabel* userTeamName = nullptr;
  engine::GameObject* backgroundLight = nullptr;
  engine::GameObject* backgroundDark = nullptr;
  engine::GameObject* backgroundPlayer = nullptr;
  VersusLeaderboardRules::Score score;
  bool isMe = false;

  // A row `width` wide: as wide as the list it is in.
  static VersusLeaderboardScore* Build(engine::RectTransform& parent, float width);
  void Init(int32_t index, const VersusLeaderboardRules::Score& rowScore);
  // The row's profile with its team.
  void OnClickInfo();
};

class VersusLeaderboardScroller : public engine::Component {
 public:
  static constexpr float rowHeight = 80;
  static constexpr float topPadding = 0;

  engine::ScrollRect* scrollRect = nullptr;
  engine::RecyclingList* scroller = nullptr;
  engine::GameObject* loadingSpinner = nullptr;
  engine::GameObject* nothingFound = nullptr;
  int32_t chosenTier = 0;
  // The trophies to list around; -1 for the tier's top.
  int32_t chosenTrophies = -1;
  std::vector<VersusLeaderboardRules::Score> scores;
  int scrollToRow = -1;
  engine::Handle<CancelableRequest> cancelGetVersusLeaderboard;

  static VersusLeaderboardScroller* Build(engine::RectTransform& parent, engine::Vector2 position,
                                          engine::Vector2 size);
  // Asks again for `chosenTier` and `chosenTrophies`; an earlier request still out is dropped.
  void Refresh();
  // The answer's rows as Refresh shows them (also the tests' way in).
  void Show(std::vector<VersusLeaderboardRules::Score> answer);
  void ShowFailure(const std::any& failure);
  int GetNumberOfCells() const { return static_cast<int>(scores.size()); }
  // The player's rank on the list; 0 without the player's row.
  int64_t myRank() const;

 private:
  void BindCell(engine::RectTransform& item, int index);
};

// Shows `tier` around the player (the player's own tier only) or from its top.
struct VersusLeaderboardChoice {
  bool ownTier = false;
  bool showTopPlayersButton = false;
  bool showYourPositionButton = false;
  int32_t chosenTrophies = -1;
};
VersusLeaderboardChoice ChooseVersusLeaderboard(int32_t tier, bool aroundTrophies);

class VersusLeaderboard : public engine::Component {
 public:
  engine::GameObject* showTopPlayersButton = nullptr;
  engine::GameObject* showYourPositionButton = nullptr;
  VersusLeaderboardScroller* scroller = nullptr;
  bool showLeaderboardAroundTrophies = true;

  static VersusLeaderboard* Build(engine::RectTransform& parent);
  // Both buttons hidden.
  void Init();
  void UpdateLeaderboard(int32_t tier);
  void OnClickFindMe();
  void OnClickShowTopOfLeaderboard();
};

class VersusLeaderboardRankTab : public engine::Component {
 public:
  engine::Text* rankNameLabel = nullptr;
  engine::Text* trophyRangeLabel = nullptr;
  engine::Image* rankImage = nullptr;
  engine::GameObject* activated = nullptr;
  int32_t tier = 0;
  std::function<void(int32_t)> onClick;

  static VersusLeaderboardRankTab* Build(engine::RectTransform& parent);
  // `badge`: the rank's badge of the icon atlas; none shown without one.
  void Init(int32_t tabTier, const std::string& localizationKey, int32_t minTrophy, int32_t maxTrophy,
            const std::string& badge, std::function<void(int32_t)> click);
  void OnClickRankTab();
  void SetHighlighted(bool isActivated);
  std::string rangeText() const;
};

class VersusLeaderboardMenu : public Menu<VersusLeaderboardMenu> {
 public:
  static constexpr const char* titleTerm = "Menus/VersusLeaderboard/Title";

  VersusLeaderboardScroller* scroller = nullptr;
  engine::RectTransform* rankTabLayout = nullptr;
  engine::GameObject* showTopPlayersButton = nullptr;
  engine::GameObject* showYourPositionButton = nullptr;
  bool showLeaderboardAroundTrophies = true;
  std::vector<VersusLeaderboardRankTab*> allTabs;
  int32_t shownTier = 0;

  static void RegisterTemplate();
  std::string localizedTitle() const override;
  // Asks for the floors, makes the tabs and shows the player's tier.
  void Init();
  void UpdateLeaderboard(int32_t tier);
  void OnClickFindMe();
  void OnClickShowTopOfLeaderboard();

  // "T print duelboard": "duelboard tier T rows N me P top on|off", a "row RANK NAME TROPHIES"
  // line a row, then "tabs RANGE ..." in the tabs' order (the menu's list, else the duel page's
  // panel; "duelboard none" without either).
  static std::vector<std::string> StatusLines();

 protected:
  void Update() override;

 private:
  void DownloadTrophies();
  int raiseTabsIn_ = -1;
  bool downloadPending_ = false;
};
