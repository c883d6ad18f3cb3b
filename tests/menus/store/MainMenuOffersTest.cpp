// The main menu's store entries: the picture fit (quarter turns swap the parent's sides), the
// card's background rows, the two slots' order with the welcome offer, and the store button
// following the top bar, and the display holding back while the duel matchmaking shows.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/offers/CurrencyOfferWidget.h"
#include "menus/offers/MainMenuStoreButton.h"
#include "menus/offers/StoreOfferMainMenu.h"
#include "menus/offers/StoreOfferMainMenuDisplay.h"
#include "ui/widgets/WidgetArt.h"

namespace {

using Look = StoreOfferMainMenu::Look;
using Style = StoreOfferMainMenu::SizeToParentStyle;
using Item = GarageItemType;

class MainMenuOffersTest : public mainmenutest::MainMenuTest {};

// Runs SizeToParent on a throwaway parent and image and returns the size it leaves. A sprite width
// of 0 stands for an image with no sprite. The child starts at 10 by 10, a size no case expects,
// so a call that changed nothing would show.
engine::Vector2 Fit(engine::Vector2 parentSize, engine::Vector2 sprite, float degrees, bool keep, Style style,
                    engine::Vector2 padding = {}) {
  auto root = engine::CreateUIObject("Parent");
  auto* parent = engine::AsRect(*root);
  parent->SetSizeDelta(parentSize);
  engine::RectTransform* child = widgets::Box(*parent, {.name = "Image", .size = {10, 10}});
  auto* image = child->gameObject().AddComponent<engine::Image>();
  if (sprite.x > 0) {
    auto s = std::make_shared<engine::Sprite>();
    s->rect = {0, 0, sprite.x, sprite.y};
    image->sprite = s;
  }
  // The turn is set before sizing, since SizeToParent takes it into account when choosing which
  // parent side to use.
  child->SetLocalEulerAngles({0, 0, degrees});
  StoreOfferMainMenu::SizeToParent(*image, keep, style, padding.x, padding.y);
  // Copied out before the root is destroyed, because the child's rect goes with it.
  const engine::Vector2 size{child->rect().width, child->rect().height};
  engine::Destroy(root.Get());
  return size;
}

TEST_F(MainMenuOffersTest, SizeToParentFitsInsideAndSwapsTheParentsSidesAtAQuarterTurn) {
  struct Case {
    const char* name;
    engine::Vector2 parent, sprite;
    float degrees;
    bool keep;
    Style style;
    engine::Vector2 padding, want;
  };
  // The 200 by 100 sprite has aspect 2, so in a 300 square it fits as 300 by 150, while Height
  // keeps 300 high and overflows to 600 wide. Padding is taken off once per axis: 320 - 20 = 300.
  // At 90 degrees the 400 by 100 parent counts as 100 by 400, giving 100 by 50; at 270 by Height,
  // 400 high gives 800 wide.
  const Case cases[] = {
      {"wide sprite in a square", {300, 300}, {200, 100}, 0, true, Style::Default, {}, {300, 150}},
      {"tall sprite in a square", {300, 300}, {100, 200}, 0, true, Style::Default, {}, {150, 300}},
      {"by height", {300, 300}, {200, 100}, 0, true, Style::Height, {}, {600, 300}},
      {"by width", {400, 100}, {100, 100}, 0, true, Style::Width, {}, {400, 400}},
      {"padded", {320, 320}, {200, 100}, 0, true, Style::Default, {20, 20}, {300, 150}},
      {"a quarter turn swaps", {400, 100}, {200, 100}, 90, true, Style::Default, {}, {100, 50}},
      {"three quarters swap", {400, 100}, {200, 100}, 270, true, Style::Height, {}, {800, 400}},
      {"a half turn does not", {400, 100}, {200, 100}, 180, true, Style::Height, {}, {200, 100}},
      {"stretched without the aspect", {300, 120}, {200, 100}, 0, false, Style::Default, {}, {300, 120}},
      {"no sprite", {300, 300}, {0, 0}, 0, true, Style::Default, {}, {1, 1}},
  };
  for (const Case& c : cases) {
    const engine::Vector2 got = Fit(c.parent, c.sprite, c.degrees, c.keep, c.style, c.padding);
    EXPECT_NEAR(got.x, c.want.x, 0.01f) << c.name;
    EXPECT_NEAR(got.y, c.want.y, 0.01f) << c.name;
  }
}

// The rows are tried in order and the first match wins. A missing reward or a freebie comes before
// currency, hard currency before soft, and the first item's type counts when the reward has no
// currency.
TEST_F(MainMenuOffersTest, TheCardsBackgroundIsTheFirstRowTheRewardMatches) {
  StoreOffer regular, freebie;
  freebie.offerType = OfferType::Freebie;
  // The gems reward holds soft and hard currency together, so its rows prove precedence and not
  // just detection: it gives Free on a freebie and Gems on a regular offer, even with rider gear
  // as the first item.
  const Reward gems(1000, 50, 0, 0, 0, 0), coins(500, 0, 0, 0, 0, 0), empty;
  struct Case {
    const char* name;
    const StoreOffer* offer;
    const Reward* reward;
    std::optional<Item> first;
    Look want;
  };
  const Case cases[] = {
      {"no reward", &regular, nullptr, std::nullopt, Look::Free},
      {"a freebie", &freebie, &gems, std::nullopt, Look::Free},
      {"hard before soft", &regular, &gems, Item::RiderGear, Look::Gems},
      {"soft", &regular, &coins, std::nullopt, Look::Coins},
      {"a decal", &regular, &empty, Item::SledDecal, Look::BikeDecal},
      {"a trail", &regular, &empty, Item::Trails, Look::BikeDecal},
      {"a colour", &regular, &empty, Item::Color, Look::Color},
      {"rider gear", &regular, &empty, Item::RiderGear, Look::RiderGear},
      {"another item", &regular, &empty, Item::ModChest, Look::BikePart},
      {"no items", &regular, &empty, std::nullopt, Look::Combo},
  };
  for (const Case& c : cases) EXPECT_EQ(StoreOfferMainMenu::LookOf(c.offer, c.reward, c.first), c.want) << c.name;
}

// NextPair keeps no state of its own here: the caller passes back the first slot of the previous
// pair, and the next pair follows from that, the offer count and the welcome offer's index.
TEST_F(MainMenuOffersTest, TheSlotsMoveOnByOneAndTheWelcomeOfferKeepsTheSecond) {
  using Pair = StoreOfferMainMenuDisplay::Pair;
  // The welcome field is an index into the n offers, with -1 for none. Each refresh is the
  // expected first and second slot.
  struct Case {
    const char* name;
    int n, welcome;
    std::vector<std::pair<int, int>> refreshes;
  };
  // With three plain offers the first slot goes 1, 2, 0 and wraps. In the W A B row W has index 0:
  // after 2 the next would be 0, which is skipped, so the first slot returns to 1 while the second
  // stays 0.
  const Case cases[] = {
      {"A B C: (B,C) (C,A) (A,B)", 3, -1, {{1, 2}, {2, 0}, {0, 1}, {1, 2}}},
      {"A W: always (A,W)", 2, 1, {{0, 1}, {0, 1}, {0, 1}}},
      {"W A B: the first skips W", 3, 0, {{1, 0}, {2, 0}, {1, 0}}},
      {"two plain", 2, -1, {{1, 0}, {0, 1}}},
  };
  for (const Case& c : cases) {
    int first = 0;
    for (const auto& [a, b] : c.refreshes) {
      const Pair p = StoreOfferMainMenuDisplay::NextPair(c.n, first, c.welcome);
      EXPECT_EQ(p.first, a) << c.name;
      EXPECT_EQ(p.second, b) << c.name;
      // Feeds the result into the next refresh, so a wrong pair also upsets the ones after it.
      first = p.first;
    }
  }
}

// An entry that was not installed must count as not showing, so a missing duel screen cannot hold
// the offers back.
TEST_F(MainMenuOffersTest, TheDisplayWaitsWhileTheDuelMatchmakingShows) {
  struct Case {
    const char* name;
    std::optional<bool> showing;  // none: the entry left empty
    bool blocked;
  };
  const Case cases[] = {{"no duel screen entry", std::nullopt, false},
                        {"matchmaking hidden", false, false},
                        {"matchmaking showing", true, true}};
  for (const Case& c : cases) {
    UIServices::Edit([&](UIServices& s) {
      // Cleared first, so the row without an entry tests an empty one and does not inherit an
      // earlier callback. The next line copies the bool into the callback, which then needs no
      // reference to the row.
      s.duelMatchmakingShowing = nullptr;
      if (c.showing) s.duelMatchmakingShowing = [v = *c.showing] { return v; };
    });
    EXPECT_EQ(StoreOfferMainMenuDisplay::isBlocked(), c.blocked) << c.name;
  }
}

TEST_F(MainMenuOffersTest, TheStoreButtonStartsHiddenFiveHundredToTheRightAndSlidesOnlyWhenNotOverridden) {
  auto root = engine::CreateUIObject("Root");
  engine::AsRect(*root)->SetSizeDelta({1920, 1080});
  MainMenuStoreButton* button = MainMenuStoreButton::Make(root->transform(), {-190, -200});
  Frames(1);
  // Read after one frame. The hidden place is measured from the visible one: an offset of 500 to
  // the right, where the button also starts.
  EXPECT_EQ(button->hiddenLocalPosition.x, button->visibleLocalPosition.x + 500);
  EXPECT_TRUE(button->isHidden);
  EXPECT_EQ(button->canvas->alpha, 0);
  EXPECT_FALSE(button->canvas->interactable);
  auto* rt = engine::AsRect(button->transform());
  EXPECT_EQ(rt->anchoredPosition().x, button->hiddenLocalPosition.x);
  // No top bar that can open the store here: the poll keeps it hidden.
  Frames(20);
  EXPECT_TRUE(button->isHidden);
  // TestShow overrides the poll that kept the button hidden for the 20 frames before. Alpha jumps
  // to 1 at once, but the position needs time, so it is compared after 45 frames.
  button->TestShow();
  EXPECT_EQ(button->canvas->alpha, 1) << "shown at once, then slides in";
  Frames(45);
  EXPECT_FALSE(button->isHidden) << "overridden: the poll leaves it shown";
  EXPECT_NEAR(rt->anchoredPosition().x, button->visibleLocalPosition.x, 0.01f);
  // Hiding works the other way round: input stops at once, while isHidden and the final position
  // are checked after the slide has had 45 frames.
  button->TestHide();
  EXPECT_FALSE(button->canvas->interactable) << "not interactable during the slide out";
  Frames(45);
  EXPECT_TRUE(button->isHidden);
  EXPECT_NEAR(rt->anchoredPosition().x, button->hiddenLocalPosition.x, 0.01f);
  engine::Destroy(root.Get());
}

// A title names one currency. With 500 soft and 20 hard the text shows 500 and leaves the 20 out;
// with neither, the result is an empty optional and not an empty string.
TEST_F(MainMenuOffersTest, TheCurrencyTitleTakesTheSoftAmountBeforeTheHardOne) {
  struct Case {
    const char* name;
    int32_t soft, hard;
    bool item;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"both", 500, 20, false, "<size=120%><sprite name=currency soft></size><space=4>500"},
      {"hard only", 0, 50, false, "<size=120%><sprite name=currency hard></size><space=4>50"},
      {"items only", 0, 0, true, std::nullopt},
  };
  for (const Case& c : cases) {
    Reward reward;
    reward.soft = c.soft;
    reward.hard = c.hard;
    if (c.item) reward.itemRewards.push_back({"Helmet_1", 1});
    EXPECT_EQ(CurrencyOfferWidget::TitleOf(reward), c.want) << c.name;
  }
}

}  // namespace
