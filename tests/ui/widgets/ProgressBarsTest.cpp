// The progress bars: experience fills and its gain over 1.2 s, a bar between two values, the
// bar stretched over its width, and the row of steps.
#include <gtest/gtest.h>

#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/widgets/ProgressBars.h"

namespace {

// Builds each kind of bar from bare UI objects, gives it a value and reads back what it moved:
// slider values, anchors, offsets or active flags. Most checks follow the call directly, as these
// bars change at once; only an experience gain is animated and needs frames stepped before its end
// value shows. The engine is reset around each test, so no objects are shared between them.
class ProgressBarsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override {
    // Comes before the engine reset, so a fill still running is not carried into the next test.
    engine::Tweens::KillAll();
    engine::Engine::Reset();
  }
};

TEST_F(ProgressBarsTest, ExperienceFillIsClampedAndGuarded) {
  struct Case {
    float current, needed, fill;
  };
  // 50 of 100 gives 0.5, 150 of 100 would be 1.5 and is held at 1, and -10 is held at 0. A
  // requirement of 0 gives an empty bar instead of a division by zero.
  const Case cases[] = {{50, 100, 0.5f}, {150, 100, 1}, {10, 0, 0}, {-10, 100, 0}, {0, 100, 0}};
  for (const Case& c : cases) {
    auto go = engine::CreateUIObject("Xp");
    auto* bar = go->AddComponent<ExperienceProgressBar>();
    bar->currentXPSlider = engine::CreateUIObject("Current", &go->transform())->AddComponent<engine::Slider>();
    bar->newXPSlider = engine::CreateUIObject("New", &go->transform())->AddComponent<engine::Slider>();
    bar->Init(c.current, c.needed);
    EXPECT_FLOAT_EQ(bar->currentXPSlider->value(), c.fill) << c.current << " of " << c.needed;
    EXPECT_FLOAT_EQ(bar->newXPSlider->value(), c.fill) << c.current << " of " << c.needed;
    // The getters return the numbers as given: for 150 of 100 the fill is 1 but currentXP stays
    // 150.
    EXPECT_FLOAT_EQ(bar->currentXP(), c.current);
    EXPECT_FLOAT_EQ(bar->xpNeeded(), c.needed);
  }
}

TEST_F(ProgressBarsTest, GainedExperienceFillsOverOnePointTwoSeconds) {
  auto go = engine::CreateUIObject("Xp");
  auto* bar = go->AddComponent<ExperienceProgressBar>();
  bar->currentXPSlider = engine::CreateUIObject("Current", &go->transform())->AddComponent<engine::Slider>();
  bar->newXPSlider = engine::CreateUIObject("New", &go->transform())->AddComponent<engine::Slider>();
  bar->Init(20, 100);
  bar->AddExperience(30);
  // The gain does not jump: the fill starts at 20 / 100 and heads for (20 + 30) / 100 = 0.5.
  EXPECT_FLOAT_EQ(bar->newXPSlider->value(), 0.2f);
  // 1.2 s is 72 frames at 60 a second. The checks below only ask for a value between the two ends,
  // so they do not depend on the easing curve.
  engine::Engine::StepFrames(36);  // half way
  EXPECT_GT(bar->newXPSlider->value(), 0.2f);
  EXPECT_LT(bar->newXPSlider->value(), 0.5f);
  // 36 + 40 = 76 frames, a few past the end, so the fill has settled.
  engine::Engine::StepFrames(40);
  EXPECT_FLOAT_EQ(bar->newXPSlider->value(), 0.5f);
  EXPECT_FLOAT_EQ(bar->currentXPSlider->value(), 0.2f) << "what was held stays";
  EXPECT_FLOAT_EQ(bar->currentXP(), 20) << "the kept experience does not change";

  // A gain past the requirement stops full; a second gain starts again from the kept fill.
  bar->AddExperience(500);
  // The bar falls back from 0.5 to 0.2 because the first gain was never added to the kept 20. The
  // new target, (20 + 500) / 100 = 5.2, is held at 1.
  EXPECT_FLOAT_EQ(bar->newXPSlider->value(), 0.2f);
  engine::Engine::StepFrames(80);
  EXPECT_FLOAT_EQ(bar->newXPSlider->value(), 1);
}

