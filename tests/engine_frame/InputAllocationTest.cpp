// A frame's input, once its lists have grown to their working size, allocates nothing: two
// fingers dragging, the mouse pressing and lifting, keys and a pad's buttons and stick.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "engine/input/Input.h"
#include "shared/HeapCount.h"

using namespace engine;

namespace {

void OneFrameOfInput(int i) {
  const float f = static_cast<float>(i);
  Input::InjectTouch(0, i % 8 == 0 ? TouchPhase::Began : TouchPhase::Moved, {f, 10});
  Input::InjectTouch(1, TouchPhase::Moved, {20, f});
  if (i % 8 == 7) Input::InjectTouch(0, TouchPhase::Ended, {f, 10});
  Input::InjectMouseButton(i % 2 == 0, {f, f});
  Input::InjectMouseMove({f + 1, f});
  Input::InjectKey(KeyCode::X, i % 3 != 0);
  Input::InjectKey(KeyCode::Escape, true);
  Input::InjectKey(KeyCode::Escape, false);
  Input::InjectPadButton(3, PadButton::A, i % 2 == 1);
  Input::InjectPadAxis(3, PadAxis::LeftX, 0.01f * f);
  Engine::StepFrame();
  volatile bool read = Input::GetKeyDown(KeyCode::Escape) || Input::GetPadButton(Input::kAnyPad, PadButton::A);
  volatile float stick = Input::GetPadStick(3, PadStick::Left).x + static_cast<float>(Input::touchCount());
  (void)read;
  (void)stick;
}

}  // namespace

TEST(InputAllocation, AFrameOfInputAfterWarmUpAllocatesNothing) {
  Engine::Reset();
  Input::InjectPadAdded(3, "pad");
  Input::InjectTouch(1, TouchPhase::Began, {20, 0});
  for (int i = 0; i < 16; ++i) OneFrameOfInput(i);
  const long long before = testkit::HeapAllocations();
  for (int i = 16; i < 64; ++i) OneFrameOfInput(i);
  EXPECT_EQ(testkit::HeapAllocations() - before, 0) << "heap allocations over 48 frames of input";
  Engine::Reset();
}
