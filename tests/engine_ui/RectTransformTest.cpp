// Rect maths: anchors, pivots, offsets, stretching, rotation and scale, and screen points
// through no camera, a camera canvas and a world canvas.
#include <cmath>

#include "engine/render/Camera.h"
#include "engine_ui/UITest.h"

using namespace engine;

namespace {

// Compares rectangles and converted points with values worked out by hand, to within a thousandth
// of a unit in this helper. The tests start with placement inside a parent, go on to screen points
// through rotated boxes and cameras, and end with the scale that fits a reference size into the
// safe area. Where a canvas depends on the screen or a camera, ForceUpdateCanvases runs after the
// inputs are set and before results are read.
void ExpectNear(Vector2 got, Vector2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

}  // namespace

TEST_F(UITest, AnchorsPivotAndOffsetsPlaceTheRectangleInItsParent) {
  Canvas* canvas = MakeCanvas();
  auto* parent = Child(*canvas, "parent", {400, 200});
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, pos, size;
    Vector2 wantMin, wantMax;  // corners in the parent's space (its pivot is its centre)
  };
  // In the top left case the anchor is the parent's corner (-200, 100). Position (10, -20) puts
  // the pivot at (-190, 80), and a 100x50 box hanging from its top left pivot spans (-190, 30) to
  // (-90, 80). With split anchors the size is added to the anchored span: 400 - 20 = 380 wide and
  // 200 - 40 = 160 high.
  const Case cases[] = {
      {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25}, {50, 25}},
      {"top left corner, pivot top left", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {-190, 30}, {-90, 80}},
      {"bottom right, pivot centre", {1, 0}, {1, 0}, {0.5f, 0.5f}, {-60, 40}, {40, 40}, {120, -80}, {160, -40}},
      {"stretched across, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-190, -80}, {190, 80}},
      {"stretched horizontally at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 30}, {-200, 65}, {200, 95}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* rt = Child(*parent, c.name, c.size, c.pos);
    // Size and position were given before the anchors and pivot, so the expected corners also
    // depend on these two calls keeping those values.
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    const Rect r = rt->rect();
    const Vector3 lp = rt->localPosition();
    // rect() is measured from the pivot, so adding the local position turns its corners into the
    // parent's space.
    ExpectNear({lp.x + r.xMin(), lp.y + r.yMin()}, c.wantMin, "lower left");
    ExpectNear({lp.x + r.xMax(), lp.y + r.yMax()}, c.wantMax, "upper right");
    // The offsets are the same corners relative to the anchors.
    const Vector2 pmin = {-200 + 400 * c.anchorMin.x, -100 + 200 * c.anchorMin.y};
    // The lower anchor is taken from the parent's lower left corner, (-200, -100). For the bottom
    // right case that gives (200, -100), and the offset is (120, -80) minus it, (-80, 20).
    ExpectNear(rt->offsetMin(), c.wantMin - pmin, "offsetMin");
  }
}

TEST_F(UITest, ChildrenFollowWhenTheParentResizesAndOffsetsEditOneEdge) {
  Canvas* canvas = MakeCanvas();
  auto* parent = Child(*canvas, "parent", {400, 200});
  auto* child = Child(*parent, "child", {0, 0});
  // The insets run left, bottom, right, top: 400 - 10 - 30 = 360 and 200 - 20 - 40 = 140.
  child->Stretch(10, 20, 30, 40);
  EXPECT_EQ(child->rect().size(), Vector2(360, 140));
  parent->SetSizeDelta({500, 300});
  // The insets stay fixed while the parent grows, so the child gains the same 100 by 100.
  EXPECT_EQ(child->rect().size(), Vector2(460, 240));
  // Stretched and inset: the centre sits halfway between the insets.
  EXPECT_NEAR(child->localPosition().x, (10 - 30) / 2.0f, 1e-4f);
  EXPECT_NEAR(child->localPosition().y, (20 - 40) / 2.0f, 1e-4f);

  child->SetOffsetMax({0, 0});  // right and top edges onto the anchors
  ExpectNear(child->offsetMin(), {10, 20}, "the other edge stays");
  // With the right and top insets gone, 500 - 10 = 490 and 300 - 20 = 280 remain.
  EXPECT_EQ(child->rect().size(), Vector2(490, 280));

  child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 15, 100);
  const Vector3 lp = child->localPosition();
  // The parent's right edge is at 500 / 2 = 250 from its centre, and the child's edge lies 15
  // inside it.
  EXPECT_NEAR(lp.x + child->rect().xMax(), 250 - 15, 1e-3f);
  EXPECT_NEAR(child->rect().width, 100, 1e-4f);
}

