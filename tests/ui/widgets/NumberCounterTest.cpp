// The number counter: its steps (size, count, last value, time), the invariant number format,
// counts that are stopped or not started, the localised parameter, and the pop that returns the
// label to its own size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "core/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/widgets/NumberCounter.h"

namespace {

class NumberCounterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    auto go = engine::CreateUIObject("Counter");
    label = go->AddComponent<engine::Text>();
    counter = go->AddComponent<NumberCounter>();
    counter->text = label;
  }
  void TearDown() override {
    engine::Tweens::KillAll();
    engine::Engine::Reset();
  }

  // Every text the label shows, one entry per change, until it stops changing for a second.
  struct Run {
    std::vector<std::string> shown;
    double seconds = 0;  // from the set to the last change
  };
  Run CountTo(int value) {
    Run run;
    const double start = engine::Time::unscaledTimeAsDouble();
    std::string last = label->text();
    auto look = [&] {
      if (label->text() == last) return;
      last = label->text();
      run.shown.push_back(last);
      run.seconds = engine::Time::unscaledTimeAsDouble() - start;
    };
    counter->SetValue(value);
    look();
    for (int frame = 0, quiet = 0; frame < 600 && quiet < 60; ++frame) {
      const size_t before = run.shown.size();
      engine::Engine::StepFrame();
      look();
      quiet = run.shown.size() == before ? quiet + 1 : 0;
    }
    return run;
  }

  engine::Text* label = nullptr;
  NumberCounter* counter = nullptr;
};

TEST_F(NumberCounterTest, StepsCountAndTime) {
  struct Case {
    int from, to;
    size_t steps;
    const char* firstShown;
    const char* lastShown;
    double minSeconds, maxSeconds;
  };
  const Case cases[] = {
      // 1000 / 30 rounds up to 34: 29 steps of 34 and a last one cut to the target.
      {0, 1000, 30, "34", "1,000", 0.9, 1.05},
      // Small differences go by 1, each a thirtieth of a second.
      {500, 490, 10, "499", "490", 0.28, 0.32},
      {0, 10, 10, "1", "10", 0.28, 0.32},
      // Downwards the step rounds down (away from zero): -2000 / 30 -> -67.
      {2000, 0, 30, "1,933", "0", 0.9, 1.05},
      {-5, 5, 10, "-4", "5", 0.28, 0.32},
  };
  for (const Case& c : cases) {
    SetUp();
    counter->SetValue(c.from);
    engine::Engine::StepFrames(200);
    const Run run = CountTo(c.to);
    ASSERT_EQ(run.shown.size(), c.steps) << c.from << " -> " << c.to;
    EXPECT_EQ(run.shown.front(), c.firstShown) << c.from << " -> " << c.to;
    EXPECT_EQ(run.shown.back(), c.lastShown) << c.from << " -> " << c.to;
    EXPECT_GE(run.seconds, c.minSeconds) << c.from << " -> " << c.to;
    EXPECT_LE(run.seconds, c.maxSeconds) << c.from << " -> " << c.to;
    EXPECT_EQ(counter->Value(), c.to);
  }
}

TEST_F(NumberCounterTest, ThousandsSeparatedInvariantly) {
  const std::pair<int64_t, const char*> cases[] = {{0, "0"},          {999, "999"},
                                                   {1000, "1,000"},   {1234567, "1,234,567"},
                                                   {-1000, "-1,000"}, {2147483647, "2,147,483,647"}};
  for (auto [value, text] : cases) EXPECT_EQ(NumberCounter::Format(value), text);
}

TEST_F(NumberCounterTest, FirstStepShowsAtOnceAndTheValueIsStoredAtOnce) {
  counter->SetValue(1000);
  EXPECT_EQ(label->text(), "34");
  EXPECT_EQ(counter->Value(), 1000);
}

TEST_F(NumberCounterTest, SameValueTouchesNothing) {
  label->SetText("untouched");
  counter->SetValue(0);
  engine::Engine::StepFrames(10);
  EXPECT_EQ(label->text(), "untouched");
}

TEST_F(NumberCounterTest, ANewCountStartsFromTheStoredTargetNotTheScreen) {
  counter->SetValue(1000);
  engine::Engine::StepFrames(6);  // part way: a few steps of 34
  ASSERT_NE(label->text(), "1,000");
  const Run run = CountTo(990);
  // From 1000 (stored), not from the number on screen: ten steps down.
  ASSERT_EQ(run.shown.size(), 10u);
  EXPECT_EQ(run.shown.front(), "999");
  EXPECT_EQ(run.shown.back(), "990");
}

TEST_F(NumberCounterTest, TheSameTargetAgainLetsTheCountFinish) {
  counter->SetValue(1000);
  engine::Engine::StepFrames(6);
  const Run run = CountTo(1000);
  ASSERT_FALSE(run.shown.empty());
  EXPECT_EQ(run.shown.back(), "1,000");
}

TEST_F(NumberCounterTest, DisablingEndsTheCountWhereItIs) {
  counter->SetValue(1000);
  engine::Engine::StepFrames(6);
  const std::string partWay = label->text();
  counter->gameObject().SetActive(false);
  engine::Engine::StepFrames(120);
  EXPECT_EQ(label->text(), partWay);
  // An inactive counter shows a new value at once.
  counter->SetValue(5);
  EXPECT_EQ(label->text(), "5");
}

TEST_F(NumberCounterTest, LocalisedParameter) {
  LocalizationManager::SetTerm("Test/Counter/Coins", "You have {COUNT} coins");
  counter->useLocalizationParameters = true;
  counter->textTerm = "Test/Counter/Coins";
  counter->paramName = "COUNT";
  CountTo(1500);
  EXPECT_EQ(label->text(), "You have 1,500 coins");
  LocalizationManager::Reset();
}

TEST_F(NumberCounterTest, PopGoesOutAndComesBackToOwnSizeWithDepthOne) {
  counter->useAnimation = true;
  engine::Transform& t = label->transform();
  counter->SetValue(3);
  float peak = 1;
  for (int frame = 0; frame < 120; ++frame) {
    engine::Engine::StepFrame();
    const engine::Vector3 s = t.localScale();
    EXPECT_FLOAT_EQ(s.z, 1) << "frame " << frame;
    EXPECT_FLOAT_EQ(s.x, s.y);
    peak = std::max(peak, s.x);
  }
  EXPECT_GT(peak, 1.15f) << "it pops";
  EXPECT_LE(peak, NumberCounter::kPopScale + 1e-5f);
  EXPECT_FLOAT_EQ(t.localScale().x, 1);
  EXPECT_FLOAT_EQ(t.localScale().y, 1);
  EXPECT_FLOAT_EQ(t.localScale().z, 1);
}

TEST_F(NumberCounterTest, PopUnderWaySettlesWhenDisabled) {
  counter->useAnimation = true;
  counter->SetValue(1000);
  engine::Engine::StepFrames(8);
  ASSERT_GT(label->transform().localScale().x, 1);
  counter->gameObject().SetActive(false);
  const engine::Vector3 s = label->transform().localScale();
  EXPECT_FLOAT_EQ(s.x, 1);
  EXPECT_FLOAT_EQ(s.z, 1);
}

}  // namespace
