// The safe-area fit: the symmetric safe area, the expand scale and its margins (half to even),
// the rectangles that inset themselves or stretch back to the border, the command line's
// insets, and the margins the menu canvas reports.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/render/DeviceInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/framework/SafeArea.h"

namespace {

using engine::DeviceInfo;

// Checks the safe-area fit by faking a screen. Device sets the screen size and insets in pixels,
// and the tests then either call the fit functions directly or build a canvas and measure it
// through OnScreen. Screen size, device override, insets and the registered menu scaler are global
// state, so SetUp and TearDown put them back around each test. Insets run left, bottom, right,
// top, while margins run left, right, bottom, top and are in canvas units.
class SafeAreaFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    // A default device replaces the real one, so results don't depend on the machine running the
    // tests.
    DeviceInfo::Override(DeviceInfo{});
    engine::Canvas::SetScreenSize(1280, 720);
  }
  void TearDown() override {
    // Unregistered before the reset, so the global doesn't keep pointing at a scaler that belonged
    // to this test's canvas.
    ui::SetMenuCanvasScaler(nullptr);
    engine::Engine::Reset();
    DeviceInfo::ClearSafeAreaInsets();
    DeviceInfo::ClearOverride();
    engine::Canvas::SetScreenSize(1280, 720);
  }
  static void Device(int w, int h, DeviceInfo::Insets insets) {
    engine::Canvas::SetScreenSize(w, h);
    DeviceInfo::OverrideSafeAreaInsets(insets);
  }
  // A rectangle's edges on the screen: left, bottom, right, top.
  static engine::Rect OnScreen(engine::Transform& t) {
    // Corners 0 and 2 are opposite each other, bottom left and top right, which is enough to
    // rebuild the rectangle.
    engine::Vector3 c[4];
    engine::AsRect(t)->GetWorldCorners(c);
    return engine::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
  }
};

