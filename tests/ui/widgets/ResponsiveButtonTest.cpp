// The press spring: shrink and spring back, the press dropped by a long drag or by leaving the
// button, and the drag passed on to an enclosing scroll view.
#include "engine/render/Camera.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "ui/widgets/ResponsiveButton.h"
#include "ui/widgets/WidgetTest.h"

using engine::Vector2;
using Zarnoth::Glimra::UI::ResponsiveButton;

namespace {

class ResponsiveButtonTest : public WidgetTest {
 protected:
  ResponsiveButton* Make(engine::Component* parent = nullptr, Vector2 size = {400, 200}) {
    auto* rt = Child("button", size, {0, 0}, parent);
    rt->gameObject().AddComponent<engine::Image>();
    button = rt->gameObject().AddComponent<engine::Button>();
    return rt->gameObject().AddComponent<ResponsiveButton>();
  }
  static float Scale(const ResponsiveButton& r) { return r.transform().localScale().x; }
  // A camera canvas of the screen's size, in place of the overlay one.
  void UseCameraCanvas() {
    auto* cam = engine::GameObject::Create("camera")->AddComponent<engine::Camera>();
    cam->transform().SetPosition({0, 0, -20});
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->planeDistance = 10;
  }
  engine::Button* button = nullptr;
};

}  // namespace

TEST_F(ResponsiveButtonTest, APressShrinksAndTheReleaseSpringsBack) {
  struct Case {
    ResponsiveButton::ScaleDirection direction;
    float pressed;
  } cases[] = {{ResponsiveButton::ScaleDirection::Down, 0.95f}, {ResponsiveButton::ScaleDirection::Up, 1.05f}};
  for (const Case& c : cases) {
    ResponsiveButton* r = Make();
    r->scaleDirection = c.direction;
    Down(0, center);
    EXPECT_TRUE(r->isPressed());
    Seconds(0.1f);
    EXPECT_NEAR(Scale(*r), (1 + c.pressed) / 2, 1e-4f) << "half way at 0.1 s";
    Seconds(0.1f);
    EXPECT_NEAR(Scale(*r), c.pressed, 1e-5f);
    EXPECT_FALSE(r->scaleTween()) << "done: no tween held";
    Up(0, center);
    EXPECT_FALSE(r->isPressed());
    Seconds(0.2f);
    EXPECT_NEAR(Scale(*r), 1, 1e-5f);
    engine::Destroy(r->gameObject());
    engine::Engine::StepFrame();
  }
}

TEST_F(ResponsiveButtonTest, ALongDragDropsThePressOnceWithACamera) {
  UseCameraCanvas();
  ResponsiveButton* r = Make();
  struct Case {
    Vector2 to;
    bool dropped;
  } cases[] = {
      {{640 + 60, 360}, false},      // within 70 pixels
      {{640 + 50, 360 + 50}, true},  // 70.7 pixels away
      {{640 + 180, 360}, true},      // far, still on the button
      {{640, 360 + 110}, true},      // off the button's screen rectangle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to.x);
    Down(0, center);
    Seconds(0.2f);
    ASSERT_NEAR(Scale(*r), 0.95f, 1e-5f);
    Move(0, c.to);
    EXPECT_EQ(r->isPressed(), !c.dropped);
    Seconds(0.2f);
    EXPECT_NEAR(Scale(*r), c.dropped ? 1.0f : 0.95f, 1e-5f) << "a dropped press springs back at once";
    Up(0, c.to);
    Seconds(0.3f);
    EXPECT_NEAR(Scale(*r), 1, 1e-5f) << "and the release leaves it at 1";
    EXPECT_FALSE(r->scaleTween());
  }
  // A drop while the press spring still runs springs back from there, never staying small.
  Down(0, center);
  Seconds(0.05f);
  Move(0, {640 + 100, 360});
  Seconds(0.25f);
  EXPECT_NEAR(Scale(*r), 1, 1e-5f);
  Up(0, {640 + 100, 360});
}

TEST_F(ResponsiveButtonTest, WithoutACameraLeavingTheButtonDropsThePress) {
  ResponsiveButton* r = Make(nullptr, {200, 100});
  Down(0, center);
  Move(0, {640 + 300, 360});  // no camera: distance alone drops nothing, the exit does
  EXPECT_FALSE(r->isPressed());
  Seconds(0.3f);
  EXPECT_NEAR(Scale(*r), 1, 1e-5f);
  // A button that is not interactable does not spring.
  button->SetInteractable(false);
  Down(0, center);
  Seconds(0.2f);
  EXPECT_FALSE(r->isPressed());
  EXPECT_NEAR(Scale(*r), 1, 1e-5f);
  Up(0, center);
  // Enabling again resets a half-done spring.
  button->SetInteractable(true);
  Down(0, center);
  Seconds(0.1f);
  r->gameObject().SetActive(false);
  r->gameObject().SetActive(true);
  EXPECT_NEAR(Scale(*r), 1, 1e-5f);
  EXPECT_FALSE(r->isPressed());
}

TEST_F(ResponsiveButtonTest, InsideAScrollViewTheDragScrollsTheViewInteractableOrNot) {
  auto* view = Child("view", {600, 400});
  view->gameObject().AddComponent<engine::Image>();
  view->gameObject().AddComponent<engine::RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  auto* content = Child("content", {600, 2000}, {0, 0}, view);
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 2000});
  content->SetAnchoredPosition({0, 0});
  scroll->content = content;
  scroll->horizontal = false;
  scroll->inertia = false;
  auto* rt = Child("button", {400, 150}, {0, -200}, content);
  rt->SetAnchors({0.5f, 1}, {0.5f, 1});  // its centre 200 below the view's top: y 360
  rt->gameObject().AddComponent<engine::Image>();
  button = rt->gameObject().AddComponent<engine::Button>();
  auto* r = rt->gameObject().AddComponent<ResponsiveButton>();
  r->isInsideScrollView = true;
  EXPECT_EQ(r->scroll, scroll) << "found among the parents";
  for (bool interactable : {true, false}) {
    SCOPED_TRACE(interactable);
    button->SetInteractable(interactable);
    content->SetAnchoredPosition({0, 0});
    Down(0, center);
    for (int i = 1; i <= 10; ++i) Move(0, {640, 360 + 15.0f * i});
    Up(0, {640, 510});
    EXPECT_NEAR(content->anchoredPosition().y, 150, 1e-3f) << "moved with the pointer from the press";
    // Pulled past the top and let go: the view springs back, so its drag ended on release.
    content->SetAnchoredPosition({0, 0});
    Down(0, center);
    for (int i = 1; i <= 10; ++i) Move(0, {640, 360 - 15.0f * i});
    Up(0, {640, 210});
    EXPECT_LT(content->anchoredPosition().y, -1);
    Seconds(2);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
  }
}
