/*
 * Shows a team's weekly goals in a popup, lets the player claim finished ones and sends the player
 * to where a goal can be worked on. Build lays out the popup, and its recycled list binds
 * TeamGoalEntry rows to `shown`, a sorted list holding the same goal objects as the stored data.
 * Init first uploads progress, then fills the list from stored goals or through DownloadGoalsList,
 * which stores this and last week's answers before showing them. A claim goes from the row to the
 * popup, which starts a TeamGoalRewardFlight and redraws the row when it ends. Each way out that
 * leads to a destination checks and sets isClosing, so a second click cannot close the popup
 * again.
 */
#include "menus/teams/TeamGoalsPopup.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/Assets.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/DateTime.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "menus/career/CareerMenu.h"
#include "menus/garage/BikesMenu.h"
#include "menus/mainmenu/GameModeMenu.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/teams/TeamMenu.h"
#include "menuscene/MenuBackground.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/endpoints/TeamEndpoints.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ButtonTemplates.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Equipment.h"

namespace {

namespace L = PopupLayout;
namespace K = ZarnNet::API::Keltrin;
namespace U = ZarnNet::Glimra::UserData;
using Status = NormalizedButton::Status;
using Goal = TeamGoalsPopup::Goal;
using WeekId = TeamGoalsPopup::WeekId;
using Destination = TeamGoalsPopup::Destination;
using ZarnothUtils::DateTime;

// Width given to the goal bar when a row is built, and also the fallback in UpdateGoalBar for a
// row that has no bar, so the two agree.
constexpr float kBarFrameWidth = 510;
// Indexed by the numeric value of WeekId in StatusLines, so the order must follow that enum.
constexpr const char* kWeekNames[] = {"this", "last", "next"};

std::string T(const char* term) { return LocalizationManager::GetTranslation(term); }

// Puts the count in place of the first marker; a text without one comes back unchanged. "Win {[0]}
// races" with 5 becomes "Win 5 races".
std::string WithCount(std::string text, std::int64_t count) {
  const std::string marker = "{[0]}";
  if (auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), std::to_string(count));
  return text;
}

// Makes a named box and puts the label inside it, so position and size belong to the box while the
// returned text can be changed by the rows.
engine::Text* Text(engine::RectTransform& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                   float fontSize = 24, engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
  return widgets::Label(*widgets::Box(parent, {.name = name, .position = at, .size = size}),
                        {.fontSize = fontSize, .alignment = align});
}

// The array is indexed by the numeric value of Status. A status added or moved in that enum needs
// the same change here, or the lookup gives a wrong name or reads past the end.
const char* StyleName(Status s) {
  static const char* kStyles[] = {"Proceed", "Positive", "Negative", "Secondary", "Tertiary", "Disabled"};
  return kStyles[static_cast<int>(s)];
}

// Waits for the main menu to be current and settled, then opens the career or the game modes.
class OpenFromMainMenu : public engine::Component {
 public:
  // Set right after the component is added; it chooses between the game modes (true) and the
  // career (false).
  bool gameModes = false;

 protected:
  void Update() override {
    // Tries again every frame until no transition runs and the main menu is the current menu. With
    // no current menu the cast gives null, so it simply keeps waiting.
    if (MenuTransition::isTransitioning() || !dynamic_cast<MainMenu*>(Menu<>::current())) return;
    if (gameModes)
      Menu<GameModeMenu>::Open();
    else
      Menu<CareerMenu>::Open();
    // The waiting object has done its one job; removing it keeps the menu from being opened again
    // on later frames.
    engine::Destroy(gameObject());
  }
};

engine::Handle<engine::GameObject> Build() {
  auto parts = L::Animated<TeamGoalsPopup>("TeamGoalsPopup", {1400, 920});
  TeamGoalsPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  engine::Handle<TeamGoalsPopup> self(popup);
  // Turns a popup method into a click handler. The handler holds a handle instead of a raw pointer
  // and does nothing once the popup is gone.
  const auto on = [self](void (TeamGoalsPopup::*action)()) {
    return [self, action] {
      if (auto* p = self.Get()) (p->*action)();
    };
  };
  L::Title(panel, -50, {900, 60}, {.fontSize = 40, .bold = true, .term = "Teams/Teams_teamMenu_goals"});
  // The three tabs differ just in name, x offset, text and handler. Which one looks selected is
  // decided later by SelectTab.
  const auto tab = [&](const char* name, float x, const char* term, void (TeamGoalsPopup::*action)()) {
    TeamMenuTabButton* b = TeamMenuTabButton::Make(
        panel, {.name = name, .anchor = {0.5f, 1}, .position = {x, -130}, .size = {280, 70}}, term);
    b->button->onClick.AddListener(on(action));
    return b;
  };
  popup->thisWeekTabButton = tab("ThisWeekTab", -300, "Teams/Teams_goals_thisWeek", &TeamGoalsPopup::OnClickedThisWeek);
  popup->lastWeekTabButton = tab("LastWeekTab", 0, "Teams/Teams_goals_lastWeek", &TeamGoalsPopup::OnClickedLastWeek);
  popup->nextWeekTabButton = tab("NextWeekTab", 300, "Teams/Teams_goals_nextWeek", &TeamGoalsPopup::OnClickedNextWeek);
  popup->timeleftText = Text(panel, "TimeLeftText", {0, 280}, {1100, 44}, 26, engine::TextAnchor::MiddleCenter);
  engine::RectTransform* listBox =
      widgets::Box(panel, {.name = "GoalsList", .position = {0, -90}, .size = {1300, 680}});
  popup->goalsEntriesList = TeamRows::MakeList(*listBox, popup->rowHeight);
  popup->goalsEntriesList->createItem = [popup](engine::RectTransform& content) {
    return TeamGoalEntry::Make(content, popup->rowHeight);
  };
  // Cells are reused for different goals, so this runs again whenever a cell gets a new index. An
  // index beyond `shown` is ignored, because the list can shrink between the request and the bind.
  popup->goalsEntriesList->bindItem = [self](engine::RectTransform& cell, int index) {
    auto* p = self.Get();
    auto* row = cell.gameObject().GetComponent<TeamGoalEntry>();
    if (!p || !row || index >= static_cast<int>(p->shown.size())) return;
    row->Init(p, p->shown[static_cast<size_t>(index)]);
  };
  engine::RectTransform* loading = widgets::Box(panel, {.name = "Loading", .position = {0, -90}, .size = {400, 60}});
  widgets::Label(*loading, {.fontSize = 30, .term = "General/Loading"});
  popup->loading = &loading->gameObject();
  popup->rewardEffectHolder =
      widgets::Box(panel, {.name = "RewardEffectHolder", .stretch = widgets::Insets{0, 0, 0, 0}});
  L::Button(panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-60, -50}, .size = {90, 90}}, "X")
      ->onClick.AddListener([self] {
        // Shares isClosing with the go-to buttons, so closing with X and leaving through a goal
        // cannot both call Close.
        if (auto* p = self.Get(); p && !p->isClosing) {
          p->isClosing = true;
          p->Close();
        }
      });
  return parts.root;
}

}  // namespace

