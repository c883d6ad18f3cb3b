// The reward preview: currencies first by amount, items in the reward's order, colours last (three
// or four as one bundle), the page counter, the two modes' ends and a call overtaken in the same
// frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/ItemColorManager.h"
#include "menus/widgets/RewardsWidget.h"
#include "shared/FreshGarage.h"

namespace {

using Item = RewardsWidget::RewardItem;

// Checks how a Reward becomes a list of preview items and how the widget loads and pages through
// them. ItemsOf does the conversion on its own and is tested without stepping frames, while
// Initialize fills rewardItems only in later frames, so those tests step two frames before reading
// the widget. SetUp registers one part and four colours by hand, which gives the item ids a known
// kind. Reset returns the shared widget to a fresh start between the cases of one test.
class RewardsWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    glimra::testkit::FreshGarage();
    auto part = std::make_shared<BikePart>();
    part->id = "hood_a";
    // The part goes into both the dictionary and the list through the same shared pointer, so
    // lookups by id and walks over the list see one object. The colours below are registered in
    // the same way.
    BikeUpgrades().allPartsDict["hood_a"] = part;
    BikeUpgrades().allPartsList.push_back(part);
    for (const char* id : {"red", "green", "blue", "gold"}) {
      auto color = std::make_shared<ItemColor>();
      color->id = id;
      color->localizationKey = std::string("Colors/") + id;
      ItemColors().allColorsDict[id] = color;
      ItemColors().allColorsList.push_back(color);
    }
    widget = RewardsWidget::Make(engine::CreateUIObject("root")->transform(), "RewardsWidget");
  }
  void TearDown() override { engine::Engine::Reset(); }
  // Reduces the items to their types, so that a whole sequence can be compared in one check.
  static std::vector<Item::Type> Types(const std::vector<Item>& items) {
    std::vector<Item::Type> out;
    for (const Item& i : items) out.push_back(i.type);
    return out;
  }
  RewardsWidget* widget = nullptr;
};

TEST_F(RewardsWidgetTest, CurrenciesComeFirstByAmountThenItemsThenColours) {
  struct Case {
    const char* name;
    Reward reward;
    std::vector<std::string> items;
    std::vector<std::string> sprites;
    std::vector<Item::Type> types;
  };
  // Reward takes its numbers as soft, hard, experience, rewinds, nitro and mod coins, yet the
  // preview puts hard before soft. The digit at the end of a sprite name grows with the amount: 34
  // hard gives 1 and 150 gives 3, while 199 soft gives 1 and 1200 gives 4.
  const std::vector<Case> cases = {
      {"hard, soft and a part",
       Reward(1200, 150, 0, 0, 0, 0),
       {"hood_a"},
       {"reward_hard_3", "reward_soft_4", "reward_part_icon"},
       {Item::Type::Regular, Item::Type::Regular, Item::Type::Regular}},
      {"the amount picks the picture",
       Reward(199, 34, 0, 0, 0, 100),
       {},
       {"reward_hard_1", "reward_soft_1", "reward_modcoin_3"},
       {Item::Type::Regular, Item::Type::Regular, Item::Type::Regular}},
      {"three colours are one bundle, after the part",
       Reward(),
       {"red", "hood_a", "green", "blue"},
       {"reward_part_icon", "reward_color_base"},
       {Item::Type::Regular, Item::Type::TrippleColorBundle}},
      {"four colours",
       Reward(),
       {"red", "green", "blue", "gold"},
       {"reward_color_base"},
       {Item::Type::QuadrupleColorBundle}},
      {"two colours one by one",
       Reward(),
       {"red", "green"},
       {"reward_color_base", "reward_color_base"},
       {Item::Type::Color, Item::Type::Color}},
      {"an unknown id is skipped", Reward(0, 0, 5, 0, 0, 0), {"no_such_thing"}, {"reward_xp"}, {Item::Type::Regular}},
  };
  for (const Case& c : cases) {
    Reward reward = c.reward;
    // Ids are added in the order the case lists them. With red, hood_a, green and blue the part
    // still comes first, and the three colours around it shrink to a single entry, so four ids
    // give two items.
    for (const std::string& id : c.items) reward.AddItem(id, 1);
    const std::vector<Item> items = RewardsWidget::ItemsOf(reward, false);
    std::vector<std::string> sprites;
    for (const Item& i : items) sprites.push_back(i.sprite);
    EXPECT_EQ(sprites, c.sprites) << c.name;
    EXPECT_EQ(Types(items), c.types) << c.name;
  }
}

TEST_F(RewardsWidgetTest, ItemsShowOnALaterFrameWithTheirPageCounter) {
  Reward reward(1200, 150, 0, 0, 0, 0);
  reward.AddItem("hood_a", 1);
  bool done = false;
  // Initialize only starts the load. Right after it isLoading is set and the list is empty; the
  // frames stepped below fill the list, clear the flag and run the Done callback.
  widget->Initialize(&reward, RewardsWidget::ThroughMode::Cycle, false).Done([&] { done = true; });
  EXPECT_TRUE(widget->isLoading);
  EXPECT_TRUE(widget->rewardItems.empty());
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(done);
  // Hard, soft and the part make three items, and the counter starts at the first of them.
  ASSERT_EQ(widget->rewardItems.size(), 3u);
  EXPECT_FALSE(widget->isLoading);
  EXPECT_EQ(widget->pageCountText->text(), "1/3");
  EXPECT_EQ(widget->shownSprite, "reward_hard_3");
  EXPECT_FALSE(widget->useNativeSizeForImages) << "a part's icon is not shown at its own size";
}

