// The team goals popup's rules: bar widths, the header, unclaimed completed goals first, icons, the
// go-to button's tier and engine questions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menus/teams/TeamGoalsPopup.h"

namespace {

namespace U = ZarnNet::Glimra::UserData;
using Week = TeamGoalsPopup::WeekId;

// Checks the popup's rules through its static functions, without opening a popup or starting the
// engine. G builds a win-races goal whose requirement0 is the target, so progress of at least that
// target makes it completed; the sorting test feeds such goals in, while the other tests pass
// plain numbers, strings or a bare goal.
std::shared_ptr<U::TeamGoal> G(const std::string& id, std::int64_t progress, std::int64_t target,
                               bool claimed = false) {
  auto g = std::make_shared<U::WinRacesTeamGoal>();
  g->id = id;
  g->progressCount = progress;
  g->requirement0 = target;
  g->hasClaimedReward = claimed;
  return g;
}

TEST(TeamGoalsPopup, BarsFillTheUsableWidthByTheTeamsProgressAndThePlayersShare) {
  struct Case {
    std::int64_t progress, target, own;
    float green, yellow;
  };
  // A 510 frame keeps 500 usable.
  const Case cases[] = {{5, 10, 0, 250, 0},    {5, 10, 5, 250, 250}, {0, 0, 0, 0, 0},      {7, 0, 3, 0, 0},
                        {20, 10, 5, 500, 125}, {0, 10, 0, 0, 0},     {4, 8, 1, 250, 62.5f}};
  for (const Case& c : cases) {
    // Green is the usable width times progress over target, capped at full; yellow is the green
    // width times own over progress. For 20 of 10 with 5 own, green is capped at 500 and yellow is
    // 500 * 5 / 20 = 125. A zero target or zero progress gives two empty bars and no division by
    // zero.
    const auto [green, yellow] = TeamGoalsPopup::BarWidths(510, c.progress, c.target, c.own);
    EXPECT_FLOAT_EQ(green, c.green) << c.progress << "/" << c.target;
    EXPECT_FLOAT_EQ(yellow, c.yellow) << c.progress << "/" << c.target << " own " << c.own;
  }
}

TEST(TeamGoalsPopup, TheHeaderShowsQuestionMarksForNegativesAndLastWeekItsCountAlone) {
  const std::string thisWeek = TeamGoalsPopup::HeaderText(2, 3, -1, 4, Week::This_week);
  // Searching backwards from position 0 can match just at the start, so this checks a prefix.
  EXPECT_EQ(thisWeek.rfind("<color=#00FF00>4</color> ", 0), 0u) << thisWeek;
  EXPECT_NE(thisWeek.find(" | <color=#FFD02E>"), std::string::npos) << thisWeek;
  EXPECT_NE(thisWeek.find("2d 3h ?m"), std::string::npos) << thisWeek;
  const std::string unknown = TeamGoalsPopup::HeaderText(-1, -1, -1, -1, Week::This_week);
  EXPECT_EQ(unknown.rfind("<color=#00FF00>?</color>", 0), 0u) << unknown;
  // Last week's header has no separator because it leaves out the time part.
  EXPECT_EQ(TeamGoalsPopup::HeaderText(2, 3, 4, 1, Week::Last_week).find('|'), std::string::npos);
  EXPECT_EQ(TeamGoalsPopup::HeaderText(2, 3, 4, 1, Week::Next_week), "");
}

TEST(TeamGoalsPopup, UnclaimedCompletedGoalsComeFirstInTheirOrder) {
  // done2 is past its target at 12 of 10 and still counts as completed. A claimed goal ranks with
  // the open ones, and both groups keep their incoming order.
  const TeamGoalsPopup::GoalList goals{G("open", 1, 10), G("done", 10, 10), G("claimed", 10, 10, true),
                                       G("done2", 12, 10)};
  std::vector<std::string> ids;
  for (const auto& g : TeamGoalsPopup::SortListToGetUnclaimedRewardsFirst(&goals)) ids.push_back(g->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"done", "done2", "open", "claimed"}));
  EXPECT_TRUE(TeamGoalsPopup::SortListToGetUnclaimedRewardsFirst(nullptr).empty());
}

TEST(TeamGoalsPopup, RewardTextsAndIcons) {
  U::TeamGoal g;
  g.rewardRep = 5;
  g.rewardSoftCurrency = 200;
  EXPECT_EQ(TeamGoalsPopup::RewardText(g), "<sprite name=xp>5 <sprite name=currency soft>200");
  g.rewardRep = 0;
  g.rewardSoftCurrency = 0;
  g.rewardHardCurrency = 3;
  // Amounts of zero are left out, and the leading space belongs to the hard currency part, so it
  // stays even when that part stands alone.
  EXPECT_EQ(TeamGoalsPopup::RewardText(g), " <sprite name=currency hard>3");
  const TeamGoalsIconList icons{{{"win_races", "trophy"}, {"claim_free_bags", "bag"}}};
  // The id need not equal the key: win_races also serves its duel variant.
  EXPECT_EQ(icons.GetGoalIcon("win_races_duel"), "trophy");
  EXPECT_EQ(icons.GetGoalIcon("claim_free_bags"), "bag");
  EXPECT_FALSE(icons.GetGoalIcon("wheelie").has_value());
}

TEST(TeamGoalsPopup, TheGoToButtonAsksForTheGoalsTierThenItsEngineElseGoes) {
  using Step = TeamGoalsPopup::GoToStep;
  using Kind = Step::Kind;
  struct Case {
    const char *modifier, *engine;
    int equippedTier, soundType;
    Step step;
  };
  // The tier is settled before the engine, and a modifier whose tier cannot be read ends the
  // questions, so "tier_x" goes straight on even where the engine alone would ask. Sound type 0
  // does not fit fourStroke and 1 does not fit twoStroke; the last field of the step is true when
  // fourStroke is wanted.
  const Case cases[] = {
      {"", "", 1, 0, {}},
      {"any", "any", 1, 0, {}},
      {"tier_3", "", 3, 0, {}},
      {"tier_3", "", 2, 0, {Kind::Tier, 3, false}},
      {"tier_3", "fourStroke", 2, 0, {Kind::Tier, 3, false}},  // the engine is seen to after equipping
      {"tier_x", "fourStroke", 2, 0, {}},                      // no tier to read: straight there
      {"tier", "fourStroke", 2, 0, {}},
      {"tier_3", "fourStroke", 3, 0, {Kind::Engine, 0, true}},
      {"", "twoStroke", 1, 1, {Kind::Engine, 0, false}},
      {"", "fourStroke", 1, 1, {}},
      {"", "fourStroke", 1, 7, {}},  // another sound type has every engine
  };
  for (const Case& c : cases)
    EXPECT_EQ(TeamGoalsPopup::FirstGoToStep(c.modifier, c.engine, c.equippedTier, c.soundType), c.step)
        << c.modifier << " " << c.engine << " tier " << c.equippedTier << " sound " << c.soundType;
}

}  // namespace
