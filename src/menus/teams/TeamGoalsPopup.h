#pragma once
// The team's weekly goals, opened from the team menu's goals button: this week's or last week's
// goals, each with the team's progress and the player's share, the best effort of a member, the
// way to where the goal is worked on (asking first for the goal's sled tier or engine), and the
// claim of a completed goal's reward (paid on the device, its text flying up).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Text.h"
#include "net/CancelableRequest.h"
#include "ui/framework/Popup.h"
#include "userdata/sections/Teams.h"

class TeamMenu;
class TeamMenuTabButton;
class TeamGoalsPopup;
class NormalizedButton;
namespace engine {
class Image;
class RecyclingList;
}  // namespace engine

// The goal icons by goal id; every id holding "win_races" is looked up as "win_races".
struct TeamGoalsIconList {
  std::vector<std::pair<std::string, std::string>> icons;
  std::optional<std::string> GetGoalIcon(const std::string& goalId) const;
  static const TeamGoalsIconList& Default();
};

// A reward text flying up on real time: 0.1 s still, then 0.45 s up and fading out.
class TeamGoalRewardFlight : public engine::Component {
 public:
  static constexpr float waitSeconds = 0.1f;
  static constexpr float flightSeconds = 0.45f;
  engine::Vector3 from, to;
  engine::Text* text = nullptr;
  std::function<void()> onDone;
  float elapsed = 0;

 protected:
  void Update() override;
};

class TeamGoalEntry : public engine::Component {
 public:
  using Goal = ZarnNet::Glimra::UserData::TeamGoal;
  static constexpr float barMargin = 10;

  engine::Text* goalDescriptionText = nullptr;
  engine::Text* rewardText = nullptr;
  engine::Text* bestEffortPlayerNameText = nullptr;
  engine::Text* bestEffortText = nullptr;
  engine::Text* progressText = nullptr;
  engine::RectTransform* goalBar = nullptr;
  engine::RectTransform* goalBarInnerFillGreen = nullptr;
  engine::RectTransform* goalBarInnerFillYellow = nullptr;
  engine::GameObject* goToTeamButton = nullptr;
  engine::Text* goToTeamText = nullptr;
  NormalizedButton* claimRewardButton = nullptr;
  engine::Text* rewardButtonText = nullptr;
  engine::GameObject* completedFrame = nullptr;
  TeamGoalsPopup* popup = nullptr;
  std::shared_ptr<Goal> goal;

  void Init(TeamGoalsPopup* owner, std::shared_ptr<Goal> shown);
  void UpdateGoalBar(std::int64_t progress, std::int64_t target, std::int64_t ownProgress);
  void OnClickedGoToTeamButton();
  void OnClickedClaimReward();
  // The proceed answers of the tier and switch-engine popups.
  void ProceedWithTier(int tier);
  void ProceedWithEngine(bool fourStroke);
  // "goal ID bars G Y claim hidden|Proceed|Disabled".
  std::string StatusLine() const;
  static engine::RectTransform* Make(engine::RectTransform& content, float height);
};

class TeamGoalsPopup : public Popup<TeamGoalsPopup> {
 public:
  using Goal = ZarnNet::Glimra::UserData::TeamGoal;
  using GoalList = ZarnNet::Glimra::UserData::TeamGoalList;
  enum class WeekId { This_week = 0, Last_week = 1, Next_week = 2 };
  enum class Destination { Team, Career, Store, Duel, Jam, TeamJam, Championship };

  // What a goal asks for, the sentence the row shows, the target and where the go-to button leads.
  static std::string DescriptionOf(const Goal& goal);
  static std::int64_t TargetOf(const Goal& goal) { return goal.requirement0; }
  static Destination DestinationOf(const Goal& goal);
  static const char* GoToTerm(Destination d);
  // Green and yellow widths in a bar frame this wide (the frame keeps 10 of it as margin).
  static std::pair<float, float> BarWidths(float frameWidth, std::int64_t progress, std::int64_t target,
                                           std::int64_t ownProgress);
  // The header: "?" for every negative value; last week the completed part alone; none next week.
  static std::string HeaderText(int days, int hours, int minutes, int completedGoals, WeekId week);
  static std::string RewardText(const Goal& goal);
  static GoalList SortListToGetUnclaimedRewardsFirst(const GoalList* list);
  // The go-to button's first step: straight to the destination, the sled tier popup (the goal's
  // tier differs from the equipped one) or the switch-engine popup. A modifier whose tier does not
  // parse goes at once; an engine sound type other than 0 (two-stroke) or 1 (four-stroke) matches
  // every requirement.
  struct GoToStep {
    enum class Kind { Go, Tier, Engine };
    Kind kind = Kind::Go;
    int tier = 0;
    bool fourStroke = false;
    bool operator==(const GoToStep&) const = default;
  };
  static GoToStep FirstGoToStep(const std::string& modifier, const std::string& engineRequirement, int equippedTier,
                                int equippedEngineSoundType);
  // Whether a sled of that engine sound type lacks the engine the goal names.
  static bool NeedsOtherEngine(const std::string& engineRequirement, int engineSoundType);

  engine::GameObject* loading = nullptr;
  engine::RecyclingList* goalsEntriesList = nullptr;
  engine::Text* timeleftText = nullptr;
  TeamMenuTabButton* thisWeekTabButton = nullptr;
  TeamMenuTabButton* lastWeekTabButton = nullptr;
  TeamMenuTabButton* nextWeekTabButton = nullptr;
  engine::RectTransform* rewardEffectHolder = nullptr;
  engine::Handle<CancelableRequest> cancelTeamRequest;
  engine::Handle<TeamGoalRewardFlight> rewardEffect;
  bool isWaitingResponse = false;
  bool isClosing = false;
  TeamMenu* teamMenu = nullptr;
  std::string teamId;
  WeekId currentWeekType = WeekId::This_week;
  GoalList shown;
  float rowHeight = 150;

  void Init(const std::string& team, TeamMenu* menu);
  void OnClickedThisWeek();
  void OnClickedLastWeek();
  void OnClickedNextWeek();
  void ShowTab(WeekId week);
  void DownloadGoalsList(WeekId week);
  void RefreshTimeLeftText(int days, int hours, int minutes, int completedGoals, WeekId week);
  void ShowLoading(bool on);
  bool OnTryToClaimTeamGoalReward(TeamGoalEntry& entry, const std::shared_ptr<Goal>& goal, engine::Vector3 startPos,
                                  engine::Text* rewardText);
  void ShowGainRewardEffect(engine::Vector3 startPos, std::function<void()> onDone, engine::Text* rewardText);
  void ProceedWithGoingToDestination(Destination d);
  void ClosePopupAndGoToTeamJamSection();
  void ClosePopupAndGoToChatSection();
  void ClosePopupAndGoToStore();
  void ClosePopupAndGoToCareer();
  void ClosePopupAndGoToDuels();
  void OnClickBackButton() override;

  // "goals week this|last|next", then a line a row.
  std::vector<std::string> StatusLines() const;
  static TeamGoalsPopup* current();
  static void RegisterTemplate();

 private:
  void Fill(GoalList goals);
  void SelectTab(WeekId week);
  void CloseTowardsMainMenu(bool gameModes);
};
