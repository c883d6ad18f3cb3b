// The images that build their own mesh (carved overlay, gradient, fade, graph) and the layout
// helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/widgets/ImageWidgets.h"
#include "ui/widgets/LayoutWidgets.h"
#include "ui/widgets/WidgetTest.h"

using engine::Color;
using engine::Vector2;

namespace {

// Builds widgets under the test canvas and compares what they produce with numbers worked out by
// hand. The mesh widgets are called directly through BuildMesh, PopulateMesh or
// GetModifiedMaterial. The layout helpers are judged by the rectangle they leave, some after a
// direct call, others after activation or a stepped frame. Mesh positions are relative to the
// widget's centre, while raycast points and positions read back are on a screen whose centre is
// (640, 360).
class ImageWidgetsTest : public WidgetTest {};

// Allows 1e-5 per channel, because the mesh colours result from float arithmetic.
bool Near(Color a, Color b) {
  return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f &&
         std::abs(a.a - b.a) < 1e-5f;
}

// An overlay over the whole screen with a hole around a 100x50 target at the centre, margin 10.
TEST_F(ImageWidgetsTest, TheCarvedHoleLetsTouchesThroughAndTheMarginCatchesThem) {
  auto* below = Child("Below", {1280, 720});
  // The Image makes Below something a raycast can hit. The target has none, so a touch through the
  // hole reports Below and not Target.
  below->gameObject().AddComponent<engine::Image>();
  auto* target = Child("Target", {100, 50});
  auto* overlay = Child("Overlay", {1280, 720});
  auto* carve = overlay->gameObject().AddComponent<UICarveImage>();
  carve->margin = 10;
  carve->carveTargets.push_back(target);
  engine::Canvas::ForceUpdateCanvases();

  UIMeshData m;
  carve->BuildMesh(m);
  // Vertices 0 to 3 are the outer corners, 4 to 7 those of the hole. The frame between them takes
  // two triangles per side: 4 * 2 * 3 = 24 indices.
  ASSERT_EQ(m.vertices.size(), 8u);
  EXPECT_EQ(m.triangles.size(), 24u);
  // Half the target is 50 by 25, and the margin of 10 widens the drawn hole to 60 by 35.
  const Vector2 inner[4] = {{-60, -35}, {-60, 35}, {60, 35}, {60, -35}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(m.vertices[static_cast<size_t>(4 + k)].position.x, inner[k].x, 1e-3f) << k;
    EXPECT_NEAR(m.vertices[static_cast<size_t>(4 + k)].position.y, inner[k].y, 1e-3f) << k;
  }
  EXPECT_EQ(m.vertices[0].position, Vector2(-640, -360));

  struct Case {
    Vector2 at;
    const char* hit;
  };
  // The margin widens only the drawn hole, not the one for touches. The target covers x 590..690
  // and y 335..385, so (695, 360) lies in the drawn opening and still hits the overlay, and (589,
  // 334) misses the lower left corner by one on both axes.
  const Case cases[] = {
      {{640, 360}, "Below"},    // inside the target
      {{690, 385}, "Below"},    // on the target's corner (edges count as inside)
      {{695, 360}, "Overlay"},  // in the margin band
      {{100, 100}, "Overlay"},  // far outside
      {{589, 334}, "Overlay"},
  };
  for (const Case& c : cases) {
    std::vector<engine::RaycastResult> hits;
    es->RaycastAll(c.at, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject->name, c.hit) << c.at.x << "," << c.at.y;
  }
}

// With no target to cut around, the mesh is one plain quad and the overlay takes touches even at
// its centre. The same mesh object is passed twice and still holds four vertices, so BuildMesh
// replaces its contents and does not append.
TEST_F(ImageWidgetsTest, WithoutPresentTargetsTheOverlayIsWhole) {
  auto* overlay = Child("Overlay", {200, 100});
  auto* carve = overlay->gameObject().AddComponent<UICarveImage>();
  UIMeshData m;
  carve->BuildMesh(m);
  EXPECT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2, 2, 3, 0}));
  carve->carveTargets.push_back(nullptr);  // a missing entry
  carve->BuildMesh(m);
  EXPECT_EQ(m.vertices.size(), 4u);
  EXPECT_TRUE(carve->IsRaycastLocationValid(center, nullptr));
}