TEST_F(SafeAreaFitTest, TheExpandFitInsetsBothSidesByTheLargerInsetAndRoundsHalfToEven) {
  struct Case {
    const char* name;
    int w, h;
    DeviceInfo::Insets insets;  // left, bottom, right, top
    float scale;
    ui::SafeAreaMargins margins;  // left, right, bottom, top
  };
  // The scale is the smaller of safe width / 1920 and safe height / 1080, and a margin is the
  // inset divided by that scale, then rounded. With 100 px on one side of 1280, both sides lose
  // 100, leaving 1080; 1080 / 1920 = 0.5625 and 100 / 0.5625 = 177.8, so 178. Top and bottom are
  // not mirrored: 1080 - 54 - 27 = 999 gives 0.925, hence 58 and 29. The last two rows land on
  // exactly 0.5 and 1.5, where half to even gives 0 and 2.
  const Case cases[] = {
      {"no insets at the reference size", 1920, 1080, {}, 1, {0, 0, 0, 0}},
      {"720p without insets", 1280, 720, {}, 2.0f / 3.0f, {0, 0, 0, 0}},
      {"a 2400x1080 phone, notch on the left", 2400, 1080, {100, 0, 0, 0}, 1, {100, 100, 0, 0}},
      {"the same notch on the right", 2400, 1080, {0, 0, 100, 0}, 1, {100, 100, 0, 0}},
      {"uneven notches take the larger", 2400, 1080, {60, 0, 100, 0}, 1, {100, 100, 0, 0}},
      {"720p, notch on the left: the width limits", 1280, 720, {100, 0, 0, 0}, 1080.0f / 1920.0f, {178, 178, 0, 0}},
      {"a home bar and a top edge", 1920, 1080, {0, 54, 0, 27}, 999.0f / 1080.0f, {0, 0, 58, 29}},
      {"half a unit rounds down to even", 3842, 2160, {1, 0, 0, 0}, 2, {0, 0, 0, 0}},
      {"one and a half rounds up to even", 3846, 2160, {3, 0, 0, 0}, 2, {2, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Device(c.w, c.h, c.insets);
    const ui::SafeAreaFit fit = ui::FitSafeArea({float(c.w), float(c.h)}, engine::Canvas::SafeArea(), {1920, 1080});
    EXPECT_NEAR(fit.scale, c.scale, 1e-5f);
    EXPECT_EQ(fit.margins, c.margins) << fit.margins.left << " " << fit.margins.right << " " << fit.margins.bottom
                                      << " " << fit.margins.top;
  }
}

TEST_F(SafeAreaFitTest, TheSymmetricSafeAreaKeepsItsHeight) {
  // The rectangle is x, y, width, height. Here the left inset is 100 and the right one 0, so the
  // right side gives up 100 as well: 2400 - 200 = 2200. The second call has its inset on the right
  // and must give the same result.
  const engine::Rect left = ui::SymmetricSafeArea({100, 20, 2300, 1000}, 2400);
  EXPECT_EQ(left.x, 100);
  EXPECT_EQ(left.width, 2200);
  EXPECT_EQ(left.y, 20);
  EXPECT_EQ(left.height, 1000);
  const engine::Rect right = ui::SymmetricSafeArea({0, 0, 2300, 1080}, 2400);
  EXPECT_EQ(right.x, 100);
  EXPECT_EQ(right.width, 2200);
}

TEST_F(SafeAreaFitTest, AnInsetCoveringTheScreenStillGivesADrawableCanvas) {
  // 640 + 640 uses up all 1280 pixels and leaves a safe width of zero. The scale must still be
  // positive, since margins are inset divided by scale.
  Device(1280, 720, {640, 0, 640, 0});
  const ui::SafeAreaFit fit = ui::FitSafeArea({1280, 720}, engine::Canvas::SafeArea(), {1920, 1080});
  EXPECT_GT(fit.scale, 0);
  EXPECT_GE(fit.margins.left, 0);
}

TEST_F(SafeAreaFitTest, TheCanvasScalesAndItsSafeAreaAndStretchedEdgesFollowTheNotch) {
  Device(2400, 1080, {100, 0, 0, 0});
  auto canvasObject = engine::CreateUIObject("canvas");
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  ui::SafeArea* area = ui::AddSafeAreaFit(*canvasObject);
  auto bar = engine::CreateUIObject("bar", &area->transform());
  // Filling its parent would start the bar at x = 100, so only the StretchToEdge component can
  // bring its left edge to 0.
  engine::AsRect(*bar)->Stretch();
  auto* stretch = bar->AddComponent<ui::StretchToEdge>();
  stretch->stretchToLeft = true;
  engine::Engine::StepFrame();
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
  const engine::Rect safe = OnScreen(area->transform());
  EXPECT_NEAR(safe.xMin(), 100, 0.01f);
  EXPECT_NEAR(safe.xMax(), 2300, 0.01f);
  EXPECT_NEAR(safe.yMin(), 0, 0.01f);
  EXPECT_NEAR(safe.yMax(), 1080, 0.01f);
  const engine::Rect reach = OnScreen(bar->transform());
  EXPECT_NEAR(reach.xMin(), 0, 0.01f) << "stretched to the left border";
  EXPECT_NEAR(reach.xMax(), 2300, 0.01f) << "the right edge stays inside";

  // The notch goes (a rotated phone): the scaler re-fits and the safe area follows a frame on.
  Device(2400, 1080, {0, 0, 0, 40});
  // The first pass re-fits the canvas, the frame lets the safe area take the new margins, and the
  // last pass updates the layout before the corners are read.
  engine::Canvas::ForceUpdateCanvases();
  engine::Engine::StepFrame();
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_EQ(area->leftMargin, 0);
  EXPECT_GT(area->topMargin, 0);
  const engine::Rect moved = OnScreen(area->transform());
  EXPECT_NEAR(moved.xMin(), 0, 0.01f);
  // The safe height is 1040, so the scale is 1040 / 1080 = 0.963 and the margin 40 / 0.963 = 41.5,
  // rounded to 42. Back on the screen that is about 40.4 px, which is why the tolerance is wider
  // than elsewhere.
  EXPECT_NEAR(moved.yMax(), 1080 - 40, 0.6f);
}

TEST_F(SafeAreaFitTest, OutsideTheExpandModeTheToolkitFitsAndTheMarginsStay) {
  Device(2400, 1080, {100, 0, 0, 0});
  auto canvasObject = engine::CreateUIObject("canvas");
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  auto* scaler = canvasObject->AddComponent<ui::SafeAreaCanvasScaler>();
  scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
  scaler->matchWidthOrHeight = 1;
  // A marker value: the expand fit would overwrite it with 100 for this notch, so a 7 afterwards
  // shows that the margins were not touched.
  scaler->leftMargin = 7;
  scaler->m_HandleScaleWithScreenSize();
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_EQ(scaler->leftMargin, 7);
  EXPECT_EQ(scaler->rightMargin, 0);
  // Matching the height gives 1080 / 1080 = 1; matching the width would have given 2400 / 1920 =
  // 1.25.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1) << "matched to the height";
}

TEST_F(SafeAreaFitTest, TheMenuMarginsComeFromTheMenuCanvasOrThisScreensFit) {
  Device(1280, 720, {100, 0, 0, 0});
  EXPECT_EQ(ui::CurrentSafeAreaMargins(), (ui::SafeAreaMargins{178, 178, 0, 0})) << "no menu canvas yet";
  // The canvas is 1280 / 0.5625 = 2275.6 units wide; less two margins of 178 that leaves 1919.6.
  EXPECT_NEAR(ui::MenuSafeAreaWidth(), 1920, 1.0f) << "the reference width, less the margins' rounding";
  auto canvasObject = engine::CreateUIObject("menus");
  canvasObject->AddComponent<engine::Canvas>();
  ui::SafeArea* area = ui::AddSafeAreaFit(*canvasObject);
  ui::SetMenuCanvasScaler(area->screenCanvasScaler);
  Device(2400, 1080, {0, 0, 100, 0});
  // No frame has run since the device changed, so the margins must already be those of the new
  // screen.
  EXPECT_EQ(ui::CurrentSafeAreaMargins(), (ui::SafeAreaMargins{100, 100, 0, 0}));
  ui::UpdateMenuSafeArea();
  EXPECT_EQ(area->leftMargin, 100) << "re-run at once";
  // At scale 1 the canvas is 2400 units wide, less 100 on each side.
  EXPECT_NEAR(ui::MenuSafeAreaWidth(), 2200, 0.01f);
}

TEST(SafeAreaInsets, TheCommandLineFormIsFourWholePixelCounts) {
  struct Case {
    const char* text;
    std::optional<DeviceInfo::Insets> want;
  };
  // The four different numbers in the second row would expose swapped fields. 100000 is the
  // largest count accepted and 100001 is refused; the row of nines is too large for an integer and
  // must be refused rather than wrap. Signs, spaces, fractions and empty fields are refused too.
  const Case cases[] = {
      {"100,0,0,0", DeviceInfo::Insets{100, 0, 0, 0}},
      {"1,2,3,4", DeviceInfo::Insets{1, 2, 3, 4}},
      {"0,0,0,100000", DeviceInfo::Insets{0, 0, 0, 100000}},
      {"", std::nullopt},
      {"1,2,3", std::nullopt},
      {"1,2,3,4,5", std::nullopt},
      {"-1,0,0,0", std::nullopt},
      {"+1,0,0,0", std::nullopt},
      {"1.5,0,0,0", std::nullopt},
      {" 1,0,0,0", std::nullopt},
      {"1,,0,0", std::nullopt},
      {"a,0,0,0", std::nullopt},
      {"100001,0,0,0", std::nullopt},
      {"99999999999999999999,0,0,0", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = DeviceInfo::ParseSafeAreaInsets(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << '"' << c.text << '"';
    // A refused text has no insets to compare, and reading through the empty optional would be
    // undefined.
    if (!got) continue;
    EXPECT_EQ(got->left, c.want->left) << c.text;
    EXPECT_EQ(got->bottom, c.want->bottom) << c.text;
    EXPECT_EQ(got->right, c.want->right) << c.text;
    EXPECT_EQ(got->top, c.want->top) << c.text;
  }
}

}  // namespace