// ---------------------------------------------------------------- icons

std::optional<std::string> TeamGoalsIconList::GetGoalIcon(const std::string& goalId) const {
  // Any id that contains "win_races" uses the one trophy entry, so "win_races_5" looks up
  // "win_races". Other ids must match an entry exactly, otherwise there is no icon.
  const std::string key = goalId.find("win_races") != std::string::npos ? std::string("win_races") : goalId;
  for (const auto& [id, sprite] : icons)
    if (id == key) return sprite;
  return std::nullopt;
}

// Built once on first use and then shared, so the returned reference stays valid while the program
// runs.
const TeamGoalsIconList& TeamGoalsIconList::Default() {
  static const TeamGoalsIconList list{{{"win_races", "icon_trophy"},
                                       {"claim_free_bags", "icon_bag"},
                                       {"team_tickets", "icon_ticket"},
                                       {"complete_all_goals", "icon_star"}}};
  return list;
}

// ---------------------------------------------------------------- rules

std::string TeamGoalsPopup::DescriptionOf(const Goal& goal) {
  // The goal's dynamic type picks the text, and a type that no branch below recognises keeps this
  // race-winning text. A new goal type therefore needs its own branch to get its own description.
  const char* term = "Teams/Teams_goals_winAnyRaces";
  if (const auto* flip = dynamic_cast<const U::FlipTeamGoal*>(&goal))
    term = flip->state == 1 ? "Teams/Teams_goals_frontflips" : "Teams/Teams_goals_backflips";
  else if (dynamic_cast<const U::TicketsTeamGoal*>(&goal))
    term = "Teams/Teams_goals_team_tickets";
  else if (dynamic_cast<const U::OpenFreeBagsTeamGoal*>(&goal))
    term = "Teams/Teams_goals_claimFreeBags";
  else if (dynamic_cast<const U::WheelieDurationTeamGoal*>(&goal))
    term = "Teams/Teams_goals_wheeliesDuration";
  else if (dynamic_cast<const U::WhipOrScrubTeamGoal*>(&goal))
    term = "Teams/Teams_goals_whipOrScrubAJump";
  else if (dynamic_cast<const U::RaceTimeTeamGoal*>(&goal))
    term = "Teams/Teams_goals_raceInAny";
  else if (dynamic_cast<const U::AttemptRacesTeamGoal*>(&goal))
    term = "Teams/Teams_goals_attemptsAny";
  else if (dynamic_cast<const U::CompleteAllOtherTeamGoals*>(&goal))
    term = "Teams/Teams_goals_completeAllGoals";
  // The translated text carries a marker for the target, so a target of 20 shows as 20 at that
  // place.
  return WithCount(T(term), TargetOf(goal));
}

// Yields Store, Team or Career and no other destination; a goal type not named here leads to the
// career.
Destination TeamGoalsPopup::DestinationOf(const Goal& goal) {
  if (dynamic_cast<const U::OpenFreeBagsTeamGoal*>(&goal)) return Destination::Store;
  if (dynamic_cast<const U::TicketsTeamGoal*>(&goal) || dynamic_cast<const U::CompleteAllOtherTeamGoals*>(&goal))
    return Destination::Team;
  return Destination::Career;
}

// Destinations without a label of their own, such as Duel or Championship, share the team label
// through the default case.
const char* TeamGoalsPopup::GoToTerm(Destination d) {
  switch (d) {
    case Destination::Career:
      return "Teams/Teams_goals_goToCareer";
    case Destination::Store:
      return "Teams/Teams_goals_goToStore";
    case Destination::TeamJam:
      return "Teams/Teams_goals_goToTeamJam";
    default:
      return "Teams/Teams_goals_goToTeam";
  }
}

// Gives the width of the whole team's bar first and of the player's own part second. With progress
// 30, target 40 and 10 of it the player's, the ratio is 0.75 and the share one third, so the first
// bar takes three quarters of the usable width and the second one quarter.
std::pair<float, float> TeamGoalsPopup::BarWidths(float frameWidth, std::int64_t progress, std::int64_t target,
                                                  std::int64_t ownProgress) {
  const float usable = frameWidth - TeamGoalEntry::barMargin;
  // A target below 1 gives an empty bar instead of a division by zero. Progress beyond the target
  // is held at 1, so 50 of 40 fills the bar without running over the frame.
  const float ratio =
      target < 1 ? 0.0f : std::clamp(static_cast<float>(progress) / static_cast<float>(target), 0.0f, 1.0f);
  // The share is taken of the real progress, not the clamped one: at 50 of 40 with 25 by the
  // player, the bar is full and the player's part is half of it.
  const float share = progress < 1 ? 0.0f : static_cast<float>(ownProgress) / static_cast<float>(progress);
  return {std::max(usable * ratio, 0.0f), std::max(usable * ratio * share, 0.0f)};
}