// The slanted side is x + y = 4: (1, 1) sums to 2 and is inside, (3, 3) sums to 6 and is out. (0,
// 0) is a corner and (2, 0) lies on a side, and both count as inside.
TEST_F(ImageWidgetsTest, TriangleTestCountsEdgesAsInside) {
  struct Case {
    Vector2 p;
    bool inside;
  };
  const Case cases[] = {{{1, 1}, true}, {{0, 0}, true}, {{2, 0}, true}, {{3, 3}, false}, {{-0.1f, 1}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(UICarveImage::InTriangle(c.p, {0, 0}, {0, 4}, {4, 0}), c.inside) << c.p.x << "," << c.p.y;
}

TEST_F(ImageWidgetsTest, GradientCornersByDirection) {
  struct Case {
    UIGradientImage::Direction dir;
    const char* corners;  // lower left, upper left, upper right, lower right: f(irst) or s(econd)
  };
  const Case cases[] = {{UIGradientImage::Direction::TopToBottom, "sffs"},
                        {UIGradientImage::Direction::LeftToRight, "ffss"},
                        {UIGradientImage::Direction::BottomToTop, "fssf"},
                        {UIGradientImage::Direction::RightToLeft, "ssff"}};
  // The widget's own colour multiplies both ends, so white becomes (1, 1, 1, 0.5) and black (0, 0,
  // 0, 0.5). Without that tint the alpha would stay 1.
  const Color half{1, 1, 1, 0.5f};
  const Color first = half, second{0, 0, 0, 0.5f};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.dir));
    auto* rt = Child("G", {100, 100});
    auto* g = rt->gameObject().AddComponent<UIGradientImage>();
    g->color = half;
    g->firstColor = Color::white();
    g->secondColor = Color::black();
    g->direction = c.dir;
    engine::UIGeometry out;
    g->PopulateMesh(out, 1);
    ASSERT_EQ(out.quads().size(), 1u);
    const std::string want = c.corners;
    const auto& q = out.quads()[0];
    for (int k = 0; k < 4; ++k)
      EXPECT_TRUE(Near(q.v[k].color, want[static_cast<size_t>(k)] == 'f' ? first : second)) << k;
    EXPECT_EQ(q.v[1].uv, Vector2(0, 1));
  }
}

// The offset is divided by the sprite size: 10 / 50 = 0.2 and 5 / 20 = 0.25. The scaling is
// multiplied by how often the sprite fits the rectangle: 2 * 300 / 50 = 12 and 1 * 100 / 20 = 5.
// The test sets no step values, so 0.4 and 0.7 are the widget's defaults.
TEST_F(ImageWidgetsTest, FadeMaterialTakesItsParametersFromSpriteAndRectangle) {
  auto* rt = Child("F", {300, 100});
  auto* f = rt->gameObject().AddComponent<UIFadeImage>();
  auto sprite = MakeSprite("dots");
  const_cast<engine::Sprite&>(*sprite).rect = {0, 0, 50, 20};
  f->sprite = sprite;
  f->offset = {10, 5};
  f->scaling = {2, 1};
  const auto& m = f->GetModifiedMaterial();
  EXPECT_EQ(m->shaderName(), kUIFadeShader);
  EXPECT_EQ(m->GetVector("_Offset"), (engine::Vector4{0.2f, 0.25f, 0, 0}));
  EXPECT_EQ(m->GetVector("_Scaling"), (engine::Vector4{12, 5, 0, 0}));
  EXPECT_FLOAT_EQ(m->GetFloat("_StepMin"), 0.4f);
  EXPECT_FLOAT_EQ(m->GetFloat("_StepMax"), 0.7f);
  engine::UIGeometry out;
  f->PopulateMesh(out, 1);
  ASSERT_EQ(out.quads().size(), 1u);
  EXPECT_EQ(out.quads()[0].material, m.get());
  EXPECT_EQ(out.quads()[0].v[2].uv, Vector2(1, 1));
}

// 100 pixels wide after 150 values: 101 columns of the last 100, oldest first, newest last.
TEST_F(ImageWidgetsTest, GraphAfterOneHundredFiftyValues) {
  auto* rt = Child("Graph", {100, 40});
  auto* g = rt->gameObject().AddComponent<UIGraph>();
  g->Add(5);  // empty buffer: ignored
  UIMeshData m;
  // The first build sizes the buffer from the width, one slot per pixel, so values that should
  // count must be added after it.
  g->BuildMesh(m);
  ASSERT_EQ(g->values.size(), 100u);
  for (int v = 0; v < 150; ++v) g->Add(static_cast<float>(v));
  g->BuildMesh(m);
  // 101 columns with a top and a bottom vertex make 202, and the 100 strips between them take 6
  // indices each.
  ASSERT_EQ(m.vertices.size(), 202u);
  EXPECT_EQ(m.triangles.size(), 600u);
  // Tops have even indices, bottoms odd ones. The mesh is captured by reference, so the lambda
  // also reads the later rebuild.
  auto top = [&](size_t j) { return m.vertices[2 * j].position; };
  EXPECT_NEAR(top(0).x, -50, 1e-4f);
  EXPECT_NEAR(top(100).x, 50, 1e-4f);
  EXPECT_NEAR(top(0).y, -20, 1e-4f) << "the oldest kept value (50) is the lowest";
  EXPECT_NEAR(top(99).y, 20, 1e-4f) << "the newest (149) the highest";
  // The extra last column repeats the newest value, which carries the graph to the right edge.
  EXPECT_NEAR(top(100).y, 20, 1e-4f);
  // Heights are scaled between the lowest and highest kept value. Column 50 holds 100, so it
  // stands (100 - 50) / 99 of the way up the 40 pixels, at about 0.2.
  EXPECT_NEAR(top(50).y, -20 + 40 * 50 / 99.0f, 1e-3f);
  EXPECT_EQ(m.vertices[1].position, Vector2(-50, -20));
  EXPECT_EQ(std::vector<int>(m.triangles.begin(), m.triangles.begin() + 6), (std::vector<int>{0, 1, 2, 1, 2, 3}));

  // A hundred equal values push out the older ones and leave a range of zero, which must not turn
  // the heights into NaN.
  for (int v = 0; v < 100; ++v) g->Add(7);
  g->BuildMesh(m);
  for (size_t j = 0; j <= 100; ++j) ASSERT_NEAR(top(j).y, -20, 1e-5f) << "equal values lie flat at the bottom";
}

