/*
 * Shows the daily goals as a column of entries with claim, doubling, reroll and action buttons,
 * beside a tab for mod boxes and a way to the daily dash. UpdateContent is the centre: it
 * refreshes the goals through MissionManager, hands one to each entry by index, sets the entries'
 * callbacks and places them. An entry changes its goal itself and then calls back, which brings
 * control to UpdateContent again. The menu also refreshes when the reset time passes. Adverts
 * finish later, so their callbacks hold the goal by shared pointer and the entry by a handle that
 * may have gone empty.
 */
#include "menus/missions/DailyGoalsMenu.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "progression/events/DailyDashManager.h"
#include "menus/garage/ModBoxPanel.h"
#include "progression/career/ContentGating.h"
#include "progression/missions/DailyGoal.h"
#include "progression/missions/MissionManager.h"
#include "ui/UIServices.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/TweenTransitions.h"
#include "ui/framework/UIResources.h"
#include "ui/framework/MenuShell.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/UITweening.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;

// With the gap below, entries repeat every 148 units, and four of them take 4 * 136 + 3 * 12 = 580
// of the 660 units the goals' area is high.
constexpr float kEntryHeight = 136;
// The goal's text: two lines between the reroll button and the reward's coin, above the bar.
constexpr engine::Vector2 kDescriptionAt{500, 24};
// Used with the position above both for the real label and for its copy in the reroll slide;
// sharing them keeps the text from jumping when the copy takes over.
constexpr engine::Vector2 kDescriptionSize{660, 80};
constexpr float kDescriptionFontSize = 34;
// The plain colour of an entry's panel when its sprite is missing, and of the sliding copy when
// the entry has no background.
constexpr engine::Color kPanel{0.1f, 0.18f, 0.28f, 0.95f};
constexpr float kEntryGap = 12;

std::string Term(const std::string& key) { return LocalizationManager::GetTranslation(key); }

// Fills the translated text by hand and accepts both spellings of a placeholder: with a parameter
// N of 5, "{[N]}" and "{N}" each become "5". The search goes on behind the inserted value, so a
// value that contains its own placeholder cannot make the loop endless.
std::string Described(const DailyGoal& goal) {
  std::string text = Term(goal.descriptionLocalizationKey());
  std::map<std::string, std::string> params;
  goal.SetLocalizationParams(params);
  for (const auto& [name, value] : params)
    for (const std::string& mark : {"{[" + name + "]}", "{" + name + "}"})
      for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
  return text;
}

// Hides or shows the whole button object and accepts a null button, so UpdateState needs no checks
// of its own.
void Show(engine::Button* b, bool shown) {
  if (b) b->gameObject().SetActive(shown);
}