// Next week has no header, last week shows just the completed count, and this week adds the time
// left. Callers pass -1 for values not yet known.
std::string TeamGoalsPopup::HeaderText(int days, int hours, int minutes, int completedGoals, WeekId week) {
  if (week == WeekId::Next_week) return {};
  // Negative numbers stand for "not known yet" and appear as a question mark, so the header can be
  // shown before the server answers.
  const auto shown = [](int v) { return v < 0 ? std::string("?") : std::to_string(v); };
  const std::string completed =
      "<color=#00FF00>" + shown(completedGoals) + "</color> " + T("Teams/Teams_goals_completedGoals");
  if (week == WeekId::Last_week) return completed;
  std::string left = T("Teams/Teams_goals_timeLeft");
  LocalizationManager::ApplyLocalizationParams(left, {{"0", shown(days)}, {"1", shown(hours)}, {"2", shown(minutes)}});
  return completed + " | <color=#FFD02E>" + left + "</color>";
}

// Sound type 1 satisfies "fourStroke" and 0 satisfies "twoStroke". An empty requirement, "any", or
// another sound type never asks for a change.
bool TeamGoalsPopup::NeedsOtherEngine(const std::string& engineRequirement, int engineSoundType) {
  if (engineRequirement.empty() || engineRequirement == "any") return false;
  if (engineSoundType == 1) return engineRequirement != "fourStroke";
  if (engineSoundType == 0) return engineRequirement != "twoStroke";
  return false;
}

// Finds the first thing the player must change before going to the goal: the sled's tier, then the
// engine. Only one step is returned, so a tier mismatch hides an engine mismatch, which
// ProceedWithTier then settles itself.
TeamGoalsPopup::GoToStep TeamGoalsPopup::FirstGoToStep(const std::string& modifier,
                                                       const std::string& engineRequirement, int equippedTier,
                                                       int equippedEngineSoundType) {
  if (!modifier.empty() && modifier != "any") {
    const auto underscore = modifier.find('_');
    // The tier is whatever follows the first underscore: "x_3" gives "3", and a modifier without
    // an underscore gives an empty text.
    const std::string number = underscore == std::string::npos ? std::string() : modifier.substr(underscore + 1);
    int tier = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), tier);
    // The whole remainder must be a number, so "x_", "x_3b" and a plain "x" end here with a
    // default step, and the engine requirement is not looked at.
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) return {};
    // With "x_3" and tier 2 equipped this asks for tier 3. With tier 3 equipped it falls through
    // to the engine check.
    if (tier != equippedTier) return {.kind = GoToStep::Kind::Tier, .tier = tier};
  }
  if (NeedsOtherEngine(engineRequirement, equippedEngineSoundType))
    return {.kind = GoToStep::Kind::Engine, .fourStroke = engineRequirement == "fourStroke"};
  return {};
}

// Amounts of zero or less are left out. Rep 50, soft 200 and hard 0 give the xp icon with 50, a
// space, and the soft currency icon with 200.
std::string TeamGoalsPopup::RewardText(const Goal& goal) {
  std::string text;
  if (goal.rewardRep >= 1) text += "<sprite name=xp>" + std::to_string(goal.rewardRep);
  if (goal.rewardSoftCurrency > 0) text += " <sprite name=currency soft>" + std::to_string(goal.rewardSoftCurrency);
  if (goal.rewardHardCurrency > 0) text += " <sprite name=currency hard>" + std::to_string(goal.rewardHardCurrency);
  return text;
}

// Two passes keep the original order within each group. Open A, claimable B, claimed C and
// claimable D become B, D, A, C. Null goals are dropped and a null list gives an empty one.
TeamGoalsPopup::GoalList TeamGoalsPopup::SortListToGetUnclaimedRewardsFirst(const GoalList* list) {
  GoalList sorted;
  if (!list) return sorted;
  for (const auto& g : *list)
    if (g && g->isCompleted() && !g->hasClaimedReward) sorted.push_back(g);
  for (const auto& g : *list)
    if (g && !(g->isCompleted() && !g->hasClaimedReward)) sorted.push_back(g);
  return sorted;
}

// ---------------------------------------------------------------- the flight

void TeamGoalRewardFlight::Update() {
  // Unscaled time lets the reward move even when game time is slowed or stopped.
  elapsed += engine::Time::unscaledDeltaTime();
  // The text first stays at its starting point for waitSeconds; movement and fading start together
  // after that.
  if (elapsed < waitSeconds) return;
  const float progress = std::clamp((elapsed - waitSeconds) / flightSeconds, 0.0f, 1.0f);
  // Position and alpha both follow the same 0 to 1 progress: halfway through, the text is in the
  // middle of its path and half transparent.
  transform().SetPosition(from + (to - from) * progress);
  if (text) {
    engine::Color c = text->color;
    c.a = 1 - progress;
    text->color = c;
  }
  if (progress < 1) return;
  // The callback runs before the object is destroyed, and it is what redraws the claimed row and
  // refreshes the team menu.
  if (auto done = std::move(onDone)) done();
  engine::Destroy(gameObject());
}

// ---------------------------------------------------------------- a row

