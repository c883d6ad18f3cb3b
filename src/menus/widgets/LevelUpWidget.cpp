/*
 * Builds and drives a panel that announces a level-up. RegisterTemplate ties the resource path to
 * BuildRoot, which makes a sized root and lets Build fill it with labels, a fade group and an
 * animator. Show then writes the numbers and texts into those labels, while coming in and going
 * out is left to the animator and its one boolean. A single handle remembers the widget that
 * instance() loaded; widgets built by other callers do not touch it.
 */
#include "menus/widgets/LevelUpWidget.h"

#include <memory>
#include <string>

#include "core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/PlayerProgression.h"

namespace {

using ZarnNet::Glimra::UserData::PlayerProgression;

// The shared one; cleared when it goes.
engine::Handle<engine::Component>& Shared() {
  // Holds the base component type, so instance() casts back; that cast is sound because instance()
  // is the one place that stores a widget here.
  static engine::Handle<engine::Component> shared;
  return shared;
}

// "Hidden" until "Show" (set from the start) brings it in with a fade and a slight grow; "Show"
// cleared fades it out again.
engine::AnimatorControllerRef ShowController() {
  // Built on the first call and then handed to each widget, so a change made to this controller
  // later would not stay with one widget.
  static const engine::AnimatorControllerRef controller = [] {
    // Both clips take 0.35 seconds and mirror each other: "Show" starts at alpha 0 and scale 0.9,
    // exactly where "Hide" ends, so switching after a finished clip makes no jump.
    auto clip = [](const char* name, float from, float to, float scaleFrom, float scaleTo) {
      auto c = std::make_shared<engine::AnimationClip>();
      c->name = name;
      c->length = 0.35f;
      c->curves.push_back(
          {"", engine::AnimatedProperty::Alpha, "", engine::AnimationCurve::EaseInOut(0, from, 0.35f, to)});
      for (auto axis : {engine::AnimatedProperty::LocalScaleX, engine::AnimatedProperty::LocalScaleY})
        c->curves.push_back({"", axis, "", engine::AnimationCurve::EaseInOut(0, scaleFrom, 0.35f, scaleTo)});
      return engine::AnimationClipRef(c);
    };
    auto made = std::make_shared<engine::AnimatorController>();
    made->states = {{"Hidden", clip("Hide", 1, 0, 1, 0.9f)}, {"Shown", clip("Show", 0, 1, 0.9f, 1)}};
    // The default of 1 meets the first transition's condition at once, so a new widget comes in
    // without a caller setting anything.
    made->parameters = {{LevelUpWidget::kShowParameter, engine::AnimatorParameterType::Bool, 1}};
    made->transitions = {
        {"Hidden", "Shown", {{LevelUpWidget::kShowParameter, engine::AnimatorCondition::Mode::If}}},
        {"Shown", "Hidden", {{LevelUpWidget::kShowParameter, engine::AnimatorCondition::Mode::IfNot}}}};
    return engine::AnimatorControllerRef(made);
  }();
  return controller;
}

engine::Handle<engine::GameObject> BuildRoot() {
  auto root = engine::CreateUIObject(LevelUpWidget::kResourcePath);
  engine::AsRect(root->transform())->SetSizeDelta({900, 520});
  LevelUpWidget::Build(root->transform());
  return root;
}

}  // namespace