// Both curves run from 0 to 1 over an x of 0 to 1. This one starts slowly: 0.5 gives 0.125.
float CubicIn(float x) { return x * x * x; }
// The mirror image, which starts fast and settles slowly: 0.5 gives 0.875.
float CubicOut(float x) { return (x - 1) * (x - 1) * (x - 1) + 1; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// An entry

bool DailyGoalEntry::canClaimReward() const {
  // False without a goal, like the two tests below. Claimable and claimed both require completion
  // and differ in one flag, so they can never be true together.
  return dailyGoal && dailyGoal->isCompleted() && !dailyGoal->hasClaimedReward;
}
bool DailyGoalEntry::hasClaimedReward() const {
  return dailyGoal && dailyGoal->isCompleted() && dailyGoal->hasClaimedReward;
}
// Does not ask for completion or the claimed flag, which is why callers test doubled before the
// other states.
bool DailyGoalEntry::hasDoubledReward() const { return dailyGoal && dailyGoal->hasDoubledReward; }

std::string DailyGoalEntry::state() const {
  // The order matters: a goal that is both claimed and doubled must report "doubled".
  if (hasDoubledReward()) return "doubled";
  if (hasClaimedReward()) return "claimed";
  if (canClaimReward()) return "claimable";
  return "open";
}

namespace {

// A picture of the interface's atlas kept to its aspect, or a plain box of the fallback without it.
widgets::PanelDef Picture(const char* sprite, engine::Color fallback) {
  return {.sprite = sprite, .preserveAspect = true, .fallbackColor = fallback};
}

// A face of the interface's atlas that takes the taps, or a plain box of the fallback without it.
widgets::PanelDef Face(const char* sprite, engine::Color fallback) {
  return {.sprite = sprite, .raycastTarget = true, .fallbackColor = fallback};
}

// A button drawn with a sprite of the interface's atlas, its label over it.
widgets::ButtonDef SpriteButton(widgets::BoxDef box, const char* sprite, engine::Color fallback, std::string label) {
  return {.box = std::move(box),
          .panel = Face(sprite, fallback),
          .label = {.fontSize = 36, .bold = true, .text = std::move(label)},
          .labelPosition = {0, 4}};
}

// The groups let touches through, so a faded overlay such as the claim border, which is wider than
// the entry's panel, cannot swallow presses meant for the buttons.
engine::CanvasGroup* Group(engine::GameObject& go, float alpha) {
  auto* group = go.AddComponent<engine::CanvasGroup>();
  group->alpha = alpha;
  group->blocksRaycasts = false;
  return group;
}

// Describes one tween for a sequence. The target is kept as a handle, so whoever reads it must be
// ready for a null object.
TweenContainer Step(engine::GameObject* target, UIAnimationType type, float seconds, engine::Vector3 from,
                    engine::Vector3 to, engine::Ease ease, SequenceAddType add = SequenceAddType::Append) {
  TweenContainer c;
  c.objectToAnimate = engine::Handle<engine::GameObject>(target);
  c.animationType = type;
  c.duration = seconds;
  c.from = from;
  c.to = to;
  c.easeType = ease;
  c.sequenceAddType = add;
  c.startPositionOffset = true;
  return c;
}

// An entry puts all its sequences on its root object as separate components, told apart by the
// identifier. The returned pointer is what the entry uses to start and stop them.
UITweeningSeq* Sequence(engine::GameObject& host, const char* id, std::vector<TweenContainer> steps,
                        bool loop = false) {
  auto* seq = host.AddComponent<UITweeningSeq>();
  seq->identifier = id;
  seq->tweenContainers = std::move(steps);
  seq->loop = loop;
  seq->loopType = engine::LoopType::Restart;
  return seq;
}

}  // namespace

// Builds every widget an entry can need, with no goal in it; Init and UpdateState fill in the
// texts and choose what is visible. Later siblings draw over earlier ones, so the order in which
// the boxes are made is also their depth.
DailyGoalEntry* DailyGoalEntry::Create(engine::Transform& parent) {
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "DailyGoalEntry", .anchor = {0.5f, 1}, .size = {1500, kEntryHeight}});
  auto* entry = root->gameObject().AddComponent<DailyGoalEntry>();
  DailyGoalEntry* e = entry;
  // All visible parts hang below this box and not below the root. The reroll slide moves it
  // sideways while the copy of the old content, a child of the root, moves on its own.
  engine::RectTransform* content = widgets::Box(*root, {.name = "Content", .size = {1500, kEntryHeight}});
  entry->content = content;
  entry->background = widgets::Panel(*content, Face("goal_regular", kPanel));

  // The claimable border, over the background and under everything else.
  engine::RectTransform* border =
      widgets::Box(*content, {.name = "ClaimBackground", .size = {1520, kEntryHeight + 20}});
  widgets::Panel(*border, {.sprite = "goal_claim_border", .fallbackColor = engine::Color{1, 0.8f, 0.2f, 0.5f}});
  // Starts invisible; FadeClaimBackground brings the border in when the goal becomes claimable.
  entry->claimBackground = Group(border->gameObject(), 0);

  entry->goalDescription = widgets::Label(
      *widgets::Box(*content,
                    {.name = "Description", .anchor = {0, 0.5f}, .position = kDescriptionAt, .size = kDescriptionSize}),
      {.fontSize = kDescriptionFontSize, .bold = true});
  engine::RectTransform* progress =
      widgets::Box(*content, {.name = "Progress", .anchor = {0, 0.5f}, .position = {560, -35}, .size = {800, 40}});
  entry->progressCanvasGroup = Group(progress->gameObject(), 1);
  engine::RectTransform* track =
      widgets::Box(*progress, {.name = "ProgressSlider", .anchor = {0, 0.5f}, .position = {260, 0}, .size = {500, 26}});
  widgets::Panel(*track, {.sprite = "goal_progress_track", .fallbackColor = engine::Color{0.05f, 0.08f, 0.12f, 1}});
  engine::RectTransform* fill = widgets::Box(*track, {.name = "Fill", .size = {500, 26}});
  entry->progressFill =
      widgets::Panel(*fill, {.sprite = "goal_progress_fill", .fallbackColor = engine::Color{0.4f, 0.85f, 0.3f, 1}});
  // The fill box has the full 500 units of the track and is cut by fillAmount, so 0.4 shows 200
  // units.
  entry->progressFill->type = engine::Image::Type::Filled;
  entry->progressFill->fillAmount = 0;
  entry->progressText = widgets::Label(
      *widgets::Box(*progress, {.name = "ProgressText", .anchor = {1, 0.5f}, .position = {-120, 0}, .size = {220, 40}}),
      {.fontSize = 28});

  engine::RectTransform* reward =
      widgets::Box(*content, {.name = "Reward", .anchor = {1, 0.5f}, .position = {-560, 0}, .size = {200, 60}});
  entry->rewardCanvasGroup = Group(reward->gameObject(), 1);
  entry->currencyRewardText = widgets::Label(*reward, {.fontSize = 32});

  entry->difficultTag =
      &widgets::Box(*content, {.name = "DifficultTag", .anchor = {0, 1}, .position = {90, -4}, .size = {140, 40}})
           ->gameObject();
  widgets::Panel(*engine::AsRect(entry->difficultTag->transform()),
                 Picture("goal_difficult_tag", {0.8f, 0.2f, 0.25f, 1}));
  widgets::Label(*widgets::Box(entry->difficultTag->transform(), {.name = "Label", .size = {140, 40}}),
                 {.fontSize = 22, .bold = true, .text = "Hard"});

  // Both are measured from the right edge. The end is the place of the reward text at -560, which
  // UpdateState makes invisible once the reward is doubled, so the mark never lies over a visible
  // amount.
  entry->checkmarkStartPosition = {-340, 0};
  entry->checkmarkEndPosition = {-560, 0};
  engine::RectTransform* check = widgets::Box(
      *content,
      {.name = "Checkmark", .anchor = {1, 0.5f}, .position = entry->checkmarkStartPosition, .size = {80, 80}});
  entry->checkmarkCanvasGroup = Group(check->gameObject(), 0);
  // The art is a box inside the checkmark's box because two animations use it: the pop-in scales
  // the inner box and the doubling moves the outer one, so neither disturbs the other.
  engine::RectTransform* checkArt = widgets::Box(*check, {.name = "Mark", .size = {80, 80}});
  widgets::Panel(*checkArt, Picture("goal_checkmark", {0.4f, 1, 0.33f, 1}));

  entry->claimButton = widgets::Button(
      *content, SpriteButton({.name = "ClaimButton", .anchor = {1, 0.5f}, .position = {-150, 0}, .size = {240, 100}},
                             "button_primary", {0.35f, 0.75f, 0.3f, 1}, "Claim"));
  // The listeners keep a plain pointer to the entry. Their buttons are children of the entry's
  // root, so they belong to the same object tree.
  entry->claimButton->onClick.AddListener([e] { e->OnClickClaim(); });
  // The flare turns behind the claim button while the reward waits.
  engine::RectTransform* flare = widgets::Box(
      *content, {.name = "ClaimableFlare", .anchor = {1, 0.5f}, .position = {-150, 0}, .size = {300, 300}});
  widgets::Panel(*flare, Picture("goal_flare", {1, 0.9f, 0.4f, 0.25f}));
  // The flare is made after the button and would draw over it; taking over the button's place in
  // the order puts it underneath.
  flare->SetSiblingIndex(entry->claimButton->transform().GetSiblingIndex());
  // Its label and its advert's mark lie side by side.
  engine::RectTransform* adBox = widgets::Box(
      *content, {.name = "RewardedAdButton", .anchor = {1, 0.5f}, .position = {-150, 0}, .size = {240, 100}});
  widgets::Panel(*adBox, Face("button_warning", {0.98f, 0.62f, 0.12f, 1}));
  entry->rewardedAdButton = adBox->gameObject().AddComponent<engine::Button>();
  widgets::Label(
      *widgets::Box(entry->rewardedAdButton->transform(), {.name = "Label", .position = {30, 4}, .size = {140, 80}}),
      {.fontSize = 40, .bold = true, .text = "x2"});
  widgets::Panel(*widgets::Box(entry->rewardedAdButton->transform(),
                               {.name = "AdIcon", .anchor = {0, 0.5f}, .position = {60, 2}, .size = {64, 64}}),
                 Picture("goal_advert", {1, 1, 1, 1}));
  entry->rewardedAdButton->onClick.AddListener([e] { e->OnClickRewardedClaim(); });
  // Shares its place at -150 with the claim and the advert button. That works because UpdateState
  // never shows more than one of the three.
  entry->actionButton = widgets::Button(
      *content,
      SpriteButton({.name = "ActionButton", .anchor = {1, 0.5f}, .position = {-150, 0}, .size = {240, 100}},
                   "button_secondary", {0.18f, 0.42f, 0.75f, 1}, "Go"),
      &entry->actionButtonText);
  entry->actionButton->onClick.AddListener([e] { e->OnClickActionButton(); });
  engine::RectTransform* reroll =
      widgets::Box(*content, {.name = "RerollButton", .anchor = {0, 0.5f}, .position = {80, 0}, .size = {110, 110}});
  widgets::Panel(*reroll, Face("goal_reroll", {0.25f, 0.6f, 1, 1}));
  entry->rerollButton = reroll->gameObject().AddComponent<engine::Button>();
  entry->rerollButton->onClick.AddListener([e] { e->OnClickReroll(); });
  entry->rerollAdIcon =
      &widgets::Box(entry->rerollButton->transform(),
                    {.name = "RerollAdIcon", .anchor = {1, 1}, .position = {-6, -6}, .size = {48, 48}})
           ->gameObject();
  widgets::Panel(*engine::AsRect(entry->rerollAdIcon->transform()), Picture("goal_advert", {1, 0.8f, 0.2f, 1}));

  // The animations: the checkmark pops in; the claim punches the reward and then ends the
  // animation; the flare turns and the claim button pulses while claimable; the doubling moves
  // the checkmark to the reward's place.
  engine::GameObject* mark = &checkArt->gameObject();
  entry->checkmarkCompletedAnim =
      Sequence(root->gameObject(), "checkmarkCompleted",
               {Step(mark, UIAnimationType::Scale, 0.35f, {0, 0, 1}, {1, 1, 1}, engine::Ease::OutBack)});
  entry->claimAnim = Sequence(
      root->gameObject(), "claim",
      {Step(&reward->gameObject(), UIAnimationType::Scale, 0.2f, {1, 1, 1}, {1.25f, 1.25f, 1}, engine::Ease::OutQuad),
       Step(&reward->gameObject(), UIAnimationType::Scale, 0.3f, {1.25f, 1.25f, 1}, {1, 1, 1}, engine::Ease::InQuad)});
  entry->claimAnim->tweenContainers[1].startPositionOffset = false;
  entry->claimAnim->onComplete.AddListener([e] { e->AnimationDone(); });
  entry->claimableFlareAnim = Sequence(
      root->gameObject(), "claimableFlare",
      {Step(&flare->gameObject(), UIAnimationType::Rotate, 4.0f, {0, 0, 0}, {0, 0, -360}, engine::Ease::Linear)}, true);
  engine::GameObject* claimGo = &entry->claimButton->gameObject();
  entry->claimButtonAnim =
      Sequence(root->gameObject(), "claimButton",
               {Step(claimGo, UIAnimationType::Scale, 0.6f, {1, 1, 1}, {1.08f, 1.08f, 1}, engine::Ease::InOutSine),
                Step(claimGo, UIAnimationType::Scale, 0.6f, {1.08f, 1.08f, 1}, {1, 1, 1}, engine::Ease::InOutSine)},
               true);
  entry->claimButtonAnim->tweenContainers[1].startPositionOffset = false;
  entry->hasDoubledAnim =
      Sequence(root->gameObject(), "hasDoubled",
               {Step(&check->gameObject(), UIAnimationType::Move, 0.5f,
                     {entry->checkmarkStartPosition.x, entry->checkmarkStartPosition.y, 0},
                     {entry->checkmarkEndPosition.x, entry->checkmarkEndPosition.y, 0}, engine::Ease::OutCubic)});
  entry->hasDoubledAnim->onComplete.AddListener([e] { e->AnimationDone(); });
  // Hidden until UpdateState finds the goal claimable.
  flare->gameObject().SetActive(false);
  return entry;
}