void TeamGoalEntry::Init(TeamGoalsPopup* owner, std::shared_ptr<Goal> shown) {
  // Runs for each bind and again after a claim. A cell may have shown another goal before, so
  // every text, button state and colour that depends on the goal has to be set here, not just
  // switched on.
  popup = owner;
  goal = std::move(shown);
  if (!goal) return;
  const Goal& g = *goal;
  if (goalDescriptionText) goalDescriptionText->SetText(TeamGoalsPopup::DescriptionOf(g));
  if (rewardText) {
    rewardText->SetText(TeamGoalsPopup::RewardText(g));
    rewardText->gameObject().SetActive(!g.IsAlreadyClaimed());
    engine::Color c = rewardText->color;
    // Back to opaque on each bind, because a reused text keeps whatever colour it had.
    c.a = 1;
    rewardText->color = c;
  }
  if (completedFrame) completedFrame->SetActive(g.isCompleted());
  const auto& credential = ZarnNet::Net().credential;
  // The player's own count may be ahead of the stored best. With 12 against 10 the row shows 12
  // and the player's name; a tie keeps the stored holder.
  const bool mineIsBest = g.localPlayerProgress > g.bestEffort;
  if (bestEffortText) {
    std::string best = T("Teams/Teams_goals_bestEffort");
    LocalizationManager::ApplyLocalizationParams(
        best, {{"0", std::to_string(mineIsBest ? g.localPlayerProgress : g.bestEffort)}});
    bestEffortText->SetText(best);
    bestEffortText->gameObject().SetActive(true);
  }
  if (bestEffortPlayerNameText) {
    bestEffortPlayerNameText->SetText(mineIsBest && credential ? credential->username : g.bestUserName);
    bestEffortPlayerNameText->gameObject().SetActive(true);
  }
  const std::int64_t target = TeamGoalsPopup::TargetOf(g);
  if (progressText) {
    std::string share = T("Teams/Teams_goals_youAndTeam");
    // The total includes the player's own part, so the team's number is the difference: 30 in all
    // with 10 by the player shows 10 and 20.
    LocalizationManager::ApplyLocalizationParams(
        share,
        {{"0", std::to_string(g.localPlayerProgress)}, {"1", std::to_string(g.progressCount - g.localPlayerProgress)}});
    progressText->SetText(std::to_string(g.progressCount) + "/" + std::to_string(target) + " " + share);
    progressText->gameObject().SetActive(true);
  }
  // Both fills are hidden first and shown again by UpdateGoalBar, which runs just for a row active
  // in the hierarchy. This keeps a reused row from showing the previous goal's bar.
  if (goalBarInnerFillGreen) goalBarInnerFillGreen->gameObject().SetActive(false);
  if (goalBarInnerFillYellow) goalBarInnerFillYellow->gameObject().SetActive(false);
  if (gameObject().activeInHierarchy()) UpdateGoalBar(g.progressCount, target, g.localPlayerProgress);
  if (goToTeamText) goToTeamText->SetText(T(TeamGoalsPopup::GoToTerm(TeamGoalsPopup::DestinationOf(g))));
  if (goToTeamButton) goToTeamButton->SetActive(!g.isCompleted());
  // This goal depends on the other goals, so it has no go-to button, progress or best effort to
  // show. The block must stay after the lines above, which switch those same parts on.
  if (dynamic_cast<const U::CompleteAllOtherTeamGoals*>(&g)) {
    if (goToTeamButton) goToTeamButton->SetActive(false);
    if (progressText) progressText->gameObject().SetActive(false);
    if (bestEffortText) bestEffortText->gameObject().SetActive(false);
    if (bestEffortPlayerNameText) bestEffortPlayerNameText->gameObject().SetActive(false);
  }
  if (claimRewardButton) {
    // The claim and go-to buttons sit at the same place. One is active when the goal is completed
    // and the other when it is not, so they never overlap.
    claimRewardButton->gameObject().SetActive(g.isCompleted());
    const bool claimed = g.IsAlreadyClaimed();
    // A claimed goal keeps its button visible but disabled, with the text telling that the reward
    // was taken.
    claimRewardButton->SetStatus(claimed ? Status::Disabled : Status::Proceed);
    if (rewardButtonText)
      rewardButtonText->SetText(T(claimed ? "Teams/Teams_goals_alreadyClaimed" : "Teams/Teams_goals_claimReward"));
  }
}

void TeamGoalEntry::UpdateGoalBar(std::int64_t progress, std::int64_t target, std::int64_t ownProgress) {
  // Uses the bar's present width, so a resized bar still fills correctly.
  const float frame = goalBar ? goalBar->sizeDelta().x : kBarFrameWidth;
  const auto [green, yellow] = TeamGoalsPopup::BarWidths(frame, progress, target, ownProgress);
  // Both fills start at the same left edge, so the yellow one for the player's part lies over the
  // left end of the green one for the whole team.
  for (auto [fill, width] : {std::pair{goalBarInnerFillGreen, green}, std::pair{goalBarInnerFillYellow, yellow}}) {
    if (!fill) continue;
    fill->SetSizeDelta({width, fill->sizeDelta().y});
    fill->gameObject().SetActive(true);
  }
}

namespace {

// The number is compared in NeedsOtherEngine, where 1 goes with four-stroke and 0 with two-stroke.
int EquippedEngineSoundType() { return static_cast<int>(PlayerData().equipment.data.currentBike().engineTypeAudio); }

// The exhaust of the current sled, saved, and the menu's sled drawn again.
void SwitchExhaust(bool fourStroke) {
  auto& equipment = PlayerData().equipment;
  // The stored sled is changed and saved first, then the menu scene is updated if there is one;
  // without a scene the change still holds.
  BikeTools::UpdateBikeExhaustMesh(equipment.data.currentBike(), fourStroke);
  equipment.Save();
  if (MenuBackground* bg = MenuBackground::current()) {
    bg->willResetBike = true;
    // Assets are unloaded once the update has finished, when the former graphics are no longer
    // needed.
    bg->UpdateBikeGraphics().Then([] { engine::Assets::UnloadUnusedAssets(); });
  }
}

}  // namespace