TEST_F(UITest, ScreenPointsReachLocalPointsThroughRotationScaleAndCameras) {
  Canvas* canvas = MakeCanvas();
  Canvas::ForceUpdateCanvases();
  auto* box = Child(*canvas, "box", {200, 100}, {100, 50});
  box->SetLocalEulerAngles({0, 0, 90});
  box->SetLocalScale({2, 2, 1});
  // Canvas centre (640, 360) + (100, 50); rotated a quarter turn and doubled.
  Vector2 local;
  // The point is 60 pixels above the box's centre. The turn makes that the box's x direction and
  // the scale of 2 halves it, giving 30.
  ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*box, {740, 410 + 60}, nullptr, local));
  ExpectNear(local, {30, 0}, "up the screen is along the box's x after a quarter turn");
  // After the turn the box's y points left on screen, so its half height of 50 reaches 100 pixels
  // that way: 90 is inside and 110 is outside.
  EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(*box, {740 - 90, 410}, nullptr));
  EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(*box, {740 - 110, 410}, nullptr));

  // A camera canvas fills its camera's view: the screen's pixels map onto its units again.
  auto camGo = GameObject::Create("camera");
  auto* cam = camGo->AddComponent<Camera>();
  // A camera away from the origin shows up a conversion that forgets the camera's position.
  cam->transform().SetPosition({5, 3, -20});
  auto cgo = CreateUIObject("camera canvas");
  auto* cc = cgo->AddComponent<Canvas>();
  cc->renderMode = RenderMode::ScreenSpaceCamera;
  cc->worldCamera = cam;
  cc->planeDistance = 10;
  auto* button = Child(*cc, "button", {100, 100}, {-300, 200});
  Canvas::ForceUpdateCanvases();
  // The button's centre is at pixel (340, 560), so (360, 530) is 20 right of it and 30 below.
  ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*button, {640 - 300 + 20, 360 + 200 - 30}, cam, local));
  ExpectNear(local, {20, -30}, "camera canvas");
  const Vector2 back = RectTransform::WorldToScreenPoint(cam, button->TransformPoint({20, -30, 0}));
  ExpectNear(back, {360, 530}, "and back to the screen");

  // A world canvas turned away from the camera is hit along the camera's ray.
  auto wgo = CreateUIObject("world canvas");
  auto* wc = wgo->AddComponent<Canvas>();
  wc->renderMode = RenderMode::WorldSpace;
  auto* wrt = AsRect(*wgo);
  wrt->SetSizeDelta({4, 2});
  wrt->SetPosition({5, 3, 0});
  wrt->SetLocalEulerAngles({0, 60, 0});
  // The point is chosen on the turned canvas, projected to the screen and then recovered from the
  // pixel, so the check needs no hand-computed perspective.
  const Vector3 target = wrt->TransformPoint({1.5f, 0.5f, 0});
  const Vector2 screen = RectTransform::WorldToScreenPoint(cam, target);
  ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*wrt, screen, cam, local));
  ExpectNear(local, {1.5f, 0.5f}, "world canvas");
  // Behind the camera: no point.
  wrt->SetPosition({5, 3, -40});
  // At z -40 the canvas is 20 behind the camera. Squaring it up again means the ray through the
  // screen's middle could meet its plane only backwards.
  wrt->SetLocalEulerAngles({0, 0, 0});
  EXPECT_FALSE(RectTransform::ScreenPointToLocalPointInRectangle(*wrt, {640, 360}, cam, local));
}

TEST_F(UITest, TheScalerFitsTheReferenceIntoTheSafeArea) {
  struct Case {
    const char* name;
    int w, h;
    DeviceInfo::Insets insets;
    float match;
    float wantScale;
  };
  // The safe area's width is divided by 1920 and its height by 1080, and match picks between the
  // two ratios, 0 for width and 1 for height. The notch leaves 2400 - 240 = 2160, so 1.125. In the
  // last case the ratios are 1 and 0.5, and blending their logarithms evenly gives sqrt(0.5),
  // about 0.707, where a plain average would give 0.75.
  const Case cases[] = {
      {"reference size", 1920, 1080, {}, 0.5f, 1.0f},
      {"720p, any match", 1280, 720, {}, 0.3f, 2.0f / 3.0f},
      {"wide phone, match height", 2400, 1080, {}, 1.0f, 1.0f},
      {"wide phone, match width", 2400, 1080, {}, 0.0f, 1.25f},
      {"notch taken from the width", 2400, 1080, {120, 0, 120, 0}, 0.0f, 2160.0f / 1920.0f},
      {"home bar taken from the height", 1920, 1080, {0, 54, 0, 0}, 1.0f, 1026.0f / 1080.0f},
      {"blended in log space", 1920, 540, {}, 0.5f, std::sqrt(0.5f)},
  };
  Canvas* canvas = MakeCanvas();
  auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
  auto* safe = Child(*canvas, "safe", {0, 0});
  safe->gameObject().AddComponent<SafeAreaFitter>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceInfo info;
    info.safeAreaInsets = c.insets;
    DeviceInfo::Override(info);
    Canvas::SetScreenSize(c.w, c.h);
    scaler->matchWidthOrHeight = c.match;
    // Insets, screen size and match must all be in place before this call, since the checks below
    // read what it computes.
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->scaleFactor(), c.wantScale, 1e-4f);
    const Vector2 size = canvas->rectTransform()->rect().size();
    EXPECT_NEAR(size.x * c.wantScale, c.w, 0.01f) << "the canvas covers the screen";
    // The fitted panel covers exactly the safe area, in screen pixels.
    Vector3 corners[4];
    // The corners start at the lower left and go round, so index 0 and index 2 are the opposite
    // ones that bound the area.
    safe->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, c.insets.left, 0.01f);
    EXPECT_NEAR(corners[0].y, c.insets.bottom, 0.01f);
    EXPECT_NEAR(corners[2].x, c.w - c.insets.right, 0.01f);
    EXPECT_NEAR(corners[2].y, c.h - c.insets.top, 0.01f);
  }
  // Insets larger than the screen leave an empty area, not a negative one.
  DeviceInfo info;
  // The two sides together take 4000 from a width of 1280.
  info.safeAreaInsets = {2000, 0, 2000, 0};
  DeviceInfo::Override(info);
  Canvas::SetScreenSize(1280, 720);
  EXPECT_GE(Canvas::SafeArea().width, 0);
}