// The fade has this entry as its target, so it is stopped before the entry goes.
void DailyGoalEntry::OnDestroy() { claimFade_.Kill(); }

// Moves the outer box, which carries the canvas group; the art inside keeps its own scale.
void DailyGoalEntry::PlaceCheckmark(engine::Vector2 at) {
  if (checkmarkCanvasGroup) engine::AsRect(checkmarkCanvasGroup->gameObject())->SetAnchoredPosition(at);
}

void DailyGoalEntry::FadeClaimBackground(float to) {
  if (!claimBackground) return;
  // A fade already on its way there runs on; a new target starts from where the border is.
  if (claimFadeTarget_ == to && (claimFade_.IsActive() || claimBackground->alpha == to)) return;
  // The new fade starts from the present alpha, so there is no jump: if the border is at 0.4 when
  // the target becomes 0, it is at 0.2 halfway through. The duration is the same however short the
  // way is.
  claimFade_.Kill();
  claimFadeTarget_ = to;
  engine::Handle<engine::CanvasGroup> group(claimBackground);
  const float from = claimBackground->alpha;
  // The tween step looks the group up through its handle each time and does nothing once the group
  // is gone.
  claimFade_ = engine::Tween::Create(claimBorderFadeTime, [group, from, to](float p) {
                 if (engine::CanvasGroup* g = group.Get()) g->alpha = from + (to - from) * p;
               }).SetTarget(this);
}