// Goes straight to the destination when the equipped sled fits the goal. Otherwise it asks the
// player once, about the tier or the engine, and makes no change unless the answer is Yes.
void TeamGoalEntry::OnClickedGoToTeamButton() {
  if (!popup || !goal) return;
  const TeamGoalsPopup::GoToStep step = TeamGoalsPopup::FirstGoToStep(
      goal->modifier, goal->engineTypeRequirement, PlayerData().equipment.data.bikeTier, EquippedEngineSoundType());
  if (step.kind == TeamGoalsPopup::GoToStep::Kind::Go) {
    popup->ProceedWithGoingToDestination(TeamGoalsPopup::DestinationOf(*goal));
    return;
  }
  const std::string title = goToTeamText ? goToTeamText->text() : std::string();
  std::string message, proceed;
  if (step.kind == TeamGoalsPopup::GoToStep::Kind::Tier) {
    const bool owned = BikeUpgrades().OwnsBike(step.tier);
    message = T(owned ? "Teams/Teams_goals_youNeedBike" : "Teams/Teams_goals_youNeedToAcquireBike");
    proceed = owned ? T("Popup/GenericInfo/EquipBike") : T("Teams/Teams_goals_goToGarage");
    // Both texts may carry the tier marker. The 5 is the length of "{[0]}", so tier 3 puts a
    // single "3" there.
    for (std::string* text : {&message, &proceed})
      if (const auto at = text->find("{[0]}"); at != std::string::npos) text->replace(at, 5, std::to_string(step.tier));
  } else {
    message = T(step.fourStroke ? "Teams/Teams_goals_youNeedFourStroke" : "Teams/Teams_goals_youNeedTwoStroke");
    proceed = T("Teams/Teams_goals_equipEngine");
  }
  // The answer comes later, when the row may already be gone; the handle lets the callback notice
  // that.
  engine::Handle<TeamGoalEntry> self(this);
  GenericPopup::ShowNonLocalized(DialogType::YesNo, title, message, proceed, T("Teams/Teams_teamMenu_noThanks"))
      .Then([self, step](int32_t result) {
        auto* row = self.Get();
        if (!row || result != static_cast<int32_t>(DialogResult::Yes)) return;
        if (step.kind == TeamGoalsPopup::GoToStep::Kind::Tier)
          row->ProceedWithTier(step.tier);
        else
          row->ProceedWithEngine(step.fourStroke);
      })
      .Fail([](const Tessolt::Value&) {});
}

// An owned tier is equipped and the goal's destination opened. A tier not owned closes the popup
// and leads to that sled in the garage.
void TeamGoalEntry::ProceedWithTier(int tier) {
  if (!popup || !goal) return;
  TeamGoalsPopup* owner = popup;
  if (BikeUpgrades().OwnsBike(tier)) {
    auto& equipment = PlayerData().equipment;
    // Both tier fields get the new value, so the stored equipped tier and the one in use stay the
    // same.
    equipment.data.storedEquippedBikeTier = equipment.data.bikeTier = tier;
    equipment.Save();
    if (MenuBackground* bg = MenuBackground::current()) bg->ReturnToCurrentBike();
    // Comes after the new tier is in place, because the check reads the current sled. A wrong
    // engine is switched here without a second question, as the player has already agreed to
    // prepare the sled.
    if (TeamGoalsPopup::NeedsOtherEngine(goal->engineTypeRequirement, EquippedEngineSoundType()))
      SwitchExhaust(goal->engineTypeRequirement == "fourStroke");
    owner->ProceedWithGoingToDestination(TeamGoalsPopup::DestinationOf(*goal));
    return;
  }
  // The team menu outlives the popup, so the download's end still finds a listener.
  const engine::Handle<engine::Component> host(owner->teamMenu ? static_cast<engine::Component*>(owner->teamMenu)
                                                               : static_cast<engine::Component*>(owner));
  DownloadAssets::FinishStartedDownload(host, AssetBundleGroup::main).Finally([tier] {
    // Finally runs after a failed download too, so the garage opens only when the main assets are
    // really there.
    if (!DownloadableAssetManager::hasDownloadedMainAssets()) return;
    if (BikesMenu* list = Menu<BikesMenu>::Open()) list->ViewBike(tier, false);
  });
  // Closes without waiting for the download; the handler above needs just the tier, not the popup
  // or the row.
  owner->Close();
}

void TeamGoalEntry::ProceedWithEngine(bool fourStroke) {
  if (!popup || !goal) return;
  SwitchExhaust(fourStroke);
  popup->ProceedWithGoingToDestination(TeamGoalsPopup::DestinationOf(*goal));
}

void TeamGoalEntry::OnClickedClaimReward() {
  if (!popup || !goal || !claimRewardButton) return;
  // Taken from the button, so the reward text starts its flight where the player clicked.
  const engine::Vector3 at = claimRewardButton->transform().position();
  // The popup decides whether the claim counts. On false the button stays as it is and can be
  // pressed again.
  if (!popup->OnTryToClaimTeamGoalReward(*this, goal, at, rewardText)) return;
  claimRewardButton->SetStatus(Status::Disabled);
  if (rewardButtonText) rewardButtonText->SetText(T("Teams/Teams_goals_alreadyClaimed"));
}

// One line of the row's visible state. Hidden fills count as 0 and widths are rounded, so a shown
// fill of 254.6 is written as 255.
std::string TeamGoalEntry::StatusLine() const {
  const auto width = [](const engine::RectTransform* fill) {
    return fill && fill->gameObject().activeSelf() ? static_cast<int>(std::lround(fill->sizeDelta().x)) : 0;
  };
  const bool claimShown = claimRewardButton && claimRewardButton->gameObject().activeSelf();
  return "goal " + (goal ? goal->id : std::string("none")) + " bars " + std::to_string(width(goalBarInnerFillGreen)) +
         " " + std::to_string(width(goalBarInnerFillYellow)) + " claim " +
         (claimShown ? StyleName(claimRewardButton->status) : "hidden");
}

