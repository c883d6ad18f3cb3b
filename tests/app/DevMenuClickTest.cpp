// Where a developer script's click lands: of several objects of one name, the last drawn that a
// tap reaches (a row scrolled out of its list's mask is passed over), and PARENT/NAME picks the
// one inside the named object.
#include <gtest/gtest.h>

#include "app/dev/DevMenu.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/render/DeviceInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

engine::RectTransform* Child(engine::Transform& parent, const char* name, engine::Vector2 size, engine::Vector2 at) {
  auto go = engine::CreateUIObject(name, &parent);
  auto* rt = engine::AsRect(*go);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  return rt;
}

TEST(DevMenuClick, ATapReachesTheLastDrawnObjectInsideItsMasksAndPathsNameTheParent) {
  engine::Engine::Reset();
  engine::DeviceInfo::Override(engine::DeviceInfo{});
  engine::Canvas::SetScreenSize(1280, 720);
  auto canvas = engine::CreateUIObject("canvas");
  canvas->AddComponent<engine::Canvas>();
  // A 400x300 list view at the centre, its rows 100 high going down from its top; the third row
  // hangs below the view.
  engine::RectTransform* view = Child(canvas->transform(), "view", {400, 300}, {0, 0});
  view->gameObject().AddComponent<engine::RectMask2D>();
  const char* rows[] = {"RowA", "RowB", "RowC"};
  const float rowY[] = {100, -20, -200};
  for (int i = 0; i < 3; ++i) {
    engine::RectTransform* row = Child(*view, rows[i], {400, 100}, {0, rowY[i]});
    Child(*row, "ClaimButton", {80, 60}, {150, 0});
  }
  Child(canvas->transform(), "Lone", {80, 60}, {-500, 300});

  struct Case {
    const char* name;
    float y;  // screen pixels, from the bottom
  };
  const Case cases[] = {
      {"ClaimButton", 360 - 20},  // RowB's: RowC's lies outside the view
      {"RowA/ClaimButton", 360 + 100},
      {"RowC/ClaimButton", 360 - 200},  // outside, but named: the only one
      {"Lone", 360 + 300},
  };
  for (const Case& c : cases) {
    const auto at = DevMenuHarness::ClickPoint(c.name);
    ASSERT_TRUE(at.has_value()) << c.name;
    EXPECT_NEAR(at->x, c.name[0] == 'L' ? 140 : 790, 0.5f) << c.name;
    EXPECT_NEAR(at->y, c.y, 0.5f) << c.name;
  }
  EXPECT_FALSE(DevMenuHarness::ClickPoint("RowD/ClaimButton").has_value());
  engine::Engine::Reset();
  engine::DeviceInfo::ClearOverride();
}

}  // namespace