// Puts a goal into the entry and is called again on each refresh, also with a different goal, so
// everything that depends on the goal must be set here or in UpdateState. With a null goal the
// widgets keep their last look.
void DailyGoalEntry::Init(const std::shared_ptr<DailyGoal>& goal) {
  dailyGoal = goal;
  if (!goal) return;
  if (goalDescription) goalDescription->SetText(Described(*goal));
  const int32_t soft = goal->reward().soft;
  const std::string amount = std::to_string(soft);
  // A claimed reward that can still be doubled is shown as a gain: an amount of 50 reads "+50" in
  // green, and plain "50" in the other states.
  const bool green = goal->hasClaimedReward && !goal->hasDoubledReward;
  if (currencyRewardText)
    currencyRewardText->SetText(green ? "<size=+12><sprite name=currency soft></size> <color=#67FF54>+" + amount +
                                            "</color>"
                                      : "<size=+12><sprite name=currency soft></size> " + amount);
  const auto difficulty = goal->rewardValues.second;
  // Swapped only when the panel was built with a sprite; a plain coloured box stays as it is. If
  // the wanted style has no sprite, the previous one is kept.
  if (background && background->sprite) {
    const char* style = difficulty == DailyGoalBlueprint::DifficultyType::difficult     ? "goal_difficult"
                        : difficulty == DailyGoalBlueprint::DifficultyType::completeAll ? "goal_complete_all"
                                                                                        : "goal_regular";
    if (auto sprite = widgets::FrameworkSprite(style)) background->sprite = sprite;
  }
  if (difficultTag) difficultTag->SetActive(difficulty == DailyGoalBlueprint::DifficultyType::difficult);
  // The entry may have shown a doubled goal before, whose checkmark stood over the reward. For a
  // doubled goal the place is left to UpdateState, which knows whether the move is still playing.
  if (!goal->hasDoubledReward) PlaceCheckmark(checkmarkStartPosition);
  if (actionButtonText) actionButtonText->SetText(Term(goal->actionButtonText()));
  UpdateState();
  // Kept in percent and limited: a stored 0.4 gives 40 and a fill of 0.4, a stored 1.3 gives 100
  // and a full bar.
  progressValue = std::clamp(goal->storedProgress(), 0.0f, 1.0f) * 100;
  if (progressFill) progressFill->fillAmount = progressValue / 100;
  if (progressText) progressText->SetText(goal->menuProgressText());
}

// Derives the whole look from the goal's flags and can be called repeatedly without restarting
// animations that already run.
void DailyGoalEntry::UpdateState() {
  if (!dailyGoal) return;
  const bool doubled = hasDoubledReward(), claimed = hasClaimedReward(), claimable = canClaimReward();
  if (rewardCanvasGroup) rewardCanvasGroup->alpha = doubled ? 0 : 1;
  if (checkmarkCanvasGroup) checkmarkCanvasGroup->alpha = claimed || doubled ? 1 : 0;
  // The three buttons at one place exclude each other: the action needs a goal neither claimable
  // nor claimed, the claim a claimable one, and the advert a claimed one not yet doubled. A
  // doubled goal that is also claimed shows none of them.
  Show(actionButton, static_cast<bool>(dailyGoal->onClickActionButton()) && !claimable && !claimed);
  Show(claimButton, claimable);
  Show(rewardedAdButton, claimed && !doubled);
  Show(rerollButton, dailyGoal->CanReroll());
  // The advert's mark appears when the free reroll is used up, by the same test that makes
  // OnClickReroll ask for an advert.
  if (rerollAdIcon) rerollAdIcon->SetActive(!MissionManager::instance().CanRerollDailyGoalForFree());
  // Switches the turning flare and the pulsing button together. Running sequences are left alone,
  // since starting them again on each refresh would make them jump back to the beginning.
  auto flare = [this](bool on) {
    if (!claimableFlareAnim || !claimButtonAnim) return;
    // The first step of the flare's sequence has the flare object as its target, so the object is
    // fetched from there and needs no field of its own.
    if (engine::GameObject* f = claimableFlareAnim->tweenContainers.front().objectToAnimate.Get()) f->SetActive(on);
    if (!on) {
      // Stopped where they are.
      claimableFlareAnim->KillSequence();
      claimButtonAnim->KillSequence();
      return;
    }
    if (!claimableFlareAnim->sequence.IsActive()) claimableFlareAnim->StartSequence();
    if (!claimButtonAnim->sequence.IsActive()) claimButtonAnim->StartSequence();
  };
  // Tested before the other states, because a doubled goal may count as claimed too and would
  // otherwise go on to the fade below.
  if (doubled) {
    flare(false);
    if (progressCanvasGroup) progressCanvasGroup->alpha = 0;
    // While the move to the reward's place is playing the checkmark is left to it; placing it here
    // would jump straight to the end.
    if (!playingAnimation) PlaceCheckmark(checkmarkEndPosition);
    return;
  }
  // An open goal drops the border at once and does not fade it, since the entry may just have
  // changed from a claimable goal to a new one. The remembered target is reset with the alpha;
  // otherwise the next fade would compare with an outdated target.
  if (!claimable && !claimed) {
    flare(false);
    claimFade_.Kill();
    claimFadeTarget_ = 0;
    if (claimBackground) claimBackground->alpha = 0;
    if (progressCanvasGroup) progressCanvasGroup->alpha = 1;
    return;
  }
  flare(claimable);
  FadeClaimBackground(claimable ? 1.0f : 0.0f);
  // Claimable and claimed goals are complete, so the progress bar gives way to the buttons.
  if (progressCanvasGroup) progressCanvasGroup->alpha = 0;
}