engine::RectTransform* TeamGoalEntry::Make(engine::RectTransform& content, float height) {
  // Eight units less than the list's row height leave a gap between neighbouring rows.
  engine::RectTransform* cell = widgets::Box(content, {.name = "TeamGoalEntry", .size = {1280, height - 8}});
  widgets::Panel(*cell, {.color = {0.14f, 0.17f, 0.24f, 1}, .raycastTarget = true, .plain = true});
  auto* row = cell->gameObject().AddComponent<TeamGoalEntry>();
  engine::RectTransform* frame =
      widgets::Box(*cell, {.name = "CompletedFrame", .stretch = widgets::Insets{0, 0, 0, 0}, .active = false});
  widgets::Panel(*frame, {.color = {0.2f, 0.6f, 0.25f, 0.35f}, .plain = true});
  row->completedFrame = &frame->gameObject();
  row->goalDescriptionText = Text(*cell, "Description", {-330, 40}, {560, 44}, 28);
  row->rewardText = Text(*cell, "RewardText", {170, 40}, {300, 44}, 26);
  row->bestEffortPlayerNameText = Text(*cell, "BestEffortName", {-480, -45}, {260, 36}, 22);
  row->bestEffortText = Text(*cell, "BestEffort", {-250, -45}, {200, 36}, 22);
  row->progressText = Text(*cell, "Progress", {150, -45}, {500, 36}, 22);
  row->goalBar = widgets::Box(*cell, {.name = "GoalBar", .position = {-330, 0}, .size = {kBarFrameWidth, 26}});
  widgets::Panel(*row->goalBar, {.color = {0.05f, 0.06f, 0.09f, 1}, .plain = true});
  // The left pivot makes a fill grow to the right. It starts half of barMargin in, and BarWidths
  // takes off the whole margin, so a full bar leaves the same gap at both ends. Changing one place
  // needs the other.
  const auto fill = [&](const char* name, engine::Color color) {
    engine::RectTransform* f = widgets::Box(*row->goalBar, {.name = name,
                                                            .anchor = {0, 0.5f},
                                                            .pivot = {0, 0.5f},
                                                            .position = {TeamGoalEntry::barMargin / 2, 0},
                                                            .size = {0, 18},
                                                            .active = false});
    widgets::Panel(*f, {.color = color, .plain = true});
    return f;
  };
  row->goalBarInnerFillGreen = fill("GreenFill", {0.2f, 0.85f, 0.3f, 1});
  row->goalBarInnerFillYellow = fill("YellowFill", {1, 0.82f, 0.18f, 1});
  engine::Handle<TeamGoalEntry> self(row);
  engine::Button* go =
      widgets::Button(*cell, {.box = {.name = "GoToButton", .position = {500, 0}, .size = {240, 70}},
                              .panel = {.color = {0.25f, 0.3f, 0.4f, 1}, .raycastTarget = true, .plain = true},
                              .label = {.fontSize = 20, .bold = true}});
  // Click handlers are added once per cell and look up the row's current goal when pressed, so
  // reuse for another goal needs no new listeners.
  go->onClick.AddListener([self] {
    if (auto* r = self.Get()) r->OnClickedGoToTeamButton();
  });
  row->goToTeamButton = &go->gameObject();
  row->goToTeamText = go->gameObject().GetComponentInChildren<engine::Text>();
  auto claim = WidgetTemplates::BuildNormalizedButton(*cell, "ClaimButton", T("Teams/Teams_goals_claimReward"),
                                                      Status::Proceed, {240, 70});
  engine::AsRect(claim.button->transform())->SetAnchoredPosition({500, 0});
  claim.button->onClick.AddListener([self] {
    if (auto* r = self.Get()) r->OnClickedClaimReward();
  });
  row->claimRewardButton = claim.button;
  row->rewardButtonText = claim.button->gameObject().GetComponentInChildren<engine::Text>();
  // Hidden until Init finds a completed goal.
  claim.button->gameObject().SetActive(false);
  return cell;
}

// ---------------------------------------------------------------- the popup

TeamGoalsPopup* TeamGoalsPopup::current() {
  // Returns the first popup found, or null when there is none.
  for (TeamGoalsPopup* p : engine::FindObjectsOfType<TeamGoalsPopup>(false)) return p;
  return nullptr;
}

void TeamGoalsPopup::RegisterTemplate() { UIResources::RegisterPopup<TeamGoalsPopup>(&Build); }

// The back button leaves the popup open and just writes a warning.
void TeamGoalsPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

void TeamGoalsPopup::ShowLoading(bool on) {
  if (loading) loading->SetActive(on);
}

// Records the week and marks its tab, but loads nothing; the caller must fill the list or start a
// download.
void TeamGoalsPopup::SelectTab(WeekId week) {
  currentWeekType = week;
  if (thisWeekTabButton) thisWeekTabButton->SetSelected(week == WeekId::This_week);
  if (lastWeekTabButton) lastWeekTabButton->SetSelected(week == WeekId::Last_week);
  if (nextWeekTabButton) nextWeekTabButton->SetSelected(week == WeekId::Next_week);
}

void TeamGoalsPopup::Fill(GoalList goals) {
  // `shown` must be replaced before the item count is set, because binding a cell reads from it.
  shown = SortListToGetUnclaimedRewardsFirst(&goals);
  if (!goalsEntriesList) return;
  goalsEntriesList->SetItemCount(static_cast<int>(shown.size()));
  goalsEntriesList->SetScrollPosition(0);
}

