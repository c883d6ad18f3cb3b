// The duel page's next-reward card: a picture from the first of the reward's items that has one,
// else the list (moving on every 3 s with more than one item, hidden with none), and the picture
// map built from the rank-up rewards of tier i + 2 for picture i.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/csv/ContentTable.h"
#include "menus/duels/VersusTabOfferDisplay.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/widgets/RewardsWidget.h"
#include "progression/duels/VersusRewards.h"
#include "progression/economy/PlayerBuffs.h"

namespace mainmenutest {
namespace {

Reward Items(std::vector<std::string> ids) {
  Reward reward;
  for (std::string& id : ids) reward.itemRewards.emplace_back(std::move(id), 1);
  return reward;
}

class VersusTabOfferDisplayTest : public MainMenuTest {
 protected:
  // VersusRewards is reached through static calls, so a table read by one test would still be
  // there for the next; it is reset on both sides of each test. The base set-up runs first and the
  // base tear-down last, so the engine objects made here live inside the fixture's own span.
  void SetUp() override {
    MainMenuTest::SetUp();
    VersusRewards::Reset();
    root = engine::CreateUIObject("Page");
    root->SetActive(true);
    card = VersusTabOfferDisplay::Build(*engine::AsRect(*root));
  }
  void TearDown() override {
    VersusRewards::Reset();
    MainMenuTest::TearDown();
  }
  engine::Handle<engine::GameObject> root;
  VersusTabOfferDisplay* card = nullptr;
};

TEST_F(VersusTabOfferDisplayTest, APictureComesFromTheFirstItemThatHasOneElseTheListShows) {
  // Items the list shows without the garage's catalogues: the two experience boosts.
  const std::string boost50 = PlayerBuffs::xpBoost50ItemId, boost100 = PlayerBuffs::xpBoost100ItemId;
  // The map is filled by hand, so these cases need no reward table. "plain_a" has no entry on
  // purpose: the first case has to pass over it and take decal_b's picture, and must not go on to
  // decal_c's.
  card->itemToSpriteDict = {{"decal_b", "duel_rank_2"}, {"decal_c", "duel_rank_3"}};
  struct Case {
    const char* name;
    Reward reward;
    bool shown;
    const char* picture;  // null: the list
    bool cycling;
  };
  const Case cases[] = {
      {"the second item's picture", Items({"plain_a", "decal_b", "decal_c"}), true, "duel_rank_2", false},
      {"one item without a picture", Items({boost50}), true, nullptr, false},
      {"three items without a picture", Items({boost50, boost100, "plain_a"}), true, nullptr, true},
      {"no item", Items({}), false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One card serves all the cases, so the flag is cleared to keep a value left by the case
    // before from passing for this one's result.
    card->moreThanOneReward = false;
    card->Initialize(c.reward);
    EXPECT_EQ(card->gameObject().activeSelf(), c.shown);
    // For the empty reward the hidden card is the whole result; its picture, list and flag are not
    // looked at.
    if (!c.shown) continue;
    EXPECT_EQ(card->displayImage->gameObject().activeSelf(), c.picture != nullptr);
    if (c.picture) {
      ASSERT_TRUE(card->displayImage->sprite) << "the picture is in the atlas";
      EXPECT_EQ(card->displayImage->sprite->name, c.picture);
    } else {
      EXPECT_TRUE(card->displayReward->gameObject().activeSelf());
    }
    EXPECT_EQ(card->moreThanOneReward, c.cycling);
  }
}

TEST_F(VersusTabOfferDisplayTest, TheListMovesOnEveryThreeSecondsWithMoreThanOneItem) {
  card->Initialize(Items({PlayerBuffs::xpBoost50ItemId, PlayerBuffs::xpBoost100ItemId}));
  // The list gets a frame before its items are counted. That frame's 0.25 s already belongs to the
  // first 3 s.
  engine::Engine::StepFrame(0.25);
  ASSERT_EQ(card->displayReward->rewardItems.size(), 2u);
  // Calls add up: 1 + 10 frames are 2.75 s, one more makes 3 s, 11 more 5.75 s and the last one 6
  // s. Steps of 0.25 are exact in binary, so the sums meet the 3 s borders without rounding error.
  auto after = [&](int frames) {
    for (int i = 0; i < frames; ++i) engine::Engine::StepFrame(0.25);
    return card->displayReward->showedItemIndex;
  };
  // 0.25 s in; frames of 0.25 s.
  EXPECT_EQ(after(10), 0) << "2.75 s";
  EXPECT_EQ(after(1), 1) << "at 3 s the next item";
  EXPECT_EQ(after(11), 1) << "5.75 s";
  EXPECT_EQ(after(1), 0) << "at 6 s, after the last, the first again";
}

TEST_F(VersusTabOfferDisplayTest, PictureIBelongsToTierIPlusTwoOfEachSeasonAndTheMapIsFilledOnce) {
  ZarnothUtils::ContentTable table(VersusRewards::fileName,
                                   "Season 1,,,,,,,,,\n"
                                   "Rank,Item 1,Item 2,,,,,,,\n"
                                   "Rank 1,helmet_a,,,,,,,,\n"
                                   "Rank 2,goggles_a,gloves_a,,,,,,,\n"
                                   "Rank 3,jersey_a,,,,,,,,\n"
                                   ",,,,,,,,,\n"
                                   "Season 2,,,,,,,,,\n"
                                   "Rank,Item 1,,,,,,,,\n"
                                   "Rank 1,helmet_b,,,,,,,,\n"
                                   "Rank 2,jersey_b,,,,,,,,\n",
                                   VersusRewards::Definition());
  // The order matters: the item groups are converted from the table just read, and the picture map
  // is built from the converted rewards.
  VersusRewards::ReadTable(table);
  VersusRewards::ConvertItemGroupsRewardsToActualItems();
  card->previousSeason = 1;
  card->currentSeason = 2;
  // Index 0 goes with Rank 2, so pic_a covers both goggles_a and gloves_a, pic_b goes to jersey_a
  // of Rank 3, and pic_c to jersey_b of season 2. The helmets of Rank 1 get no picture.
  card->previousSeasonSprites = {"pic_a", "pic_b"};
  card->currentSeasonSprites = {"pic_c"};
  card->InitItemToSpriteDict();
  const std::map<std::string, std::string> expected = {
      {"goggles_a", "pic_a"}, {"gloves_a", "pic_a"}, {"jersey_a", "pic_b"}, {"jersey_b", "pic_c"}};
  EXPECT_EQ(card->GetItemToSpriteDict(), expected);
  // A second fill would now give jersey_b the picture "other", so an unchanged map shows that the
  // later call does nothing.
  card->currentSeasonSprites = {"other"};
  card->InitItemToSpriteDict();
  EXPECT_EQ(card->GetItemToSpriteDict(), expected) << "filled once";
}

}  // namespace
}  // namespace mainmenutest