void DailyGoalEntry::Update() {
  refreshCooldown -= engine::Time::fixedDeltaTime();
  if (refreshCooldown > 0) return;
  // Adds 1 and does not set it to 1, so the overshoot carries over: -0.02 becomes 0.98 and the
  // checks do not drift.
  refreshCooldown += 1;
  if (hasClaimedReward() && !hasDoubledReward() && rewardedAdButton) {
    // Asked only while the doubling is on offer. If no availability function is set, the advert
    // counts as available and the button stays pressable.
    const auto& available = UIServices::Get().isRewardedAvailable;
    rewardedAdButton->SetInteractable(!available || available());
  }
}

// Pays out, starts the animations and then refreshes the goals and this entry. The check at the
// top makes a second press on a claimed goal do nothing.
void DailyGoalEntry::OnClickClaim() {
  if (!canClaimReward()) return;
  Analytics::EventOnClick("daily_goals", "claim");
  if (const auto& sound = UIServices::Get().playSound) sound("UI_claim");
  // A copy of the shared pointer keeps the goal alive and the same through the whole method, even
  // if the refresh puts another goal into this entry.
  const std::shared_ptr<DailyGoal> goal = dailyGoal;
  goal->ClaimReward();
  if (checkmarkCompletedAnim) checkmarkCompletedAnim->StartSequence();
  // Set before Init runs below, so that UpdateState already sees the animation as playing.
  playingAnimation = true;
  if (claimAnim) claimAnim->StartSequence();
  if (claimableFlareAnim) claimableFlareAnim->KillSequence();
  if (claimButtonAnim) claimButtonAnim->KillSequence();
  const int32_t soft = goal->reward().soft;
  // The currency flies from the claim button, so this comes before Init, which hides that button.
  // An amount of 0 sends nothing.
  if (soft > 0 && claimButton) {
    Reward flown;
    flown.soft = soft;
    CurrencyParticlesToTopBar::PlayRewardToTopBar(&claimButton->transform(), &flown);
  }
  MissionManager::instance().RefreshDailyGoals();
  MissionManager::instance().OnDailyGoalClaimed(*goal);
  Init(goal);
  // Must stay the last step: the callback runs UpdateContent, which destroys and rebuilds the
  // entries when the number of goals has changed, and this entry could be one of them.
  if (onClickClaimReward) onClickClaimReward();
}

// Offers the second payout for an advert. Nothing is paid here; that happens in the callback when
// the advert is done.
void DailyGoalEntry::OnClickRewardedClaim() {
  if (!hasClaimedReward() || hasDoubledReward()) return;
  Analytics::EventOnClick("daily_goals", "claim_watch_ad");
  const auto& advert = UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
  if (!advert) return;
  const std::shared_ptr<DailyGoal> goal = dailyGoal;
  // The menu may be closed while the advert plays. The goal is held by shared pointer so it can
  // still be paid, the entry by a handle that can go empty.
  engine::Handle<engine::Component> self(this);
  advert("daily_goal_double_reward").Done([self, goal] {
    auto* entry = dynamic_cast<DailyGoalEntry*>(self.Get());
    // A refused doubling ends here, before any animation or refresh.
    if (!goal->ClaimDoubleReward()) return;
    MissionManager::instance().RefreshDailyGoals();
    // The doubling and the refresh of the goals are done by now and do not need the entry; the
    // rest is only for show.
    if (!entry) return;
    // Has to be set before Init below. UpdateState would otherwise put the checkmark at its end
    // position and the move would have nothing to show.
    entry->playingAnimation = true;
    if (entry->hasDoubledAnim) entry->hasDoubledAnim->StartSequence();
    const int32_t soft = goal->reward().soft;
    if (soft > 0 && entry->rewardedAdButton) {
      Reward flown;
      flown.soft = soft;
      CurrencyParticlesToTopBar::PlayRewardToTopBar(&entry->rewardedAdButton->transform(), &flown);
    }
    entry->Init(goal);
    if (entry->onClickClaimReward) entry->onClickClaimReward();
  });
}

// Takes the free reroll when there is one and otherwise goes through an advert. The entry does not
// fetch the new goal itself: the callback leads to the menu's OnClickReroll, whose second argument
// tells whether an advert was watched.
void DailyGoalEntry::OnClickReroll() {
  if (!dailyGoal) return;
  MissionManager& manager = MissionManager::instance();
  // Asked first: a reroll the manager would refuse costs no advert and slides nothing.
  if (!manager.CanRerollDailyGoal(*dailyGoal)) return;
  if (manager.CanRerollDailyGoalForFree()) {
    // The callback runs only if the manager really changed the goal, so a refusal starts no slide.
    if (manager.RerollDailyGoal(*dailyGoal) && onClickReroll) onClickReroll(*this, false);
    return;
  }
  Analytics::EventOnClick("daily_goals", "reroll_daily_goal");
  const auto& advert = UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
  if (!advert) return;
  const std::shared_ptr<DailyGoal> goal = dailyGoal;
  engine::Handle<engine::Component> self(this);
  advert("reroll_daily_goal").Done([self, goal] {
    // The manager is asked again, as its answer may have changed during the advert. The goal is
    // changed even when the entry is gone; only the slide is then left out.
    if (!MissionManager::instance().RerollDailyGoal(*goal)) return;
    if (auto* entry = dynamic_cast<DailyGoalEntry*>(self.Get()); entry && entry->onClickReroll)
      entry->onClickReroll(*entry, true);
  });
}