// Shows a header of question marks and the loading text at once, then waits for the progress
// upload before choosing the week and filling the list.
void TeamGoalsPopup::Init(const std::string& team, TeamMenu* menu) {
  teamMenu = menu;
  teamId = team;
  // The four -1 values show as question marks until real numbers arrive.
  RefreshTimeLeftText(-1, -1, -1, -1, WeekId::This_week);
  SelectTab(WeekId::This_week);
  // Next week's goals are not shown in this build.
  if (nextWeekTabButton) nextWeekTabButton->gameObject().SetActive(false);
  auto& section = PlayerData().teams;
  // Without the id of a previous goal set there is nothing to ask the server for, so the tab is
  // hidden.
  if (lastWeekTabButton) lastWeekTabButton->gameObject().SetActive(!section.data.previousTeamGoalsId.empty());
  ShowLoading(true);
  engine::Handle<TeamGoalsPopup> self(this);
  section.data.UploadAndRefreshProgress(engine::Handle<engine::Component>(this), [self](bool changed) {
    auto* p = self.Get();
    if (!p) return;
    auto& data = PlayerData().teams.data;
    // Opens on last week when rewards still wait there, so the player sees them first.
    if (!data.previousTeamGoalsId.empty() && data.HasUnclaimedRewardsFromPreviousWeek())
      p->SelectTab(WeekId::Last_week);
    // False means the stored goals were not renewed by the upload, so the list is fetched from the
    // server. That path handles the header and loading text itself, hence the early return.
    if (!changed) {
      p->DownloadGoalsList(p->currentWeekType);
      return;
    }
    const bool last = p->currentWeekType == WeekId::Last_week;
    const GoalList* stored = last ? data.GetListOfPreviousTeamGoals() : data.GetListOfCurrentWeekTeamGoals();
    // No stored list shows as an empty one.
    p->Fill(stored ? *stored : GoalList{});
    const double minutes = std::max(0.0, (data.currentTeamGoalsEndTime - DateTime::Now()).TotalSeconds() / 60.0);
    const int whole = static_cast<int>(minutes);
    p->RefreshTimeLeftText(whole / 1440, (whole % 1440) / 60, whole % 60, data.GetNumberOfCompletedGoals(),
                           WeekId::This_week);
    p->ShowLoading(false);
  });
}

// Like the two handlers below, ignores a click on the tab already open, which saves a needless
// download.
void TeamGoalsPopup::OnClickedThisWeek() {
  if (currentWeekType != WeekId::This_week) ShowTab(WeekId::This_week);
}
void TeamGoalsPopup::OnClickedLastWeek() {
  if (currentWeekType != WeekId::Last_week) ShowTab(WeekId::Last_week);
}
void TeamGoalsPopup::OnClickedNextWeek() {
  if (currentWeekType != WeekId::Next_week) ShowTab(WeekId::Next_week);
}

void TeamGoalsPopup::ShowTab(WeekId week) {
  if (timeleftText) timeleftText->gameObject().SetActive(week != WeekId::Next_week);
  RefreshTimeLeftText(-1, -1, -1, -1, WeekId::This_week);
  if (week == currentWeekType) return;
  SelectTab(week);
  DownloadGoalsList(week);
}

void TeamGoalsPopup::DownloadGoalsList(WeekId week) {
  // One fetch at a time: a call made while an answer is awaited returns without effect. Both the
  // failure and the success handler clear the flag, otherwise no later fetch could start.
  if (isWaitingResponse) return;
  isWaitingResponse = true;
  ShowLoading(true);
  // Clears the rows so goals of the former week do not stand under the new tab while loading.
  Fill({});
  cancelTeamRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this),
                                                                 cancelTeamRequest, "TeamGoalsRequest");
  if (!cancelTeamRequest) {
    isWaitingResponse = false;
    return;
  }
  engine::Handle<TeamGoalsPopup> self(this);
  const std::string team = teamId;
  // Copied before sending and filled just for last week; the other weeks send an empty id and are
  // told apart by nextWeeksGoals.
  const std::string previous =
      week == WeekId::Last_week ? PlayerData().teams.data.previousTeamGoalsId.str() : std::string();
  K::GetTeamGoals::SendRequest(ZarnNet::Listener(cancelTeamRequest.Get()), true,
                               [team, week, previous](K::GetTeamGoalsRequest& r) {
                                 r.teamId = team;
                                 r.nextWeeksGoals = week == WeekId::Next_week;
                                 r.teamGoalsId = previous;
                               })
      .Fail([self](const Tessolt::Value&) {
        auto* p = self.Get();
        if (!p) return;
        AlertPopup::ShowNonLocalized(DialogType::Ok, "Failed", "Did not manage to fetch the team goals", "", "", 30);
        p->isWaitingResponse = false;
        p->ShowLoading(false);
      })
      .Done([self, week](const std::shared_ptr<K::GetTeamGoalsResponse>& answer) {
        auto* p = self.Get();
        if (!p) return;
        p->isWaitingResponse = false;
        p->ShowLoading(false);
        // A missing answer ends the wait but leaves the list empty and the header with its
        // placeholders.
        if (!answer) return;
        const K::TeamGoals& set = answer->teamGoals;
        GoalList goals;
        for (const auto& g : set.GetTeamGoalList())
          if (auto goal = U::MakeTeamGoal(g)) goals.push_back(std::move(goal));
        auto& section = PlayerData().teams;
        // Next week's goals are shown straight from the answer and never stored; the other weeks
        // are saved first.
        if (week != WeekId::Next_week) {
          section.data.SetTeamGoals(set.id, set.requestStartDateLocal(), set.requestEndDateLocal(), goals,
                                    week == WeekId::This_week);
          section.Save();
          // The rows show the stored goals, so a claim marks what is saved.
          const GoalList* stored = week == WeekId::This_week ? section.data.GetListOfCurrentWeekTeamGoals()
                                                             : section.data.GetListOfPreviousTeamGoals();
          if (stored) goals = *stored;
        }
        p->Fill(goals);
        // An end time already past counts as 0 minutes. Otherwise whole minutes are split up: 1565
        // gives 1 day, 2 hours and 5 minutes.
        const double minutes = std::max(0.0, (set.requestEndDateLocal() - DateTime::Now()).TotalSeconds() / 60.0);
        const int whole = static_cast<int>(minutes);
        p->RefreshTimeLeftText(whole / 1440, (whole % 1440) / 60, whole % 60, set.GetNumberOfCompletedGoals(), week);
      });
}