TEST_F(ProgressBarsTest, BetweenTwoValues) {
  auto go = engine::CreateUIObject("Bar");
  auto* bar = go->AddComponent<UIProgressBar>();
  bar->progressTransform = engine::AsRect(*engine::CreateUIObject("Fill", &go->transform()));
  // The vertical anchors differ from 0 and 1, so a write that touched them would show.
  bar->progressTransform->SetAnchors({0, 0.25f}, {1, 0.75f});
  bar->minValue = 10;
  bar->maxValue = 30;
  // 15 lies (15 - 10) / (30 - 10) = 0.25 of the way; 5 and 99 fall outside and are held at 0 and
  // 1.
  const std::pair<float, float> cases[] = {{5, 0}, {10, 0}, {15, 0.25f}, {30, 1}, {99, 1}};
  for (auto [value, fill] : cases) {
    bar->SetValue(value);
    EXPECT_FLOAT_EQ(bar->progressTransform->anchorMax().x, fill) << value;
    EXPECT_FLOAT_EQ(bar->progressTransform->anchorMax().y, 0.75f) << "the vertical anchor stays";
  }
  // Unlike SetValue this does not clamp, so callers must keep to 0 to 1 themselves if they want
  // the fill inside the bar.
  bar->SetNormalizedValue(1.5f);
  EXPECT_FLOAT_EQ(bar->progressTransform->anchorMax().x, 1.5f) << "the normalised value is taken as given";
  // No range: empty below the end, full from it on, never not-a-number.
  bar->minValue = bar->maxValue = 1;
  // With both ends at 1 the plain formula would divide by zero, and for the value 1 it would be 0
  // / 0.
  bar->SetValue(0.5f);
  EXPECT_FLOAT_EQ(bar->progressTransform->anchorMax().x, 0);
  bar->SetValue(1);
  EXPECT_FLOAT_EQ(bar->progressTransform->anchorMax().x, 1);
}

TEST_F(ProgressBarsTest, StretchedFillMovesItsRightEdgeByTheBarsWidth) {
  auto go = engine::CreateUIObject("Bar");
  engine::AsRect(*go)->SetSizeDelta({400, 40});
  auto* bar = go->AddComponent<LinearProgressBar>();
  bar->progressBarFill = engine::AsRect(*engine::CreateUIObject("Fill", &go->transform()));
  bar->progressBarFill->Stretch(0, 0, 0, 0);
  bar->progressBarFill->SetOffsetMax({0, -3});
  // The right offset is (progress - 1) times the width of 400: at 0.25 that is -0.75 x 400 = -300,
  // and a full bar has no offset.
  const std::pair<float, float> cases[] = {{1, 0}, {0.25f, -300}, {0, -400}};
  for (auto [progress, right] : cases) {
    bar->SetProgress(progress);
    EXPECT_FLOAT_EQ(bar->progressBarFill->offsetMax().x, right) << progress;
    EXPECT_FLOAT_EQ(bar->progressBarFill->offsetMax().y, -3) << "the vertical offset stays";
  }
}

TEST_F(ProgressBarsTest, StepsFilledByTruncation) {
  auto go = engine::CreateUIObject("Steps");
  auto* bar = go->AddComponent<DiscreteProgressBar>();
  for (int i = 0; i < 5; ++i) {
    // The two lists run in parallel: index i in both stands for the same step, so they must be
    // filled to the same length.
    bar->progressIndicators.push_back(&*engine::CreateUIObject("On", &go->transform()));
    bar->nonProgressIndicators.push_back(&*engine::CreateUIObject("Off", &go->transform()));
  }
  // The count is progress times 5 with the fraction dropped: 0.19 gives 0.95 and so 0, 0.99 gives
  // 4.95 and so 4. Only a full 1 lights the fifth step.
  const std::pair<float, int> cases[] = {{0, 0}, {0.19f, 0}, {0.2f, 1}, {0.99f, 4}, {1, 5}};
  for (auto [progress, filled] : cases) {
    bar->SetProgress(progress);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(bar->progressIndicators[i]->activeSelf(), i < filled) << progress << " step " << i;
      // Exactly one object of each pair is active, so a step never shows both looks or neither.
      EXPECT_EQ(bar->nonProgressIndicators[i]->activeSelf(), i >= filled) << progress << " step " << i;
    }
  }
  // No steps: nothing to do, nothing fails.
  DiscreteProgressBar* empty = go->AddComponent<DiscreteProgressBar>();
  empty->SetProgress(0.5f);
}

}  // namespace