void DailyGoalEntry::OnClickActionButton() {
  if (!dailyGoal) return;
  // A goal without an action gives an empty function, the same test by which UpdateState hides the
  // button.
  if (const auto action = dailyGoal->onClickActionButton()) action();
}

// ---------------------------------------------------------------------------------------------
// The menu

std::string DailyGoalsMenu::localizedTitle() const { return Term("Menus/DailyGoals/Title"); }

// Falls back to the device's UTC clock while no server time is known, so the countdown always has
// a time to work with.
DateTime DailyGoalsMenu::serverTimeIfPossible() {
  return TimeUtil::hasServerTime() ? TimeUtil::serverTime() : DateTime::UtcNow();
}

// Makes one empty entry for each saved goal. The new entries have neither goals nor callbacks
// until UpdateContent runs, and the list must be cleared together with the destroyed objects,
// because it holds plain pointers.
void DailyGoalsMenu::Rebuild() {
  for (DailyGoalEntry* e : dailyGoalWidgets) engine::DestroyImmediate(e->gameObject());
  dailyGoalWidgets.clear();
  if (!goalListRoot) return;
  for (size_t i = 0; i < PlayerData().missions.data.dailyGoals.size(); ++i)
    dailyGoalWidgets.push_back(DailyGoalEntry::Create(*goalListRoot));
}

// Shows one of the two contents by name; a name that is neither hides both.
void DailyGoalsMenu::SetDeck(const std::string& state) {
  contentDeck = state;
  if (dailyGoalsContent) dailyGoalsContent->SetActive(state == "DailyGoals");
  if (modBoxContent) modBoxContent->SetActive(state == "ModBoxes");
}

// Only prepares empty entries and the buttons' locks. The goals themselves come with
// UpdateContent, which BeforeEnter calls.
void DailyGoalsMenu::Init() {
  Rebuild();
  SetDeck("DailyGoals");
  if (dailyDashButton) dailyDashButton->SetInteractable(ContentGating::IsDailyDashUnlocked());
  if (modBoxButton) modBoxButton->SetInteractable(ContentGating::AreModsUnlocked());
}

void DailyGoalsMenu::BeforeEnter() {
  UpdateContent();
  TopBarView::SetDailyGoalProgressFlag(false);
}

void DailyGoalsMenu::UpdateSubtitle(const DateTime& now) {
  if (subtitle) subtitle->SetText(TimeUtil::ToUIString(resetDate - now, -10, true, false));
}

// Brings the menu into line with the saved goals. It is called on entering, after a claim or a
// reroll, and when the reset time has passed.
void DailyGoalsMenu::UpdateContent() {
  const DateTime now = serverTimeIfPossible();
  MissionManager& manager = MissionManager::instance();
  // Comes first, since the refresh can replace the set of goals that the reset time and the
  // entries below are taken from.
  manager.RefreshDailyGoals();
  auto& section = PlayerData().missions;
  resetDate = manager.GetUniversalDailyGoalExpireTime(section.data.receivedDailyMissionsTime);
  UpdateSubtitle(now);
  const auto goals = manager.dailyGoals();
  // Entries are reused while the count fits. Rebuilding makes all earlier entry pointers invalid,
  // so callers must not keep one across this call.
  if (dailyGoalWidgets.size() != goals.size()) Rebuild();
  // The complete-all goal first, the others in the set's order.
  float y = 0;
  // Stacks the entries downwards by their centres: the first lies at -68, and the next ones follow
  // at -216, -364 and -512.
  auto place = [&](DailyGoalEntry* e) {
    engine::AsRect(e->transform())->SetAnchoredPosition({0, -y - kEntryHeight / 2});
    y += kEntryHeight + kEntryGap;
  };
  // Bounded by both sizes, because Rebuild counts the saved goals while this loop walks the
  // manager's list.
  for (size_t i = 0; i < goals.size() && i < dailyGoalWidgets.size(); ++i) {
    DailyGoalEntry* e = dailyGoalWidgets[i];
    e->Init(goals[i]);
    e->onClickClaimReward = [this] { UpdateContent(); };
    e->onClickReroll = [this](DailyGoalEntry& entry, bool watched) { OnClickReroll(entry, watched); };
  }
  // Two passes change the places but not the indices: for a set of regular, complete-all and
  // difficult, the second entry goes to the top at -68, the first to -216 and the third to -364,
  // while entry i still shows goal i.
  for (size_t i = 0; i < goals.size() && i < dailyGoalWidgets.size(); ++i)
    if (goals[i]->rewardValues.second == DailyGoalBlueprint::DifficultyType::completeAll) place(dailyGoalWidgets[i]);
  for (size_t i = 0; i < goals.size() && i < dailyGoalWidgets.size(); ++i)
    if (goals[i]->rewardValues.second != DailyGoalBlueprint::DifficultyType::completeAll) place(dailyGoalWidgets[i]);
  // Marks the goals as seen and saves once, not on every refresh. Data that has not been loaded is
  // neither marked nor saved.
  if (section.isLoaded && !section.data.hasSeenTodaysDailyGoals) {
    section.data.hasSeenTodaysDailyGoals = true;
    section.Save();
  }
}

void DailyGoalsMenu::Update() {
  timeToUpdate -= engine::Time::deltaTime();
  if (timeToUpdate > 0) return;
  // Limits the work to one round per refreshInterval; the countdown's text and the button's lock
  // need no update every frame.
  timeToUpdate = refreshInterval;
  const DateTime now = serverTimeIfPossible();
  // Once the reset time is reached the whole content is taken anew, which also sets the next reset
  // time; before that only the countdown changes.
  if (now >= resetDate)
    UpdateContent();
  else
    UpdateSubtitle(now);
  if (dailyDashButton) dailyDashButton->SetInteractable(ContentGating::IsDailyDashUnlocked());
}

