// Tooltips: the background around the text (never below 32 x 46), the arrow's side, two frames of
// layout after a change, and the handler reaching hidden tooltips too.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/Tooltip.h"

namespace {

// The tooltips are tested without the canvas of the other widget tests. Some are made without a
// parent, and the engine is reset before and after each test so that none of them reaches the next
// one.
class TooltipTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }

  // A tooltip under parent with its background, text and (when asked) a 20-wide arrow.
  static Tooltip* Make(engine::Transform* parent, const char* text, ArrowDirection direction, bool arrow = true) {
    auto go = engine::CreateUIObject("Tooltip", parent);
    auto* bg = engine::CreateUIObject("Background", &go->transform())->AddComponent<engine::Image>();
    auto* label = engine::CreateUIObject("Text", &go->transform())->AddComponent<engine::Text>();
    // The rectangle is far larger than the texts used and wrapping is off, so each stays on one
    // line and its measured size comes from the letters, not from the rectangle.
    engine::AsRect(label->transform())->SetSizeDelta({1000, 200});
    label->wrap = false;
    label->SetText(text);
    Tooltip* tooltip = go->AddComponent<Tooltip>();
    tooltip->backgroundImage = bg;
    tooltip->text = label;
    tooltip->arrowDirection = direction;
    // Without an arrow the field is left unset, which lets a test give a direction while there is
    // no arrow to make room for.
    if (arrow) {
      tooltip->arrowImage = engine::CreateUIObject("Arrow", &go->transform())->AddComponent<engine::Image>();
      engine::AsRect(tooltip->arrowImage->transform())->SetSizeDelta({20, 20});
    }
    return tooltip;
  }
  static engine::RectTransform& Rect(engine::Graphic* g) { return *engine::AsRect(g->transform()); }
};

TEST_F(TooltipTest, BackgroundFitsTheTextWithALowerBound) {
  Tooltip* small = Make(nullptr, "a", ArrowDirection::NoArrow);
  Tooltip* wide = Make(nullptr, "A much longer hint than one letter", ArrowDirection::NoArrow);
  // A change is laid out over two frames; the third makes sure that the sizes read below have
  // settled.
  engine::Engine::StepFrames(3);
  const engine::Vector2 s = Rect(small->backgroundImage).sizeDelta();
  EXPECT_GE(s.x, 32);
  EXPECT_GE(s.y, 46);
  const engine::Vector2 text = wide->text->textSize();
  const engine::Vector2 w = Rect(wide->backgroundImage).sizeDelta();
  // The width is the text's plus 16. The height gets no such margin: it is the text's own, or 46
  // if that is less.
  EXPECT_FLOAT_EQ(w.x, text.x + 16);
  EXPECT_FLOAT_EQ(w.y, std::max(text.y, 46.0f));
  EXPECT_EQ(wide->isDirtyFrames(), 0) << "settled after its two frames";
}

TEST_F(TooltipTest, ArrowSideMovesBackgroundOrText) {
  struct Case {
    ArrowDirection direction;
    bool arrow;
    engine::Vector2 background, text;
  };
  // Half of the lowest background height plus the arrow's 20: -23 - 20 = -43.
  const float up = -46.0f / 2 - 20;  // a one-line 40 px text is below 46 high
  // An arrow at the left or right moves the background by the arrow's 20 and leaves the text in
  // place; one above or below moves the text by 43 and leaves the background. The last case has a
  // direction but no arrow image, so nothing moves.
  const Case cases[] = {
      {ArrowDirection::Left, true, {20, 0}, {0, 0}},   {ArrowDirection::Right, true, {-20, 0}, {0, 0}},
      {ArrowDirection::Up, true, {0, 0}, {0, up}},     {ArrowDirection::Down, true, {0, 0}, {0, -up}},
      {ArrowDirection::NoArrow, true, {0, 0}, {0, 0}}, {ArrowDirection::Left, false, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    Tooltip* t = Make(nullptr, "x", c.direction, c.arrow);
    t->fontSize = 30;
    engine::Engine::StepFrames(3);
    // Guards the 43 used above: a text of 46 or more would make the background taller and the
    // expected offset wrong, so the test stops here instead of reporting a misplaced text.
    ASSERT_LT(t->text->textSize().y, 46);
    EXPECT_EQ(Rect(t->backgroundImage).anchoredPosition(), c.background) << static_cast<int>(c.direction);
    EXPECT_EQ(Rect(t->text).anchoredPosition(), c.text) << static_cast<int>(c.direction);
  }
}

TEST_F(TooltipTest, HandlerReachesEveryTooltipBelowIt) {
  auto root = engine::CreateUIObject("Hud");
  auto* handler = root->AddComponent<TooltipHandler>();
  Tooltip* shown = Make(&root->transform(), "a", ArrowDirection::NoArrow);
  Tooltip* hidden = Make(&root->transform(), "b", ArrowDirection::NoArrow);
  hidden->gameObject().SetActive(false);
  // Lets the counters of the first layout run out, so the 2 checked below can only come from the
  // handler.
  engine::Engine::StepFrames(3);

  handler->fontSize = 22;
  handler->UpdateChildTooltips();
  EXPECT_TRUE(hidden->gameObject().activeSelf()) << "inactive ones are reached too";
  for (Tooltip* t : {shown, hidden}) {
    EXPECT_EQ(t->fontSize, 22);
    // The count of frames left to lay out is back at its full two. The first of them already
    // applies the new font size, as the next step shows.
    EXPECT_EQ(t->isDirtyFrames(), 2);
  }
  engine::Engine::StepFrame();
  EXPECT_FLOAT_EQ(shown->text->fontSize, 22) << "laid out with the new size";

  // Visibility goes down to the tooltips through the same handler: the flag is set first, and the
  // call after it hides both.
  handler->areVisible = false;
  handler->SetMaterialsEditFriendly();
  EXPECT_FALSE(shown->gameObject().activeSelf());
  EXPECT_FALSE(hidden->gameObject().activeSelf());
}

}  // namespace