TEST_F(RewardsWidgetTest, ThroughCallsBackAtTheEndAndCycleStartsAgain) {
  struct Case {
    RewardsWidget::ThroughMode mode;
    int callbacks;
    const char* shownAfterSecondTap;
  };
  for (const Case& c : std::vector<Case>{{RewardsWidget::ThroughMode::Through, 1, "2/2"},
                                         {RewardsWidget::ThroughMode::Cycle, 0, "1/2"}}) {
    widget->Reset();
    Reward reward(10, 5, 0, 0, 0, 0);
    int through = 0;
    widget->OnThrough([&] { ++through; });
    widget->Initialize(&reward, c.mode, false);
    engine::Engine::StepFrames(2);
    // Two currencies make two pages, so the first tap reaches 2/2 in both modes. The second tap
    // goes past the end: Through calls back once and stays on 2/2, while Cycle returns to 1/2
    // without a call.
    widget->OnTapped();
    EXPECT_EQ(widget->pageCountText->text(), "2/2");
    widget->OnTapped();
    EXPECT_EQ(through, c.callbacks);
    EXPECT_EQ(widget->pageCountText->text(), c.shownAfterSecondTap);
  }
}

TEST_F(RewardsWidgetTest, ASingleItemHidesTheCounterAndNoRewardShowsTheEmptyPicture) {
  Reward one(0, 0, 10, 0, 0, 0);
  widget->Initialize(&one, RewardsWidget::ThroughMode::Cycle, false);
  engine::Engine::StepFrames(2);
  EXPECT_FALSE(widget->pageCountText->gameObject().activeSelf());
  widget->Reset();
  // A null reward is valid input. It ends on the empty picture with isLoading still set, unlike a
  // normal load, which clears the flag.
  widget->Initialize(nullptr, RewardsWidget::ThroughMode::Cycle, false);
  engine::Engine::StepFrames(2);
  EXPECT_EQ(widget->shownSprite, "reward_empty");
  EXPECT_TRUE(widget->isLoading) << "the empty look stays behind the loading state";
}

TEST_F(RewardsWidgetTest, TwoCallsInOneFrameAddOnlyTheSecondsItems) {
  Reward first(0, 0, 10, 0, 0, 0), second(500, 0, 0, 3, 0, 0);
  widget->Initialize(&first, RewardsWidget::ThroughMode::Cycle, false);
  // The second call comes before any frame has run, so the first load is still pending. Its
  // experience item must never arrive: soft and rewinds make two entries, and a third would be a
  // leftover of the first call.
  widget->Initialize(&second, RewardsWidget::ThroughMode::Cycle, false);
  engine::Engine::StepFrames(2);
  ASSERT_EQ(widget->rewardItems.size(), 2u);
  EXPECT_EQ(widget->rewardItems[0].sprite, "reward_soft_3");
  EXPECT_EQ(widget->rewardItems[1].sprite, "reward_rewind");
}

}  // namespace

// Every kind draws a picture, not a bare box: the currencies' and boosts' icons, a part's, and a
// colour's swatch in that colour.
TEST_F(RewardsWidgetTest, EachKindShowsATexturedPicture) {
  // SetUp gives the colours no tint, so red gets one here for the swatch to show. The other kinds
  // expect white, which leaves their pictures untinted.
  ItemColors().allColorsDict["red"]->color = {0.9f, 0.1f, 0.1f, 1};
  struct Case {
    const char* name;
    Reward reward;
    engine::Color tint;
  };
  auto items = [](const char* id) {
    Reward r;
    r.AddItem(id, 1);
    return r;
  };
  const Case cases[] = {
      {"hard", Reward(0, 150, 0, 0, 0, 0), engine::Color::white()},
      {"soft", Reward(1200, 0, 0, 0, 0, 0), engine::Color::white()},
      {"xp", Reward(0, 0, 40, 0, 0, 0), engine::Color::white()},
      {"nitro", Reward(0, 0, 0, 0, 2, 0), engine::Color::white()},
      {"rewind", Reward(0, 0, 0, 2, 0, 0), engine::Color::white()},
      {"part", items("hood_a"), engine::Color::white()},
      {"colour", items("red"), {0.9f, 0.1f, 0.1f, 1}},
      {"battle pass xp boost", items("battle_pass_xp_boost_50"), engine::Color::white()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    widget->Reset();
    // The reward is passed by address. It lives in the cases array, which outlasts the frames
    // stepped for it.
    widget->Initialize(&c.reward, RewardsWidget::ThroughMode::Cycle, false);
    engine::Engine::StepFrames(2);
    // The boost id is not among those SetUp registers, yet it must give an item, unlike the
    // unknown id that is skipped in the ordering test.
    ASSERT_FALSE(widget->rewardItems.empty());
    ASSERT_NE(widget->itemImage->sprite, nullptr) << widget->shownSprite << " draws a bare box";
    EXPECT_NE(widget->itemImage->sprite->texture, nullptr);
    EXPECT_EQ(widget->itemImage->color, c.tint);
  }
}