void DailyGoalsMenu::OnDestroy() {
  // Stopped without finishing it, before the base class does its own cleanup.
  slide_.tween.Kill();
  Menu<DailyGoalsMenu>::OnDestroy();
}

void DailyGoalsMenu::OnClickInfo() {
  AlertPopup::ShowNonLocalized(DialogType::OkCancel, "Daily Dash", Term("Glimra Menus/DailyDashMenu/Instructions"), "",
                               "", 30);
}

void DailyGoalsMenu::OnClickGoToDDMenu() {
  // Checked at the press and not only through the button's lock, because being unlocked and being
  // available are separate questions.
  if (!DailyDashManager::isDailyDashAvailable()) {
    AlertPopup::Show(DialogType::Ok, "Glimra Menus/GameModeMenu/DailyDashNotAvailable");
    return;
  }
  if (TopBarView* bar = TopBarView::Existing()) bar->ShowNoneSelected();
  Analytics::EventOnClick("daily_goals", "daily_dash_go");
  Menu<>* made = Menu<>::CreateMenu("DailyDashMenu");
  // The menu is opened only if it could be made, and Init is called after opening and only on
  // menus that are a TopBarInitScreen.
  if (!made) return;
  Menu<>::OpenMenu(made, {});
  if (auto* screen = dynamic_cast<TopBarInitScreen*>(made)) screen->Init();
}

void DailyGoalsMenu::StopSlide() {
  // A slide cut short ends where it was going: the new content in place, the copy gone.
  slide_.tween.Kill(true);
  // When the finished tween has run its completion step, that step has already destroyed the copy
  // and cleared this pointer. The check keeps it from being destroyed twice.
  if (slide_.copyRect) engine::DestroyImmediate(slide_.copyRect->gameObject());
  slide_ = {};
}

// Slides the old goal out and the new one in. The copy must be made before UpdateContent, which
// overwrites the entry's texts, and any earlier slide is finished first because slide_ holds just
// one.
void DailyGoalsMenu::OnClickReroll(DailyGoalEntry& entry, bool watchedAd) {
  StopSlide();
  // The old content stays on show as a copy while the entry takes the new goal.
  engine::RectTransform* copyRect =
      widgets::Box(entry.transform(), {.name = "OldContent", .size = {1500, kEntryHeight}});
  auto* look = copyRect->gameObject().AddComponent<engine::Image>();
  if (entry.background) {
    look->sprite = entry.background->sprite;
    look->type = entry.background->type;
    look->color = entry.background->color;
  } else {
    look->color = kPanel;
  }
  // Copies a label's present text and style into the copy at the given place, and skips labels the
  // entry does not have.
  auto copyLabel = [&](engine::Text* from, engine::Vector2 anchor, engine::Vector2 at, engine::Vector2 size) {
    if (from)
      widgets::Label(
          *widgets::Box(*copyRect, {.name = from->gameObject().name, .anchor = anchor, .position = at, .size = size}),
          {.fontSize = from->fontSize, .bold = from->bold, .text = from->text()});
  };
  copyLabel(entry.goalDescription, {0, 0.5f}, kDescriptionAt, kDescriptionSize);
  copyLabel(entry.progressText, {0, 0.5f}, {760, -35}, {400, 40});
  copyLabel(entry.currencyRewardText, {1, 0.5f}, {-560, 0}, {200, 60});
  // From here on the entry's own content shows the new goal, while the copy still shows the old
  // one.
  UpdateContent();
  engine::RectTransform* fresh = entry.content;
  slide_.running = true;
  slide_.copyRect = copyRect;
  ++slides;
  // Held at A and B through the delay, then the old content goes out to the left during the
  // first half and the new one comes in from the left during the second; on unscaled time, so a
  // paused or slowed game does not hold it.
  const engine::Vector2 a{0, 0}, b{-1500, 0};
  // Both start positions are set by hand because the tween may be delayed: during the half second
  // after an advert the old goal stays in view and the new one waits outside at -1500.
  copyRect->SetAnchoredPosition(a);
  if (fresh) fresh->SetAnchoredPosition(b);
  // Handles again, since an entry can be rebuilt or the menu closed while the slide runs.
  engine::Handle<engine::GameObject> copyHandle(&copyRect->gameObject());
  engine::Handle<engine::GameObject> freshHandle(fresh ? &fresh->gameObject() : nullptr);
  engine::Handle<engine::Component> self(this);
  const float half = rerollSlideSeconds / 2;
  slide_.tween =
      engine::Tween::Create(rerollSlideSeconds,
                            [copyHandle, freshHandle, a, b, half](float t) {
                              // t runs from 0 to 1 over the whole slide, and each half is
                              // stretched to its own 0 to 1. At t = 0.25 the old content is at
                              // 0.125 of its way, x = -187.5; at t = 0.75 the new one has done
                              // 0.875 of its way and is at -187.5 too.
                              const float out = CubicIn(std::clamp(t * rerollSlideSeconds / half, 0.0f, 1.0f));
                              const float in = CubicOut(std::clamp((t * rerollSlideSeconds - half) / half, 0.0f, 1.0f));
                              if (auto* c = copyHandle.Get())
                                engine::AsRect(*c)->SetAnchoredPosition(a + (b - a) * out);
                              if (auto* f = freshHandle.Get())
                                engine::AsRect(*f)->SetAnchoredPosition(b + (a - b) * in);
                            })
          .SetDelay(watchedAd ? 0.5f : 0.0f)
          .SetUnscaledTime(true)
          .SetTarget(this)
          .OnComplete([self, copyHandle, freshHandle, a] {
            // Sets the exact resting place, so the content is in position even when the slide is
            // cut short.
            if (auto* f = freshHandle.Get()) engine::AsRect(*f)->SetAnchoredPosition(a);
            if (auto* c = copyHandle.Get()) engine::DestroyImmediate(*c);
            if (auto* menu = dynamic_cast<DailyGoalsMenu*>(self.Get())) {
              menu->slide_.running = false;
              // Tells StopSlide that the copy is gone; a pointer left here would lead it to a
              // destroyed object.
              menu->slide_.copyRect = nullptr;
            }
          });
}

