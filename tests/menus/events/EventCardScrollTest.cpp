// The spring-driven card row: it comes to rest with a card in the middle and opens it, keeps
// only the newest opened card open, shrinks cards away from the middle, and drags only with at
// least two cards.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "menus/events/EventCardScroll.h"
#include "menus/mainmenu/MenuFixture.h"

namespace mainmenutest {
namespace {

// Builds the row by hand under a viewport centred on the origin, so a card is in the middle when
// its world x is 0. Whether a card is open is a flag on its own animator, which is why each card
// gets one.
class EventCardScrollTest : public MainMenuTest {
 protected:
  // A parent at the origin holding the row; `cards` cards 100 wide, 150 apart from x 0.
  EventCardScroll* Row(int cards, float startX) {
    root_ = engine::CreateUIObject("Viewport");
    engine::AsRect(*root_)->SetSizeDelta({600, 200});
    auto content = engine::CreateUIObject("Content", &root_->transform());
    engine::AsRect(*content)->SetAnchoredPosition({startX, 0});
    auto controller = std::make_shared<engine::AnimatorController>();
    engine::AnimatorState idle;
    idle.name = "Idle";
    controller->states.push_back(idle);
    // Declares the flag under the name the row uses for it; without it the cards' animators would
    // have nothing to hold the open state.
    engine::AnimatorParameter open;
    open.name = EventCardScroll::openFlag;
    controller->parameters.push_back(open);
    for (int i = 0; i < cards; ++i) {
      auto card = engine::CreateUIObject("Card" + std::to_string(i), &content->transform());
      engine::RectTransform* rt = engine::AsRect(*card);
      rt->SetSizeDelta({100, 100});
      rt->SetAnchoredPosition({150.0f * static_cast<float>(i), 0});
      card->AddComponent<engine::Animator>()->SetController(controller);
    }
    // Added last, when the cards are already children of the content.
    return content->AddComponent<EventCardScroll>();
  }
  void TearDown() override {
    // The dragging test destroys its rows itself and empties the handle, so there may be nothing
    // left to destroy.
    if (root_) engine::DestroyImmediate(root_.Get());
    MainMenuTest::TearDown();
  }
  static float X(const engine::Transform& t) { return t.position().x; }
  engine::Handle<engine::GameObject> root_;
};

TEST_F(EventCardScrollTest, ComesToRestWithTheNearestCardInTheMiddleAndOpensIt) {
  // With the content at -190 the cards stand at -190, -40 and 110, so card 1 is the nearest to 0
  // and the spring has to pull the row 40 to the right.
  EventCardScroll* row = Row(3, -190);  // card 1 sits 40 left of the middle
  row->automaticOpenCenterContent = true;
  engine::GameObject* card1 = row->NearestCard();
  ASSERT_TRUE(card1);
  EXPECT_EQ(card1->name, "Card1");
  engine::Engine::StepFrame();
  EXPECT_FALSE(EventCardScroll::IsOpen(*card1)) << "still moving";
  // A card opens only once the row has come to rest; 600 frames is the limit for getting there.
  ASSERT_TRUE(engine::Engine::StepUntil([card1] { return EventCardScroll::IsOpen(*card1); }, 600));
  EXPECT_NEAR(X(card1->transform()), 0, 1);
  engine::Engine::StepFrame();
  ASSERT_EQ(row->openCards.size(), 1u) << "taken in on the next frame";
  EXPECT_EQ(row->openCards[0].Get(), card1);
}

TEST_F(EventCardScrollTest, OnlyTheNewestOpenedCardStaysOpen) {
  EventCardScroll* row = Row(3, 0);
  // Keeps the row still, so that only the opening of cards is at work.
  row->springEnabled = false;
  auto& children = row->transform().children();
  engine::GameObject& a = children[0]->gameObject();
  engine::GameObject& b = children[2]->gameObject();
  EventCardScroll::SetOpen(a, true);
  // The frame in between lets the row take in the first card before the second opens, which is how
  // it knows which one is newer.
  engine::Engine::StepFrame();
  EventCardScroll::SetOpen(b, true);
  engine::Engine::StepFrame();
  EXPECT_FALSE(EventCardScroll::IsOpen(a));
  EXPECT_TRUE(EventCardScroll::IsOpen(b));
  ASSERT_EQ(row->openCards.size(), 1u);
  EXPECT_EQ(row->openCards[0].Get(), &b);
}

// Card 1 stands 150 from the middle, more than half its width of 50. One frame takes its scale
// from 1 to 0.96, a tenth of the way towards 0.6. The z scale isn't eased and is 0 after that one
// frame.
TEST_F(EventCardScrollTest, CardsAwayFromTheMiddleShrinkATenthOfTheWayEachFrame) {
  EventCardScroll* row = Row(2, 0);
  row->scaleContent = true;
  row->springEnabled = false;
  engine::Engine::StepFrame();
  const auto& children = row->transform().children();
  EXPECT_FLOAT_EQ(children[0]->localScale().x, 1) << "in the middle";
  EXPECT_FLOAT_EQ(children[1]->localScale().x, 0.96f) << "150 away, past half its width";
  EXPECT_FLOAT_EQ(children[1]->localScale().z, 0);
}

TEST_F(EventCardScrollTest, DraggingNeedsTwoCards) {
  struct Case {
    int cards;
    bool moves;
  };
  for (const Case c : {Case{1, false}, Case{3, true}}) {
    EventCardScroll* row = Row(c.cards, 0);
    // Opened beforehand so that the start of a drag can be seen to close it.
    EventCardScroll::SetOpen(row->transform().children()[0]->gameObject(), true);
    engine::PointerEventData e;
    // The y part has to be ignored, because the row moves only sideways.
    e.delta = {-30, 5};
    row->OnBeginDrag(e);
    EXPECT_EQ(row->draging, c.moves) << c.cards;
    // The spring rests during a drag, as it would pull against the pointer, and comes back when
    // the drag ends.
    EXPECT_EQ(row->springEnabled, !c.moves) << c.cards;
    EXPECT_EQ(EventCardScroll::IsOpen(row->transform().children()[0]->gameObject()), !c.moves) << c.cards;
    row->OnDrag(e);
    EXPECT_FLOAT_EQ(row->contentRect->anchoredPosition().x, c.moves ? -30.0f : 0.0f) << c.cards;
    EXPECT_FLOAT_EQ(row->contentRect->anchoredPosition().y, 0) << c.cards;
    row->OnEndDrag(e);
    EXPECT_FALSE(row->draging) << c.cards;
    EXPECT_TRUE(row->springEnabled) << c.cards;
    engine::DestroyImmediate(root_.Get());
    // Emptied so that TearDown does not destroy the last row a second time.
    root_ = {};
  }
}

}  // namespace
}  // namespace mainmenutest