LevelUpWidget* LevelUpWidget::Build(engine::Transform& parent) {
  auto* widget = parent.gameObject().AddComponent<LevelUpWidget>();
  // A parent that already has a group keeps it along with its settings.
  if (!parent.gameObject().GetComponent<engine::CanvasGroup>()) parent.gameObject().AddComponent<engine::CanvasGroup>();
  auto* animator = parent.gameObject().AddComponent<engine::Animator>();
  animator->SetController(ShowController());
  widget->animator = animator;
  widgets::Label(*widgets::Box(parent, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -60}, .size = {800, 90}}),
                 {.fontSize = 60, .bold = true, .text = LocalizationManager::GetTranslation("LevelUpWidget/Title")});
  widget->oldLevelLabel =
      widgets::Label(*widgets::Box(parent, {.name = "OldLevelLabel", .position = {-200, 60}, .size = {220, 160}}),
                     {.fontSize = 96, .bold = true});
  widgets::Label(*widgets::Box(parent, {.name = "Arrow", .position = {0, 60}, .size = {140, 160}}),
                 {.fontSize = 80, .bold = true, .text = ">"});
  widget->newLevelLabel =
      widgets::Label(*widgets::Box(parent, {.name = "NewLevelLabel", .position = {200, 60}, .size = {220, 160}}),
                     {.fontSize = 96, .bold = true});
  engine::RectTransform* info = widgets::Box(parent, {.name = "LevelInfo", .position = {0, -80}, .size = {820, 80}});
  widget->levelInfoRoot = &info->gameObject();
  widget->levelInfoParams.label = widgets::Label(*info, {.fontSize = 36});
  widget->levelInfoParams.label->gameObject().name = "LevelInfoLabel";
  // The term's {0} stays open here; Show fills it once the reward text is known.
  widget->levelInfoParams.SetTerm(kLevelRewardTerm);
  widget->nextLevelRepParams.label = widgets::Label(
      *widgets::Box(parent, {.name = "NextLevelLabel", .anchor = {0.5f, 0}, .position = {0, 60}, .size = {820, 70}}),
      {.fontSize = 32});
  widget->nextLevelRepParams.SetTerm(kNextLevelTerm);
  return widget;
}

void LevelUpWidget::RegisterTemplate() { UIResources::Register(kResourcePath, &BuildRoot); }

LevelUpWidget* LevelUpWidget::instance() {
  if (auto* shared = static_cast<LevelUpWidget*>(Shared().Get())) return shared;
  // A failed load is not remembered, so the next call tries again.
  LevelUpWidget* made = UIResources::Load<LevelUpWidget>(kResourcePath);
  if (made) Shared() = engine::Handle<engine::Component>(made);
  return made;
}

void LevelUpWidget::Awake() {
  // An existing canvas on the object is reused, and one is added only when there is none.
  canvas = gameObject().GetComponent<engine::Canvas>();
  if (!canvas) canvas = gameObject().AddComponent<engine::Canvas>();
}

void LevelUpWidget::OnDestroy() {
  // The check matters because popups own separate widgets: destroying one of those must leave the
  // shared handle as it is.
  if (Shared().Get() == this) Shared() = {};
}

void LevelUpWidget::Show(int32_t oldLevel, int32_t newLevel) {
  if (oldLevelLabel) oldLevelLabel->SetText(std::to_string(oldLevel));
  if (newLevelLabel) newLevelLabel->SetText(std::to_string(newLevel));
  // The old level's reward is left out because the player already had that level: going from 4 to
  // 6 merges the rewards of 5 and 6.
  const Reward reward = PlayerProgression::GetRewardsInRange(oldLevel + 1, newLevel);
  const std::optional<std::string> text = PlayerProgression::GetRewardText(&reward);
  // Set in both directions, so a widget used again gets its reward line back after a level-up that
  // had no reward text.
  if (levelInfoRoot) levelInfoRoot->SetActive(text.has_value());
  if (text) levelInfoParams.SetParameter("0", *text);
  // Read from the current player data, not worked out from newLevel, so the player's progress must
  // be up to date before Show is called.
  nextLevelRepParams.SetParameter("0", std::to_string(PlayerData().playerProgression.data.xpLeftForNextLevel()));
}

void LevelUpWidget::Hide() {
  // The object stays active and instance() keeps returning it. Show does not set the boolean
  // again, so a caller that reuses the widget after Hide has to do that itself.
  if (animator) animator->SetBool(kShowParameter, false);
}
