// Copying a live UI subtree: names, order, active flags and looks come over; the copy's button
// and toggle carry no handlers and work on the copy's own graphics; keepWorld leaves the copy's
// root where the source shows under any parent.
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Instantiate.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine_ui/UITest.h"

using namespace engine;

namespace {

class Instantiating : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
    es = GameObject::Create("events")->AddComponent<EventSystem>();
    // A button in a panel that is moved, stretched on its parent and scaled: the copy's root
    // has none of that under its new parent.
    panel = Child(*canvas, "panel", {600, 400}, {-200, 100});
    panel->transform().SetLocalScale({1.5f, 1.5f, 1});
    button = Child(*panel, "Restart", {0, 0});
    button->SetAnchors({0.6f, 0.1f}, {0.9f, 0.3f});
    button->SetPivot({1, 0});
    auto* image = button->gameObject().AddComponent<Image>();
    image->color = {0.2f, 0.4f, 0.6f, 1};
    auto* b = button->gameObject().AddComponent<Button>();
    b->targetGraphic = image;
    b->onClick.AddListener([this] { ++sourceClicks; });
    auto* label = Child(*button, "Label", {120, 40})->gameObject().AddComponent<Text>();
    label->SetText("Again");
    label->fontSize = 30;
    Child(*button, "Badge", {20, 20})->gameObject().SetActive(false);
    toggle = Child(*panel, "EngineToggle", {100, 100}, {150, 0});
    toggle->gameObject().AddComponent<Image>();
    auto* t = toggle->gameObject().AddComponent<Toggle>();
    auto* check = Child(*toggle, "Check", {60, 60})->gameObject().AddComponent<Image>();
    t->graphic = check;
    t->SetIsOnWithoutNotify(true);
    t->onValueChanged.AddListener([this](bool) { ++sourceToggles; });
    target = Child(*canvas, "overlay", {200, 200}, {300, -200});
  }
  void Tap(Vector2 p) {
    es->Process({1, PointerSample::Phase::Began, p});
    es->Process({1, PointerSample::Phase::Ended, p});
  }
  static std::vector<Vector3> Corners(Transform& t) {
    Vector3 c[4];
    AsRect(t)->GetWorldCorners(c);
    return {c[0], c[1], c[2], c[3]};
  }
  Canvas* canvas = nullptr;
  EventSystem* es = nullptr;
  RectTransform* panel = nullptr;
  RectTransform* button = nullptr;
  RectTransform* toggle = nullptr;
  RectTransform* target = nullptr;
  int sourceClicks = 0, sourceToggles = 0;
};

}  // namespace

TEST_F(Instantiating, ACopyKeepsTheLookOfTheSubtreeAndItsButtonHasNoHandlers) {
  Handle<GameObject> copy = Instantiate(button->gameObject(), &target->transform(), true);
  ASSERT_TRUE(copy.Get());
  EXPECT_EQ(copy->name, "Restart");
  EXPECT_EQ(&copy->transform().parent()->gameObject(), &target->gameObject());
  ASSERT_EQ(copy->transform().childCount(), 2);
  EXPECT_EQ(copy->transform().GetChild(0)->gameObject().name, "Label");
  EXPECT_EQ(copy->transform().GetChild(1)->gameObject().name, "Badge");
  EXPECT_FALSE(copy->transform().GetChild(1)->gameObject().activeSelf());
  auto* text = copy->GetComponentInChildren<Text>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "Again");
  EXPECT_EQ(text->fontSize, 30);
  auto* image = copy->GetComponent<Image>();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->color.b, 0.6f);

  // Where the source shows, whatever the new parent's place.
  const std::vector<Vector3> want = Corners(button->transform()), got = Corners(copy->transform());
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 0.01f) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 0.01f) << i;
  }

  auto* b = copy->GetComponent<Button>();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->onClick.listenerCount(), 0);
  EXPECT_EQ(b->targetGraphic, image) << "the copy's own picture, not the source's";
  int copyClicks = 0;
  b->onClick.AddListener([&copyClicks] { ++copyClicks; });
  // The copy lies over the source: a tap on it is the copy's alone.
  const Vector3 centre = (got[0] + got[2]) * 0.5f;
  // The unscaled overlay canvas's world origin is the screen's centre.
  Tap({centre.x + 640, centre.y + 360});
  EXPECT_EQ(copyClicks, 1);
  EXPECT_EQ(sourceClicks, 0);
}

TEST_F(Instantiating, AToggleCopyKeepsItsStateAndSwitchesOnlyItself) {
  Handle<GameObject> copy = Instantiate(toggle->gameObject(), &target->transform(), true);
  auto* t = copy->GetComponent<Toggle>();
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->isOn());
  EXPECT_EQ(t->onValueChanged.listenerCount(), 0);
  ASSERT_TRUE(t->graphic);
  EXPECT_EQ(&t->graphic->gameObject(), &copy->transform().GetChild(0)->gameObject());
  t->OnSubmit();
  EXPECT_FALSE(t->isOn());
  EXPECT_TRUE(toggle->gameObject().GetComponent<Toggle>()->isOn());
  EXPECT_EQ(sourceToggles, 0);
}

TEST_F(Instantiating, WithoutKeepWorldTheCopyTakesTheSourcesLayoutValues) {
  Handle<GameObject> copy = Instantiate(button->gameObject(), &target->transform(), false);
  const RectTransform* rt = AsRect(copy->transform());
  ASSERT_TRUE(rt);
  EXPECT_EQ(rt->anchorMin().x, 0.6f);
  EXPECT_EQ(rt->anchorMax().y, 0.3f);
  EXPECT_EQ(rt->pivot().x, 1.0f);
  EXPECT_EQ(rt->sizeDelta().x, button->sizeDelta().x);
  EXPECT_EQ(rt->anchoredPosition().y, button->anchoredPosition().y);
  // The target's rectangle, not the panel's: a different place on the screen.
  EXPECT_NE(Corners(copy->transform())[0].x, Corners(button->transform())[0].x);
}