void TeamGoalsPopup::RefreshTimeLeftText(int days, int hours, int minutes, int completedGoals, WeekId week) {
  if (!timeleftText) return;
  // Next week has an empty header, so the text object is hidden along with it.
  timeleftText->gameObject().SetActive(week != WeekId::Next_week);
  timeleftText->SetText(HeaderText(days, hours, minutes, completedGoals, week));
}

bool TeamGoalsPopup::OnTryToClaimTeamGoalReward(TeamGoalEntry& entry, const std::shared_ptr<Goal>& goal,
                                                engine::Vector3 startPos, engine::Text* rewardText) {
  // A reward still in flight blocks the next claim, so one flight must finish before another
  // starts.
  if (!goal || !PlayerData().IsUserInATeam() || rewardEffect) return false;
  // The team data makes the claim; when it refuses, no effect is shown and the row keeps its
  // button.
  if (!PlayerData().teams.data.ClaimTeamGoalReward(goal)) return false;
  engine::Handle<TeamGoalsPopup> self(this);
  engine::Handle<TeamGoalEntry> row(&entry);
  ShowGainRewardEffect(
      startPos,
      [self, row, goal] {
        auto* p = self.Get();
        if (!p) return;
        // While the reward flew, scrolling may have given this row another goal. It is then left
        // alone and all visible rows are bound again, so the claimed goal is redrawn wherever it
        // is now.
        if (auto* r = row.Get(); r && r->goal == goal)
          r->Init(p, goal);
        else if (p->goalsEntriesList)
          p->goalsEntriesList->RebindAll();
        if (p->teamMenu) p->teamMenu->RefreshCurrentlyShownTeam();
      },
      rewardText);
  return true;
}

void TeamGoalsPopup::ShowGainRewardEffect(engine::Vector3 startPos, std::function<void()> onDone,
                                          engine::Text* rewardText) {
  // At most one effect exists; an older one is removed before a new one is made.
  if (rewardEffect) engine::Destroy(rewardEffect->gameObject());
  engine::RectTransform& holder = rewardEffectHolder ? *rewardEffectHolder : *engine::AsRect(transform());
  engine::RectTransform* box = widgets::Box(holder, {.name = "RewardEffect", .size = {300, 44}});
  // A copy flies and fades, so the row's own reward text is untouched until the end.
  engine::Text* copy = widgets::Label(*box, {.fontSize = 26, .text = rewardText ? rewardText->text() : std::string()});
  // Takes x and y from the button but keeps the box's own depth.
  box->SetPosition({startPos.x, startPos.y, box->position().z});
  auto* flight = box->gameObject().AddComponent<TeamGoalRewardFlight>();
  flight->from = box->position();
  // Rises by a fifth of the holder's height, scaled to world units because positions are world
  // positions: height 1000 at scale 0.5 gives 100.
  const float rise = holder.rect().height / 5 * holder.lossyScale().y;
  flight->to = flight->from + engine::Vector3{0, rise, 0};
  flight->text = copy;
  flight->onDone = std::move(onDone);
  rewardEffect = engine::Handle<TeamGoalRewardFlight>(flight);
}

// Several destinations share one way out: Championship goes with Career, and Jam with Duel. Team
// has no case of its own and reaches the chat through the default.
void TeamGoalsPopup::ProceedWithGoingToDestination(Destination d) {
  switch (d) {
    case Destination::Career:
    case Destination::Championship:
      ClosePopupAndGoToCareer();
      break;
    case Destination::Store:
      ClosePopupAndGoToStore();
      break;
    case Destination::Duel:
    case Destination::Jam:
      ClosePopupAndGoToDuels();
      break;
    case Destination::TeamJam:
      ClosePopupAndGoToTeamJamSection();
      break;
    default:
      ClosePopupAndGoToChatSection();
      break;
  }
}

void TeamGoalsPopup::ClosePopupAndGoToTeamJamSection() {
  // The same guard opens each of the closing methods: the first call sets the flag, and later ones
  // return before closing or switching tabs again.
  if (isClosing) return;
  isClosing = true;
  Close();
  if (teamMenu) teamMenu->GoToJamTab();
}

void TeamGoalsPopup::ClosePopupAndGoToChatSection() {
  if (isClosing) return;
  isClosing = true;
  Close();
  // The team menu stays open under the popup, so switching its tab is enough; without a team menu
  // the popup just closes.
  if (teamMenu) teamMenu->GoToChatTab();
}

void TeamGoalsPopup::ClosePopupAndGoToStore() {
  if (isClosing) return;
  isClosing = true;
  Close();
}

void TeamGoalsPopup::ClosePopupAndGoToCareer() { CloseTowardsMainMenu(false); }
void TeamGoalsPopup::ClosePopupAndGoToDuels() { CloseTowardsMainMenu(true); }

// Closes the popup and the team menu, then leaves the opening of the next menu to a separate
// object.
void TeamGoalsPopup::CloseTowardsMainMenu(bool gameModes) {
  if (isClosing) return;
  isClosing = true;
  Close();
  if (teamMenu) teamMenu->OnClickClose();
  // A new object is used because the popup is closing and could not wait for the transition to
  // end. OpenFromMainMenu removes it after opening the menu.
  engine::Handle<engine::GameObject> waiter = engine::GameObject::Create("TeamGoalsDestination");
  waiter->AddComponent<OpenFromMainMenu>()->gameModes = gameModes;
}

std::vector<std::string> TeamGoalsPopup::StatusLines() const {
  std::vector<std::string> lines{std::string("goals week ") + kWeekNames[static_cast<int>(currentWeekType)]};
  if (!goalsEntriesList) return lines;
  for (size_t i = 0; i < shown.size(); ++i) {
    const engine::RectTransform* cell = goalsEntriesList->ItemFor(static_cast<int>(i));
    const TeamGoalEntry* row = cell ? cell->gameObject().GetComponent<TeamGoalEntry>() : nullptr;
    // A goal without a cell in the list at the moment is left out, so there may be fewer lines
    // than goals.
    if (row) lines.push_back(row->StatusLine());
  }
  return lines;
}
