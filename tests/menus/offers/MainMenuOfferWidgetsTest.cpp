// The carousel and the folder on screen: the cards' eased slide between the three points, the
// dots following the current card, a vanished current card replaced at once, and a colour tile's
// tints.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/offers/FreeGiftOffer.h"
#include "menus/offers/StoreOfferMainMenu.h"
#include "menus/offers/StoreOfferMainMenuFolder.h"
#include "menus/offers/StoreOfferScrollerController.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Adds a bare 1920 by 1080 root to the menu fixture, so widgets can be built under it without
// opening a menu. Most helpers look cards up by offer name, because a card's index changes when
// the offers are refreshed.
class MainMenuOfferWidgetsTest : public mainmenutest::MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    root_ = engine::CreateUIObject("Root");
    engine::AsRect(*root_)->SetSizeDelta({1920, 1080});
  }
  void TearDown() override {
    // The widgets under the root go while the engine is still up; the base TearDown then resets
    // it.
    engine::Destroy(root_.Get());
    MainMenuTest::TearDown();
  }
  static std::shared_ptr<StoreOffer> Offer(const std::string& name) {
    auto offer = std::make_shared<StoreOffer>();
    offer->offerName = name;
    offer->rewardKey = "rwd_" + name;
    return offer;
  }
  // The offers, made into cards and settled.
  void Show(StoreOfferScrollerController& c, const std::vector<std::string>& names) {
    // The list is replaced, not extended, so a second call acts as a refresh: {A, B, C} followed
    // by {B, C, D} drops A and adds D.
    c.offers.clear();
    for (const std::string& n : names) c.offers.push_back(Offer(n));
    c.UpdateDisplayedOffers();
    Frames(6);
  }
  // The lookup throws for a name without a card, so a missing card fails the test instead of
  // reading as position 0.
  static float X(const StoreOfferScrollerController& c, const std::string& name) {
    return engine::AsRect(c.cards.at(name)->transform())->anchoredPosition().x;
  }
  static bool Shown(const StoreOfferScrollerController& c, const std::string& name) {
    return c.cards.at(name)->gameObject().activeSelf();
  }
  static std::vector<int> Dots(const StoreOfferScrollerController& c) {
    // 0 hidden, 1 regular, 2 active.
    std::vector<int> dots;
    // The dot's own object is checked first, because activeGraphics says nothing useful about a
    // dot that is hidden.
    for (const StoreOfferMainMenuScrollerDot* d : c.scrollDots)
      dots.push_back(!d->gameObject().activeSelf() ? 0 : d->activeGraphics->activeSelf() ? 2 : 1);
    return dots;
  }
  engine::Handle<engine::GameObject> root_;
};