// 2.5 and 3.5 are both halfway and go to the even neighbours 2 and 4. 0.4 goes to 0, which gives
// an empty mesh and not a single column.
TEST_F(ImageWidgetsTest, GraphWidthRoundsHalvesToEvenAndKeepsFittingValues) {
  struct Case {
    float width;
    size_t slots;
  };
  const Case cases[] = {{2.5f, 2}, {3.5f, 4}, {0.4f, 0}};
  for (const Case& c : cases) {
    auto* rt = Child("Graph", {c.width, 10});
    auto* g = rt->gameObject().AddComponent<UIGraph>();
    UIMeshData m;
    g->BuildMesh(m);
    EXPECT_EQ(g->values.size(), c.slots) << c.width;
    EXPECT_EQ(m.vertices.size(), c.slots ? 2 * c.slots + 2 : 0u);
  }
  auto* rt = Child("Graph", {3, 10});
  auto* g = rt->gameObject().AddComponent<UIGraph>();
  // Five values for three slots: the build keeps the front of the list, not its end.
  g->values = {1, 2, 3, 4, 5};
  UIMeshData m;
  g->BuildMesh(m);
  EXPECT_EQ(g->values, (std::vector<float>{1, 2, 3}));
}

// A driven axis gets source plus delta, 300 + 10 and 50 + 20; the others keep the copy's 7 or 5.
// In the last row 300 is cut to 200 and 50 raised to 60. A bound of 0 means no bound, or the
// maximum height of 0 would flatten that row.
TEST_F(ImageWidgetsTest, CopySizeByAxesWithBounds) {
  struct Case {
    UICopySize::Axis axes;
    Vector2 delta, min, max, want;
  };
  const Case cases[] = {
      {UICopySize::Axis::Both, {10, 20}, {}, {}, {310, 70}},
      {UICopySize::Axis::Horizontal, {10, 20}, {}, {}, {310, 5}},
      {UICopySize::Axis::Vertical, {10, 20}, {}, {}, {7, 70}},
      {UICopySize::Axis::None, {10, 20}, {}, {}, {7, 5}},
      {UICopySize::Axis::Both, {0, 0}, {0, 60}, {200, 0}, {200, 60}},
  };
  for (const Case& c : cases) {
    auto* src = Child("Source", {300, 50});
    auto* own = Child("Copy", {7, 5});
    // The fields are filled in while the object is inactive, so activation alone has to apply the
    // size; no frame is stepped in this loop.
    own->gameObject().SetActive(false);
    auto* cs = own->gameObject().AddComponent<UICopySize>();
    cs->copyFrom = src;
    cs->axes = c.axes;
    cs->delta = c.delta;
    cs->minSize = c.min;
    cs->maxSize = c.max;
    own->gameObject().SetActive(true);
    EXPECT_EQ(own->rect().width, c.want.x) << static_cast<int>(c.axes);
    EXPECT_EQ(own->rect().height, c.want.y) << static_cast<int>(c.axes);
    cs->UpdateRectTransformTracker();
    EXPECT_EQ(cs->drivesWidth(), c.axes == UICopySize::Axis::Horizontal || c.axes == UICopySize::Axis::Both);
  }
  // It follows the source after a frame.
  auto* src = Child("Source", {300, 50});
  auto* own = Child("Copy", {7, 5});
  auto* cs = own->gameObject().AddComponent<UICopySize>();
  cs->copyFrom = src;
  src->SetSizeDelta({400, 80});
  engine::Engine::StepFrame();
  EXPECT_EQ(own->rect().width, 400);
  EXPECT_EQ(cs->lastSize, Vector2(400, 80));
}

