// The rank badges by tier, a challenge card's state and texts, and the duel button's highlight
// going while the button is held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/duels/VersusCard.h"
#include "menus/mainmenu/MenuFixture.h"
#include "net/endpoints/DuelEndpoints.h"

namespace mainmenutest {
namespace {

using Challenge = ZarnNet::API::Keltrin::Versus::Challenge;

// Tiers count from 1, so a tier's sprite is the one at tier minus one, and anything outside 1 to 3
// is clamped: -1 and 0 give the first sprite, 4 and 9 the third.
TEST(VersusLadderIcons, ATierOutsideTheListTakesTheNearestEnd) {
  const VersusLadderIcons ladder{{"duel_rank_1", "duel_rank_2", "duel_rank_3"}};
  struct Case {
    int32_t tier;
    const char* sprite;
  };
  for (const Case& c : {Case{-1, "duel_rank_1"}, Case{0, "duel_rank_1"}, Case{1, "duel_rank_1"}, Case{2, "duel_rank_2"},
                        Case{3, "duel_rank_3"}, Case{4, "duel_rank_3"}, Case{9, "duel_rank_3"}})
    EXPECT_EQ(ladder.GetSprite(c.tier), c.sprite) << c.tier;
  // With no sprites there is no nearest end to clamp to, so the answer is an empty name.
  EXPECT_EQ(VersusLadderIcons{}.GetSprite(1), "");
}

class VersusCardTest : public MainMenuTest {
 protected:
  // The card is a component of host, and the four state roots are made as children of host.
  VersusCard* card = nullptr;
  engine::Handle<engine::GameObject> host;

  void SetUp() override {
    MainMenuTest::SetUp();
    host = engine::CreateUIObject("Card");
    card = host->AddComponent<VersusCard>();
    auto root = [this](const char* name) { return engine::CreateUIObject(name, &host->transform()).Get(); };
    card->newRoot = root("New");
    card->activeRoot = root("Active");
    card->waitingRoot = root("Waiting");
    card->completedRoot = root("Completed");
    card->activeTrackName = card->activeRoot->AddComponent<engine::Text>();
    // This label sits on the completed root, so the last test of its text reads it while that root
    // is inactive.
    card->activeTimeLeft = card->completedRoot->AddComponent<engine::Text>();
  }

  // Joins the names of the roots that are switched on, with spaces between. Two at once would give
  // "New Active" and none gives "", so comparing with one name also proves the other three are
  // off.
  std::string Shown() const {
    std::string out;
    for (engine::GameObject* r : {card->newRoot, card->activeRoot, card->waitingRoot, card->completedRoot})
      if (r->activeSelf()) out += (out.empty() ? "" : " ") + r->name;
    return out;
  }
};

TEST_F(VersusCardTest, ShowsOneStateByTheChallengeAndTheActiveOnesTimeLeftAndTrack) {
  Challenge active;
  active.levelId = "forest_loop";
  active.secondsUsed = 30.5f;
  Challenge finished = active;
  finished.status = Challenge::Status::Finished;
  Challenge rewarded = active;
  rewarded.status = Challenge::Status::Rewarded;
  struct Case {
    const char* name;
    const Challenge* challenge;
    const char* shown;
  };
  // One card goes through the cases in this order, and the last depends on it: a rewarded
  // challenge leaves the card as it was, so "Active" is what the case before it left.
  for (const Case& c : {Case{"none", nullptr, "New"}, Case{"finished", &finished, "Completed"},
                        Case{"active", &active, "Active"}, Case{"rewarded changes nothing", &rewarded, "Active"}}) {
    card->Init(c.challenge, 2);
    EXPECT_EQ(Shown(), c.shown) << c.name;
    EXPECT_EQ(card->slot, 2);
  }
  // The 30.5 seconds used and the 89.5 left add up to an allowance of 120, which the test doesn't
  // set itself.
  EXPECT_EQ(card->activeTimeLeft->text(), "Time left: 89.5 seconds");
  EXPECT_EQ(card->activeTrackName->text(), "Track: forest_loop");
}

TEST_F(VersusCardTest, TheButtonHighlightGoesWhileTheButtonIsHeld) {
  auto* button = host->AddComponent<MainMenuVersusButtonHighlight>();
  // The highlight is just an object to switch off and on; the card's "New" root is borrowed for
  // it.
  button->highlight = card->newRoot;
  button->OnButtonDown();
  EXPECT_FALSE(button->highlight->activeSelf());
  button->OnButtonUp();
  EXPECT_TRUE(button->highlight->activeSelf());
}

}  // namespace
}  // namespace mainmenutest