TEST_F(MainMenuOfferWidgetsTest, TheCarouselSlidesTheNextCardInEasedAndMovesTheActiveDot) {
  auto* c = StoreOfferScrollerController::Make(root_->transform(), {}, {440, 290});
  Frames(12);  // its own first fetch of the catalogue's offers has answered: the test's offers stay
  ASSERT_EQ(c->scrollDots.size(), 15u);
  EXPECT_FALSE(c->visibleContent->activeSelf()) << "hidden before its first card";
  Show(*c, {"A", "B", "C"});
  // The three resting points are read from the widget, so the expectations below hold for whatever
  // layout the card size produces.
  const float start = c->startPosition->anchoredPosition().x, display = c->displayPosition->anchoredPosition().x,
              end = c->endPosition->anchoredPosition().x;
  ASSERT_EQ(c->readyCards, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(c->visibleContent->activeSelf());
  EXPECT_TRUE(Shown(*c, "A"));
  EXPECT_FALSE(Shown(*c, "B"));
  EXPECT_EQ(X(*c, "A"), display);
  std::vector<int> want(15, 0);
  // Three offers use three of the fifteen dots: active, regular, regular, then twelve hidden.
  want[0] = 2, want[1] = want[2] = 1;
  EXPECT_EQ(Dots(*c), want);

  // Step is called directly with a fixed frame time, 360 times 1/60 s, which brings the carousel
  // to the end of its six-second wait.
  for (int f = 0; f < 360; ++f) c->Step(kFrame);  // six seconds: the step begins
  // The whole slide is 18 frames, so 9 of them reach its midpoint, where the easing has covered
  // exactly half the distance.
  for (int f = 0; f < 9; ++f) c->Step(kFrame);    // half of the 0.3 s slide
  ASSERT_TRUE(Shown(*c, "A") && Shown(*c, "B"));
  EXPECT_NEAR(X(*c, "A"), (display + end) / 2, 12) << "sine in-out: half way at half time";
  EXPECT_NEAR(X(*c, "B"), (start + display) / 2, 12);
  // The entry point lies to the right of the display point, so a card that has begun to move in
  // has a smaller x.
  EXPECT_LT(X(*c, "B"), start);
  EXPECT_EQ(c->carousel.currentDataIndex, 0) << "the old card is current until the slide ends";
  // With the 9 before, this makes 19 frames, one more than the slide needs, which leaves room for
  // rounding in the summed frame times.
  for (int f = 0; f < 10; ++f) c->Step(kFrame);
  EXPECT_EQ(c->carousel.currentDataIndex, 1);
  EXPECT_EQ(X(*c, "B"), display);
  EXPECT_FALSE(Shown(*c, "A"));
  EXPECT_EQ(X(*c, "A"), start) << "back at the entry point for its next turn";
  want[0] = 1, want[1] = 2;
  EXPECT_EQ(Dots(*c), want);
}

TEST_F(MainMenuOfferWidgetsTest, AVanishedCurrentCardGivesWayToTheFirstRemainingOneAtOnce) {
  auto* c = StoreOfferScrollerController::Make(root_->transform(), {}, {440, 290});
  Frames(12);  // its own first fetch of the catalogue's offers has answered: the test's offers stay
  Show(*c, {"A", "B", "C"});
  // Only A, the card on display, is missing from the second list; B and C stay and D is new.
  Show(*c, {"B", "C", "D"});
  EXPECT_EQ(c->cards.count("A"), 0u);
  // The index is 0 before and after the refresh, so it cannot reveal the change alone. The checks
  // on B's visibility and position and on the status line show that 0 now means B.
  ASSERT_EQ(c->carousel.currentDataIndex, 0);
  EXPECT_TRUE(Shown(*c, "B"));
  EXPECT_EQ(X(*c, "B"), c->displayPosition->anchoredPosition().x) << "no slide";
  EXPECT_EQ(c->carousel.displayedOffers, (std::vector<std::string>{"B", "C", "D"}));
  EXPECT_EQ(c->StatusLine(), "carousel offers 3 dots 3 current 0 B");
}

TEST_F(MainMenuOfferWidgetsTest, AColourTileTintsOneImageAColourAndClearsTheRest) {
  StoreOfferMainMenuFile* tile = StoreOfferMainMenuFile::Make(root_->transform(), "Tile", {232, 260});
  const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  // Three colours go to four images: the first three images take one each and the fourth is left
  // over. The first colour also tints the spray can and the background.
  tile->SetColorOfferObject({red, green, blue});
  EXPECT_TRUE(tile->colorOfferObject->activeSelf());
  EXPECT_FALSE(tile->imageOfferObject->activeSelf());
  EXPECT_EQ(tile->canImageSpray->color, red);
  EXPECT_EQ(tile->backgroundImageToColor->color, red);
  ASSERT_EQ(tile->imageColors.size(), 4u);
  EXPECT_EQ(tile->imageColors[1]->color, green);
  EXPECT_EQ(tile->imageColors[2]->color, blue);
  // Alpha is 0 too, so the left-over image is transparent and not a black patch.
  EXPECT_EQ(tile->imageColors[3]->color, (engine::Color{0, 0, 0, 0}));
}

// Soft currency wins when the first item carries both kinds: 300 soft with 20 hard shows only the
// 300. Hard currency shows when soft is 0, and with neither, or with no item at all, the text
// stays as it was.
TEST_F(MainMenuOfferWidgetsTest, TheGiftBoxShowsTheFirstItemsCurrencyOrKeepsItsText) {
  struct Case {
    const char* name;
    int32_t soft, hard;
    bool item;
    const char* want;
  };
  const Case cases[] = {
      {"soft first", 300, 20, true, "<sprite name=currency soft> 300"},
      {"hard only", 0, 20, true, "<sprite name=currency hard> 20"},
      {"no currency", 0, 0, true, "before"},
      {"no items", 0, 0, false, "before"},
  };
  for (const Case& c : cases) {
    auto go = engine::CreateUIObject("Gift", &root_->transform());
    auto* gift = go->AddComponent<FreeGiftOffer>();
    gift->currencyText = go->AddComponent<engine::Text>();
    // A recognisable starting text lets the last two cases tell "left alone" from "cleared".
    gift->currencyText->SetText("before");
    RewardResult result;
    if (c.item) {
      // The item has to be added before its amounts are set, since items[0] does not exist until
      // then.
      result.AddItem("gift", false, 0);
      result.items[0].regularSoftCurrency = c.soft;
      result.items[0].regularHardCurrency = c.hard;
    }
    bool finished = false;
    gift->OpenGiftBox(result, [&finished] { finished = true; });
    EXPECT_EQ(gift->currencyText->text(), c.want) << c.name;
    // No frame runs between this call and the check, so the finish callback must have been run by
    // the time it returns.
    gift->FinishGiftBoxAnimation();
    EXPECT_TRUE(finished) << c.name;
    engine::Destroy(go.Get());
  }
}

TEST_F(MainMenuOfferWidgetsTest, TheGiftsCurrencyFadesInThenOutAndHides) {
  auto go = engine::CreateUIObject("Gift", &root_->transform());
  auto* gift = go->AddComponent<FreeGiftOffer>();
  auto currency = engine::CreateUIObject("Currency", &go->transform());
  gift->currencyObject = currency.Get();
  gift->currencyCanvasGroup = currency->AddComponent<engine::CanvasGroup>();
  gift->currencyCanvasGroup->alpha = 0;
  // Starts hidden and at alpha 0, so both the activation and the fade can be seen to come from
  // StartCurrencyAnimation.
  currency->SetActive(false);
  // The object is switched on at once, because the fade that follows would be invisible on an
  // inactive object.
  gift->StartCurrencyAnimation();
  EXPECT_TRUE(currency->activeSelf());
  Frames(30);
  EXPECT_FLOAT_EQ(gift->currencyCanvasGroup->alpha, 1);
  // Starts the fade out; by the end of the frames below, the object must be inactive as well as
  // transparent, ready for the next showing.
  gift->FinishGiftBoxAnimation();
  Frames(60);
  EXPECT_FLOAT_EQ(gift->currencyCanvasGroup->alpha, 0);
  EXPECT_FALSE(currency->activeSelf());
}

}  // namespace