// Positions are centres. In the first row the right edge belongs at 890 - 8 = 882, so the centre
// goes to 882 - 50 = 832. The 600 wide one covers 400..1000; its left edge moves to 390 + 4 = 394,
// giving 394 + 300 = 694.
TEST_F(ImageWidgetsTest, AutoAdjusterKeepsTheMovableInside) {
  struct Case {
    float containerWidth, movableWidth, at, want;
  };
  // Container centred at 640 (x 390..890 when 500 wide); right margin 8, left 4.
  const Case cases[] = {
      {500, 100, 890, 832},  // half outside right: right edge 8 inside
      {500, 100, 300, 444},  // outside left: left edge 4 inside
      {500, 100, 600, 600},  // inside: stays
      {500, 600, 700, 694},  // wider, its left edge inside the container: moved to keep covering it
  };
  for (const Case& c : cases) {
    auto* container = Child("Container", {c.containerWidth, 100});
    auto* movable = Child("Movable", {c.movableWidth, 50}, {c.at - 640, 0});
    auto* adj = container->gameObject().AddComponent<UIAutoAdjuster>();
    adj->axis = UIAutoAdjuster::X;
    adj->container = container;
    adj->movable = movable;
    adj->right = 8;
    adj->left = 4;
    engine::Canvas::ForceUpdateCanvases();
    adj->AutoAdjustPosition();
    EXPECT_NEAR(movable->position().x, c.want, 1e-3f) << c.at;
    EXPECT_NEAR(movable->position().y, 360, 1e-3f);
  }
}

TEST_F(ImageWidgetsTest, AnchorPresetsAndEdges) {
  struct Case {
    AnchorPresets preset;
    Vector2 anchor;
  };
  const Case cases[] = {{AnchorPresets::TopLeft, {0, 1}},
                        {AnchorPresets::MiddleCenter, {0.5f, 0.5f}},
                        {AnchorPresets::BottomRight, {1, 0}},
                        {AnchorPresets::TopCenter, {0.5f, 1}},
                        {AnchorPresets::MiddleRight, {1, 0.5f}}};
  for (const Case& c : cases) {
    auto* rt = Child("R", {10, 10});
    RectTransformExtensions::SetAnchor(*rt, c.preset, {3, 4});
    EXPECT_EQ(rt->anchorMin(), c.anchor);
    EXPECT_EQ(rt->anchorMax(), c.anchor);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(3, 4));
  }
  // A fresh rectangle has its anchors in the middle, so an unknown preset can be seen to leave
  // them alone.
  auto* rt = Child("R", {10, 10});
  RectTransformExtensions::SetAnchor(*rt, static_cast<AnchorPresets>(12), {5, 6});
  EXPECT_EQ(rt->anchorMin(), Vector2(0.5f, 0.5f)) << "an unknown preset sets only the position";
  EXPECT_EQ(rt->anchoredPosition(), Vector2(5, 6));

  // With stretched anchors the offsets are distances from the parent's edges. The setters take
  // insets, so right and top are stored negated: 20 becomes offsetMax.x = -20.
  rt->SetAnchors({0, 0}, {1, 1});
  RectTransformExtensions::SetLeft(*rt, 10);
  RectTransformExtensions::SetRight(*rt, 20);
  RectTransformExtensions::SetTop(*rt, 30);
  RectTransformExtensions::SetBottom(*rt, 40);
  EXPECT_EQ(rt->offsetMin(), Vector2(10, 40));
  EXPECT_EQ(rt->offsetMax(), Vector2(-20, -30));
}

TEST_F(ImageWidgetsTest, SpriteDimensionsAndPanelWidth) {
  auto* rt = Child("Img", {10, 10});
  auto* img = rt->gameObject().AddComponent<engine::Image>();
  auto sprite = MakeSprite("s");
  const_cast<engine::Sprite&>(*sprite).rect = {0, 0, 64, 32};
  img->sprite = sprite;
  rt->gameObject().AddComponent<SetSpriteDimensions>();
  auto* src = Child("Src", {250, 10});
  auto* panel = Child("Panel", {10, 10});
  panel->gameObject().AddComponent<CopyPanelWidth>()->sourceTransform = src;
  auto* bare = Child("Bare", {10, 10});
  bare->gameObject().AddComponent<SetSpriteDimensions>();
  engine::Engine::StepFrame();
  EXPECT_EQ(rt->sizeDelta(), Vector2(64, 32));
  EXPECT_EQ(panel->rect().width, 250);
  EXPECT_EQ(bare->sizeDelta(), Vector2(10, 10)) << "no image: nothing";
}

}  // namespace