// Describes the entries of the menu that is open now, and gives no lines when another menu is
// current. A line has the form "goal ID PROGRESS claimable reroll advert".
std::vector<std::string> DailyGoalsMenu::StatusLines() {
  std::vector<std::string> lines;
  auto* menu = dynamic_cast<DailyGoalsMenu*>(Menu<>::current());
  if (!menu) return lines;
  // The free reroll belongs to the player and not to a goal, so one answer serves all lines; a
  // goal that cannot be rerolled says "none" regardless.
  const bool free = MissionManager::instance().CanRerollDailyGoalForFree();
  for (DailyGoalEntry* e : menu->dailyGoalWidgets) {
    if (!e->dailyGoal) continue;
    const char* reroll = !e->dailyGoal->CanReroll() ? "none" : free ? "free" : "advert";
    lines.push_back("goal " + e->dailyGoal->id + " " + e->dailyGoal->menuProgressText() + " " + e->state() +
                    " reroll " + reroll);
  }
  return lines;
}

// Registers a function that builds the menu's fixed parts. The goal entries are not among them,
// because their number depends on the saved goals; Init adds them.
void DailyGoalsMenu::RegisterTemplate() {
  UIResources::RegisterMenu<DailyGoalsMenu>([] {
    MenuShell<DailyGoalsMenu> shell({.name = "DailyGoalsMenu", .tint = engine::Color{0.05f, 0.1f, 0.16f, 0.88f}});
    engine::Handle<engine::GameObject> go = shell.go;
    engine::RectTransform* rt = shell.rect;
    DailyGoalsMenu* menu = shell.menu;
    // Below the top bar: the tabs down the left, the title and the time left over the list, the
    // daily dash and its information at the foot.
    widgets::Label(
        *widgets::Box(*rt, {.name = "Title", .anchor = {0.5f, 1}, .position = {60, -200}, .size = {1200, 70}}),
        {.fontSize = 56, .bold = true, .text = Term("Menus/DailyGoals/Title")});
    engine::RectTransform* timer =
        widgets::Box(*rt, {.name = "Timer", .anchor = {0.5f, 1}, .position = {60, -262}, .size = {260, 50}});
    widgets::Panel(
        *widgets::Box(*timer, {.name = "TimerIcon", .anchor = {0, 0.5f}, .position = {22, 0}, .size = {44, 44}}),
        Picture("goal_timer", {1, 1, 1, 0.8f}));
    menu->subtitle = widgets::Label(*widgets::Box(*timer, {.name = "Subtitle", .position = {24, 0}, .size = {212, 50}}),
                                    {.fontSize = 32});
    // The listeners hold a plain pointer to the menu, whose object tree also contains their
    // buttons.
    DailyGoalsMenu* m = menu;
    widgets::Button(
        *rt, SpriteButton({.name = "DailyGoalsTab", .anchor = {0, 1}, .position = {170, -220}, .size = {260, 90}},
                          "button_secondary", {0.25f, 0.6f, 1, 1}, "Goals"))
        ->onClick.AddListener([m] { m->OnClickDailyGoalTab(); });
    // Kept in a field, unlike the goals' tab, because Init locks it while mods are not unlocked.
    menu->modBoxButton = widgets::Button(
        *rt, SpriteButton({.name = "ModBoxTab", .anchor = {0, 1}, .position = {170, -320}, .size = {260, 90}},
                          "button_secondary", {0.25f, 0.6f, 1, 1}, "Mod boxes"));
    menu->modBoxButton->onClick.AddListener([m] { m->OnClickModBoxTab(); });
    menu->dailyDashButton = widgets::Button(
        *rt, SpriteButton({.name = "DailyDashButton", .anchor = {1, 0}, .position = {-260, 80}, .size = {380, 110}},
                          "button_warning", {0.98f, 0.62f, 0.12f, 1}, "Daily Dash"));
    menu->dailyDashButton->onClick.AddListener([m] { m->OnClickGoToDDMenu(); });
    widgets::Button(*rt,
                    SpriteButton({.name = "InfoButton", .anchor = {1, 0}, .position = {-520, 80}, .size = {110, 110}},
                                 "button_secondary", {0.25f, 0.6f, 1, 1}, "?"))
        ->onClick.AddListener([m] { m->OnClickInfo(); });
    // Four entries and their gaps fit between the timer and the foot.
    engine::RectTransform* goals = widgets::Box(
        *rt, {.name = "DailyGoals", .anchor = {0.5f, 1}, .position = {150, -300 - 330}, .size = {1500, 660}});
    menu->dailyGoalsContent = &goals->gameObject();
    // Its own height does not matter: the entries hang from its top edge and are placed downwards
    // by UpdateContent. Four of them end 585 units below the top of the goals' area.
    menu->goalListRoot =
        widgets::Box(*goals, {.name = "GoalList", .anchor = {0.5f, 1}, .position = {0, -5}, .size = {1500, 10}});
    engine::RectTransform* boxes = widgets::Box(*rt, {.name = "ModBoxes", .size = {1500, 700}});
    menu->modBoxContent = &boxes->gameObject();
    menu->modBoxPanel = ModBoxPanel::Make(*boxes);
    // Starts hidden so that the two contents do not overlap before SetDeck chooses one.
    boxes->gameObject().SetActive(false);
    return go;
  });
}
