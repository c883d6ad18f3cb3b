/*
 * A check in Update, run about every 0.2 seconds, compares isHidden with ShouldBeVisible and
 * starts Show or Hide when the two disagree. Both methods set isHidden at the start, so a slide
 * under way is not started again, and both kill the tween targeted at this component before
 * playing their own. The two end positions come from Awake, which reads the rect's place once and
 * derives the hidden one from it. TestShow and TestHide take the decision away from the check.
 */
#include "menus/garage/MainMenuModsButton.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/time/TimeUtil.h"
#include "garage/mods/ModItemManager.h"
#include "menus/missions/DailyGoalsMenu.h"
#include "progression/career/ContentGating.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"

float MainMenuModsButton::InBack(float t, float s) { return t * t * ((s + 1) * t - s); }

bool MainMenuModsButton::ShouldBeVisible() {
  return ZarnothUtils::TimeUtil::hasServerTime() && ContentGating::AreModsUnlocked() &&
         !MenuTransition::isTransitioning();
}

void MainMenuModsButton::Awake() {
  if (!rect) rect = engine::AsRect(transform());
  if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
  if (rect) {
    const engine::Vector2 at = rect->anchoredPosition();
    // Whatever position the rect has now counts as the resting place, so it must be set before
    // Awake runs. With x = -150 the hidden x is 350.
    visiblePosition = {at.x, at.y, 0};
    hiddenPosition = {at.x + kHiddenOffset, at.y, 0};
  }
}

void MainMenuModsButton::OnDestroy() { engine::Tweens::Kill(this); }

void MainMenuModsButton::Place(const engine::Vector3& at) {
  if (rect) rect->SetAnchoredPosition({at.x, at.y});
}

void MainMenuModsButton::SetReachable(bool on) {
  if (!canvasGroup) return;
  canvasGroup->interactable = on;
  canvasGroup->blocksRaycasts = on;
}

void MainMenuModsButton::SetHidden() {
  isHidden = true;
  if (canvasGroup) canvasGroup->alpha = 0;
  SetReachable(false);
  Place(hiddenPosition);
}

void MainMenuModsButton::SetVisible() {
  Place(visiblePosition);
  if (canvasGroup) canvasGroup->alpha = 1;
  SetReachable(true);
}

void MainMenuModsButton::Show(float duration) {
  isHidden = false;
  if (!rect || duration <= 0) return;
  engine::Tweens::Kill(this);
  engine::Handle<MainMenuModsButton> self(this);
  auto move = [self](engine::Vector3 from, engine::Vector3 to) {
    return [self, from, to](float t) {
      if (MainMenuModsButton* b = self.Get()) b->Place(from + (to - from) * t);
    };
  };
  const engine::Vector3 start{rect->anchoredPosition().x, rect->anchoredPosition().y, 0};
  engine::Sequence slide = engine::Sequence::Create();
  // The first leg starts from wherever the rect is, so a show that cuts into a hide does not jump.
  // At 0.4 seconds the callback makes the button opaque and clickable, then the second leg brings
  // it in.
  slide.Append(engine::Tween::Create(kToHiddenSeconds, move(start, hiddenPosition)).SetEase(engine::Ease::OutBack));
  slide.InsertCallback(kToHiddenSeconds, [self] {
    if (MainMenuModsButton* b = self.Get()) {
      if (b->canvasGroup) b->canvasGroup->alpha = 1;
      b->SetReachable(true);
    }
  });
  slide.Append(engine::Tween::Create(duration, move(hiddenPosition, visiblePosition)).SetEase(engine::Ease::OutBack));
  // OutBack runs past its target before it settles, so SetVisible fixes the exact end state.
  slide
      .OnComplete([self] {
        if (MainMenuModsButton* b = self.Get()) b->SetVisible();
      })
      .SetTarget(this)
      .Play();
}

void MainMenuModsButton::Hide(float duration) {
  isHidden = true;
  if (duration <= 0 || !rect) {
    SetHidden();
    return;
  }
  // Taps stop at once, while alpha is left alone until SetHidden runs at the end, so the slide out
  // is still seen.
  SetReachable(false);
  engine::Tweens::Kill(this);
  engine::Handle<MainMenuModsButton> self(this);
  const engine::Vector3 from{rect->anchoredPosition().x, rect->anchoredPosition().y, 0};
  const engine::Vector3 to = hiddenPosition;
  engine::Tween::Create(duration,
                        [self, from, to](float t) {
                          if (MainMenuModsButton* b = self.Get())
                            b->Place(from + (to - from) * InBack(t, kHideOvershoot));
                        })
      .OnComplete([self] {
        if (MainMenuModsButton* b = self.Get()) b->SetHidden();
      })
      .SetTarget(this)
      .Play();
}

void MainMenuModsButton::TestShow() {
  overridden = true;
  Show(kSlideSeconds);
}

void MainMenuModsButton::TestHide() {
  overridden = true;
  Hide(kSlideSeconds);
}

void MainMenuModsButton::Update() {
  if (updateTimer > 0) {
    updateTimer -= engine::Time::deltaTime();
    return;
  }
  updateTimer = kCheckSeconds;
  // Comes before the overridden test, so the dot stays current after TestShow and TestHide too.
  if (notification) notification->SetActive(ModItems().HaveChestToInteractWith());
  if (overridden) return;
  const bool wanted = ShouldBeVisible();
  if (isHidden && wanted)
    Show(kSlideSeconds);
  else if (!isHidden && !wanted)
    Hide(kSlideSeconds);
}

void MainMenuModsButton::OnClick() {
  Menu<>* current = Menu<>::current();
  // When that menu is already current, a tap must not close it and open it again.
  if (dynamic_cast<DailyGoalsMenu*>(current)) return;
  if (current) current->OnClose();
  Analytics::EventOnClick("main_menu", "mod_boxes");
  Menu<>* made = Menu<>::CreateMenu("DailyGoalsMenu");
  if (!made) return;
  Menu<>::OpenMenu(made, {});
  if (auto* goals = dynamic_cast<DailyGoalsMenu*>(made)) {
    goals->Init();
    goals->OnClickModBoxTab();
  }
}

MainMenuModsButton* MainMenuModsButton::Make(engine::Transform& parent, engine::Vector2 position) {
  engine::RectTransform* box = widgets::Box(
      parent, {.name = "MainMenuModsButtonRoot", .anchor = {1, 0.5f}, .position = position, .size = {300, 150}});
  // Awake looks for the CanvasGroup on this object, so it is added before the MainMenuModsButton
  // component.
  box->gameObject().AddComponent<engine::CanvasGroup>();
  engine::Button* button =
      widgets::Button(*box, {.box = {.name = "MainMenuModsButton", .stretch = widgets::Insets{}},
                             .label = {.fontSize = 40, .bold = true, .term = "Menu/MainMenu/Mods"}});
  engine::RectTransform* dot =
      widgets::Box(*box, {.name = "NotificationDot", .anchor = {1, 1}, .position = {-14, -14}, .size = {34, 34}});
  widgets::Panel(*dot, {.sprite = "dot", .fallbackColor = engine::Color{0.95f, 0.2f, 0.2f, 1}});
  dot->gameObject().SetActive(false);
  auto* mods = box->gameObject().AddComponent<MainMenuModsButton>();
  mods->notification = &dot->gameObject();
  MainMenuModsButton* m = mods;
  button->onClick.AddListener([m] { m->OnClick(); });
  return mods;
}
