#include "menus/missions/DailyGoalsMenu.h"

#include <algorithm>
#include <cmath>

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
#include "menus/dailydash/DailyDashStatus.h"
#include "progression/career/ContentGating.h"
#include "progression/missions/DailyGoal.h"
#include "progression/missions/MissionManager.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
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

namespace L = PopupLayout;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;

constexpr float kEntryHeight = 136;
// The goal's text: two lines between the reroll button and the reward's coin, above the bar.
constexpr engine::Vector2 kDescriptionAt{500, 24};
constexpr engine::Vector2 kDescriptionSize{660, 80};
constexpr float kDescriptionFontSize = 34;
constexpr engine::Color kPanel{0.1f, 0.18f, 0.28f, 0.95f};
constexpr float kEntryGap = 12;

std::string Term(const std::string& key) { return LocalizationManager::GetTranslation(key); }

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

void Show(engine::Button* b, bool shown) {
  if (b) b->gameObject().SetActive(shown);
}

float CubicIn(float x) { return x * x * x; }
float CubicOut(float x) { return (x - 1) * (x - 1) * (x - 1) + 1; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// An entry

bool DailyGoalEntry::canClaimReward() const {
  return dailyGoal && dailyGoal->isCompleted() && !dailyGoal->hasClaimedReward;
}
bool DailyGoalEntry::hasClaimedReward() const {
  return dailyGoal && dailyGoal->isCompleted() && dailyGoal->hasClaimedReward;
}
bool DailyGoalEntry::hasDoubledReward() const { return dailyGoal && dailyGoal->hasDoubledReward; }

std::string DailyGoalEntry::state() const {
  if (hasDoubledReward()) return "doubled";
  if (hasClaimedReward()) return "claimed";
  if (canClaimReward()) return "claimable";
  return "open";
}

namespace {

engine::Image* Art(engine::GameObject& go, std::string_view sprite, engine::Color fallback, bool sliced = true) {
  auto* image = go.AddComponent<engine::Image>();
  image->sprite = widgets::FrameworkSprite(sprite);
  image->type = image->sprite && sliced ? engine::Image::Type::Sliced : engine::Image::Type::Simple;
  image->preserveAspect = image->sprite && !sliced;
  image->color = image->sprite ? engine::Color::white() : fallback;
  return image;
}

engine::Image* Picture(engine::RectTransform& box, std::string_view sprite, engine::Color fallback) {
  engine::Image* image = Art(box.gameObject(), sprite, fallback, false);
  image->raycastTarget = false;
  return image;
}

// A button drawn with a sprite of the interface's atlas, its label over it.
engine::Button* SpriteButton(engine::Transform& parent, const std::string& name, engine::Vector2 anchor,
                             engine::Vector2 position, engine::Vector2 size, std::string_view sprite,
                             engine::Color fallback, std::string_view label, engine::Text** text = nullptr) {
  engine::RectTransform* rt = L::Box(parent, name, anchor, position, size);
  Art(rt->gameObject(), sprite, fallback);
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  if (!label.empty() || text) {
    engine::Text* t = L::Label(*L::Box(*rt, "Label", {0.5f, 0.5f}, {0, 4}, size), 36, true, label);
    t->raycastTarget = false;
    if (text) *text = t;
  }
  return button;
}

engine::CanvasGroup* Group(engine::GameObject& go, float alpha) {
  auto* group = go.AddComponent<engine::CanvasGroup>();
  group->alpha = alpha;
  group->blocksRaycasts = false;
  return group;
}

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

DailyGoalEntry* DailyGoalEntry::Create(engine::Transform& parent) {
  engine::RectTransform* root = L::Box(parent, "DailyGoalEntry", {0.5f, 1}, {0, 0}, {1500, kEntryHeight});
  auto* entry = root->gameObject().AddComponent<DailyGoalEntry>();
  DailyGoalEntry* e = entry;
  engine::RectTransform* content = L::Box(*root, "Content", {0.5f, 0.5f}, {0, 0}, {1500, kEntryHeight});
  entry->content = content;
  entry->background = Art(content->gameObject(), "goal_regular", kPanel);

  // The claimable border, over the background and under everything else.
  engine::RectTransform* border = L::Box(*content, "ClaimBackground", {0.5f, 0.5f}, {0, 0}, {1520, kEntryHeight + 20});
  Art(border->gameObject(), "goal_claim_border", {1, 0.8f, 0.2f, 0.5f})->raycastTarget = false;
  entry->claimBackground = Group(border->gameObject(), 0);

  entry->goalDescription = L::Label(*L::Box(*content, "Description", {0, 0.5f}, kDescriptionAt, kDescriptionSize),
                                    kDescriptionFontSize, true);
  engine::RectTransform* progress = L::Box(*content, "Progress", {0, 0.5f}, {560, -35}, {800, 40});
  entry->progressCanvasGroup = Group(progress->gameObject(), 1);
  engine::RectTransform* track = L::Box(*progress, "ProgressSlider", {0, 0.5f}, {260, 0}, {500, 26});
  engine::Image* groove = Picture(*track, "goal_progress_track", {0.05f, 0.08f, 0.12f, 1});
  groove->type = engine::Image::Type::Sliced;
  groove->preserveAspect = false;
  engine::RectTransform* fill = L::Box(*track, "Fill", {0.5f, 0.5f}, {0, 0}, {500, 26});
  entry->progressFill = Picture(*fill, "goal_progress_fill", {0.4f, 0.85f, 0.3f, 1});
  entry->progressFill->type = engine::Image::Type::Filled;
  entry->progressFill->preserveAspect = false;
  entry->progressFill->fillAmount = 0;
  entry->progressText = L::Label(*L::Box(*progress, "ProgressText", {1, 0.5f}, {-120, 0}, {220, 40}), 28, false);

  engine::RectTransform* reward = L::Box(*content, "Reward", {1, 0.5f}, {-560, 0}, {200, 60});
  entry->rewardCanvasGroup = Group(reward->gameObject(), 1);
  entry->currencyRewardText = L::Label(*reward, 32, false);

  entry->difficultTag = &L::Box(*content, "DifficultTag", {0, 1}, {90, -4}, {140, 40})->gameObject();
  Picture(*engine::AsRect(entry->difficultTag->transform()), "goal_difficult_tag", {0.8f, 0.2f, 0.25f, 1});
  L::Label(*L::Box(entry->difficultTag->transform(), "Label", {0.5f, 0.5f}, {0, 0}, {140, 40}), 22, true, "Hard");

  entry->checkmarkStartPosition = {-340, 0};
  entry->checkmarkEndPosition = {-560, 0};
  engine::RectTransform* check = L::Box(*content, "Checkmark", {1, 0.5f}, entry->checkmarkStartPosition, {80, 80});
  entry->checkmarkCanvasGroup = Group(check->gameObject(), 0);
  engine::RectTransform* checkArt = L::Box(*check, "Mark", {0.5f, 0.5f}, {0, 0}, {80, 80});
  Picture(*checkArt, "goal_checkmark", {0.4f, 1, 0.33f, 1});

  entry->claimButton = SpriteButton(*content, "ClaimButton", {1, 0.5f}, {-150, 0}, {240, 100}, "button_primary",
                                    {0.35f, 0.75f, 0.3f, 1}, "Claim");
  entry->claimButton->onClick.AddListener([e] { e->OnClickClaim(); });
  // The flare turns behind the claim button while the reward waits.
  engine::RectTransform* flare = L::Box(*content, "ClaimableFlare", {1, 0.5f}, {-150, 0}, {300, 300});
  Picture(*flare, "goal_flare", {1, 0.9f, 0.4f, 0.25f});
  flare->SetSiblingIndex(entry->claimButton->transform().GetSiblingIndex());
  entry->rewardedAdButton = SpriteButton(*content, "RewardedAdButton", {1, 0.5f}, {-150, 0}, {240, 100},
                                         "button_warning", {0.98f, 0.62f, 0.12f, 1}, "");
  L::Label(*L::Box(entry->rewardedAdButton->transform(), "Label", {0.5f, 0.5f}, {30, 4}, {140, 80}), 40, true, "x2")
      ->raycastTarget = false;
  Picture(*L::Box(entry->rewardedAdButton->transform(), "AdIcon", {0, 0.5f}, {60, 2}, {64, 64}), "goal_advert",
          {1, 1, 1, 1});
  entry->rewardedAdButton->onClick.AddListener([e] { e->OnClickRewardedClaim(); });
  entry->actionButton = SpriteButton(*content, "ActionButton", {1, 0.5f}, {-150, 0}, {240, 100}, "button_secondary",
                                     {0.18f, 0.42f, 0.75f, 1}, "Go", &entry->actionButtonText);
  entry->actionButton->onClick.AddListener([e] { e->OnClickActionButton(); });
  entry->rerollButton =
      SpriteButton(*content, "RerollButton", {0, 0.5f}, {80, 0}, {110, 110}, "goal_reroll", {0.25f, 0.6f, 1, 1}, "");
  entry->rerollButton->onClick.AddListener([e] { e->OnClickReroll(); });
  if (auto* image = entry->rerollButton->gameObject().GetComponent<engine::Image>())
    image->type = engine::Image::Type::Simple;
  entry->rerollAdIcon =
      &L::Box(entry->rerollButton->transform(), "RerollAdIcon", {1, 1}, {-6, -6}, {48, 48})->gameObject();
  Picture(*engine::AsRect(entry->rerollAdIcon->transform()), "goal_advert", {1, 0.8f, 0.2f, 1});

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
  flare->gameObject().SetActive(false);
  return entry;
}

void DailyGoalEntry::OnDestroy() { claimFade_.Kill(); }

void DailyGoalEntry::PlaceCheckmark(engine::Vector2 at) {
  if (checkmarkCanvasGroup) engine::AsRect(checkmarkCanvasGroup->gameObject())->SetAnchoredPosition(at);
}

void DailyGoalEntry::FadeClaimBackground(float to) {
  if (!claimBackground) return;
  // A fade already on its way there runs on; a new target starts from where the border is.
  if (claimFadeTarget_ == to && (claimFade_.IsActive() || claimBackground->alpha == to)) return;
  claimFade_.Kill();
  claimFadeTarget_ = to;
  engine::Handle<engine::CanvasGroup> group(claimBackground);
  const float from = claimBackground->alpha;
  claimFade_ = engine::Tween::Create(claimBorderFadeTime, [group, from, to](float p) {
                 if (engine::CanvasGroup* g = group.Get()) g->alpha = from + (to - from) * p;
               }).SetTarget(this);
}

void DailyGoalEntry::Init(const std::shared_ptr<DailyGoal>& goal) {
  dailyGoal = goal;
  if (!goal) return;
  if (goalDescription) goalDescription->SetText(Described(*goal));
  const int32_t soft = goal->reward().soft;
  const std::string amount = std::to_string(soft);
  const bool green = goal->hasClaimedReward && !goal->hasDoubledReward;
  if (currencyRewardText)
    currencyRewardText->SetText(green ? "<size=+12><sprite name=currency soft></size> <color=#67FF54>+" + amount +
                                            "</color>"
                                      : "<size=+12><sprite name=currency soft></size> " + amount);
  const auto difficulty = goal->rewardValues.second;
  if (background && background->sprite) {
    const char* style = difficulty == DailyGoalBlueprint::DifficultyType::difficult     ? "goal_difficult"
                        : difficulty == DailyGoalBlueprint::DifficultyType::completeAll ? "goal_complete_all"
                                                                                        : "goal_regular";
    if (auto sprite = widgets::FrameworkSprite(style)) background->sprite = sprite;
  }
  if (difficultTag) difficultTag->SetActive(difficulty == DailyGoalBlueprint::DifficultyType::difficult);
  if (!goal->hasDoubledReward) PlaceCheckmark(checkmarkStartPosition);
  if (actionButtonText) actionButtonText->SetText(Term(goal->actionButtonText()));
  UpdateState();
  progressValue = std::clamp(goal->storedProgress(), 0.0f, 1.0f) * 100;
  if (progressFill) progressFill->fillAmount = progressValue / 100;
  if (progressText) progressText->SetText(goal->menuProgressText());
}

void DailyGoalEntry::UpdateState() {
  if (!dailyGoal) return;
  const bool doubled = hasDoubledReward(), claimed = hasClaimedReward(), claimable = canClaimReward();
  if (rewardCanvasGroup) rewardCanvasGroup->alpha = doubled ? 0 : 1;
  if (checkmarkCanvasGroup) checkmarkCanvasGroup->alpha = claimed || doubled ? 1 : 0;
  Show(actionButton, static_cast<bool>(dailyGoal->onClickActionButton()) && !claimable && !claimed);
  Show(claimButton, claimable);
  Show(rewardedAdButton, claimed && !doubled);
  Show(rerollButton, dailyGoal->CanReroll());
  if (rerollAdIcon) rerollAdIcon->SetActive(!MissionManager::instance().CanRerollDailyGoalForFree());
  auto flare = [this](bool on) {
    if (!claimableFlareAnim || !claimButtonAnim) return;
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
  if (doubled) {
    flare(false);
    if (progressCanvasGroup) progressCanvasGroup->alpha = 0;
    if (!playingAnimation) PlaceCheckmark(checkmarkEndPosition);
    return;
  }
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
  if (progressCanvasGroup) progressCanvasGroup->alpha = 0;
}

void DailyGoalEntry::Update() {
  refreshCooldown -= engine::Time::fixedDeltaTime();
  if (refreshCooldown > 0) return;
  refreshCooldown += 1;
  if (hasClaimedReward() && !hasDoubledReward() && rewardedAdButton) {
    const auto& available = UIServices::Get().isRewardedAvailable;
    rewardedAdButton->SetInteractable(!available || available());
  }
}

void DailyGoalEntry::OnClickClaim() {
  if (!canClaimReward()) return;
  Analytics::EventOnClick("daily_goals", "claim");
  if (const auto& sound = UIServices::Get().playSound) sound("UI_claim");
  const std::shared_ptr<DailyGoal> goal = dailyGoal;
  goal->ClaimReward();
  if (checkmarkCompletedAnim) checkmarkCompletedAnim->StartSequence();
  playingAnimation = true;
  if (claimAnim) claimAnim->StartSequence();
  if (claimableFlareAnim) claimableFlareAnim->KillSequence();
  if (claimButtonAnim) claimButtonAnim->KillSequence();
  const int32_t soft = goal->reward().soft;
  if (soft > 0 && claimButton) {
    Reward flown;
    flown.soft = soft;
    CurrencyParticlesToTopBar::PlayRewardToTopBar(&claimButton->transform(), &flown);
  }
  MissionManager::instance().RefreshDailyGoals();
  MissionManager::instance().OnDailyGoalClaimed(*goal);
  Init(goal);
  if (onClickClaimReward) onClickClaimReward();
}

void DailyGoalEntry::OnClickRewardedClaim() {
  if (!hasClaimedReward() || hasDoubledReward()) return;
  Analytics::EventOnClick("daily_goals", "claim_watch_ad");
  const auto& advert = UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
  if (!advert) return;
  const std::shared_ptr<DailyGoal> goal = dailyGoal;
  engine::Handle<engine::Component> self(this);
  advert("daily_goal_double_reward").Done([self, goal] {
    auto* entry = dynamic_cast<DailyGoalEntry*>(self.Get());
    if (!goal->ClaimDoubleReward()) return;
    MissionManager::instance().RefreshDailyGoals();
    if (!entry) return;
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

void DailyGoalEntry::OnClickReroll() {
  if (!dailyGoal) return;
  MissionManager& manager = MissionManager::instance();
  // Asked first: a reroll the manager would refuse costs no advert and slides nothing.
  if (!manager.CanRerollDailyGoal(*dailyGoal)) return;
  if (manager.CanRerollDailyGoalForFree()) {
    if (manager.RerollDailyGoal(*dailyGoal) && onClickReroll) onClickReroll(*this, false);
    return;
  }
  Analytics::EventOnClick("daily_goals", "reroll_daily_goal");
  const auto& advert = UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
  if (!advert) return;
  const std::shared_ptr<DailyGoal> goal = dailyGoal;
  engine::Handle<engine::Component> self(this);
  advert("reroll_daily_goal").Done([self, goal] {
    if (!MissionManager::instance().RerollDailyGoal(*goal)) return;
    if (auto* entry = dynamic_cast<DailyGoalEntry*>(self.Get()); entry && entry->onClickReroll)
      entry->onClickReroll(*entry, true);
  });
}

void DailyGoalEntry::OnClickActionButton() {
  if (!dailyGoal) return;
  if (const auto action = dailyGoal->onClickActionButton()) action();
}

// ---------------------------------------------------------------------------------------------
// The menu

std::string DailyGoalsMenu::localizedTitle() const { return Term("Menus/DailyGoals/Title"); }

DateTime DailyGoalsMenu::serverTimeIfPossible() {
  return TimeUtil::hasServerTime() ? TimeUtil::serverTime() : DateTime::UtcNow();
}

void DailyGoalsMenu::Rebuild() {
  for (DailyGoalEntry* e : dailyGoalWidgets) engine::DestroyImmediate(e->gameObject());
  dailyGoalWidgets.clear();
  if (!goalListRoot) return;
  for (size_t i = 0; i < PlayerData().missions.data.dailyGoals.size(); ++i)
    dailyGoalWidgets.push_back(DailyGoalEntry::Create(*goalListRoot));
}

void DailyGoalsMenu::SetDeck(const std::string& state) {
  contentDeck = state;
  if (dailyGoalsContent) dailyGoalsContent->SetActive(state == "DailyGoals");
  if (modBoxContent) modBoxContent->SetActive(state == "ModBoxes");
}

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

void DailyGoalsMenu::UpdateContent() {
  const DateTime now = serverTimeIfPossible();
  MissionManager& manager = MissionManager::instance();
  manager.RefreshDailyGoals();
  auto& section = PlayerData().missions;
  resetDate = manager.GetUniversalDailyGoalExpireTime(section.data.receivedDailyMissionsTime);
  UpdateSubtitle(now);
  const auto goals = manager.dailyGoals();
  if (dailyGoalWidgets.size() != goals.size()) Rebuild();
  // The complete-all goal first, the others in the set's order.
  float y = 0;
  auto place = [&](DailyGoalEntry* e) {
    engine::AsRect(e->transform())->SetAnchoredPosition({0, -y - kEntryHeight / 2});
    y += kEntryHeight + kEntryGap;
  };
  for (size_t i = 0; i < goals.size() && i < dailyGoalWidgets.size(); ++i) {
    DailyGoalEntry* e = dailyGoalWidgets[i];
    e->Init(goals[i]);
    e->onClickClaimReward = [this] { UpdateContent(); };
    e->onClickReroll = [this](DailyGoalEntry& entry, bool watched) { OnClickReroll(entry, watched); };
  }
  for (size_t i = 0; i < goals.size() && i < dailyGoalWidgets.size(); ++i)
    if (goals[i]->rewardValues.second == DailyGoalBlueprint::DifficultyType::completeAll) place(dailyGoalWidgets[i]);
  for (size_t i = 0; i < goals.size() && i < dailyGoalWidgets.size(); ++i)
    if (goals[i]->rewardValues.second != DailyGoalBlueprint::DifficultyType::completeAll) place(dailyGoalWidgets[i]);
  if (section.isLoaded && !section.data.hasSeenTodaysDailyGoals) {
    section.data.hasSeenTodaysDailyGoals = true;
    section.Save();
  }
}

void DailyGoalsMenu::Update() {
  timeToUpdate -= engine::Time::deltaTime();
  if (timeToUpdate > 0) return;
  timeToUpdate = refreshInterval;
  const DateTime now = serverTimeIfPossible();
  if (now >= resetDate)
    UpdateContent();
  else
    UpdateSubtitle(now);
  if (dailyDashButton) dailyDashButton->SetInteractable(ContentGating::IsDailyDashUnlocked());
}

void DailyGoalsMenu::OnDestroy() {
  slide_.tween.Kill();
  Menu<DailyGoalsMenu>::OnDestroy();
}

void DailyGoalsMenu::OnClickInfo() {
  AlertPopup::ShowNonLocalized(DialogType::OkCancel, "Daily Dash", Term("Glimra Menus/DailyDashMenu/Instructions"), "",
                               "", 30);
}

void DailyGoalsMenu::OnClickGoToDDMenu() {
  if (!DailyDashStatus::isDailyDashAvailable()) {
    AlertPopup::Show(DialogType::Ok, "Glimra Menus/GameModeMenu/DailyDashNotAvailable");
    return;
  }
  if (TopBarView* bar = TopBarView::Existing()) bar->ShowNoneSelected();
  Analytics::EventOnClick("daily_goals", "daily_dash_go");
  Menu<>* made = Menu<>::CreateMenu("DailyDashMenu");
  if (!made) return;
  Menu<>::OpenMenu(made, {});
  if (auto* screen = dynamic_cast<TopBarInitScreen*>(made)) screen->Init();
}

void DailyGoalsMenu::StopSlide() {
  // A slide cut short ends where it was going: the new content in place, the copy gone.
  slide_.tween.Kill(true);
  if (slide_.copyRect) engine::DestroyImmediate(slide_.copyRect->gameObject());
  slide_ = {};
}

void DailyGoalsMenu::OnClickReroll(DailyGoalEntry& entry, bool watchedAd) {
  StopSlide();
  // The old content stays on show as a copy while the entry takes the new goal.
  engine::RectTransform* copyRect = L::Box(entry.transform(), "OldContent", {0.5f, 0.5f}, {0, 0}, {1500, kEntryHeight});
  auto* look = copyRect->gameObject().AddComponent<engine::Image>();
  if (entry.background) {
    look->sprite = entry.background->sprite;
    look->type = entry.background->type;
    look->color = entry.background->color;
  } else {
    look->color = kPanel;
  }
  auto copyLabel = [&](engine::Text* from, engine::Vector2 anchor, engine::Vector2 at, engine::Vector2 size) {
    if (from)
      L::Label(*L::Box(*copyRect, from->gameObject().name, anchor, at, size), from->fontSize, from->bold, from->text());
  };
  copyLabel(entry.goalDescription, {0, 0.5f}, kDescriptionAt, kDescriptionSize);
  copyLabel(entry.progressText, {0, 0.5f}, {760, -35}, {400, 40});
  copyLabel(entry.currencyRewardText, {1, 0.5f}, {-560, 0}, {200, 60});
  UpdateContent();
  engine::RectTransform* fresh = entry.content;
  slide_.running = true;
  slide_.copyRect = copyRect;
  ++slides;
  // Held at A and B through the delay, then the old content goes out to the left during the
  // first half and the new one comes in from the left during the second; on unscaled time, so a
  // paused or slowed game does not hold it.
  const engine::Vector2 a{0, 0}, b{-1500, 0};
  copyRect->SetAnchoredPosition(a);
  if (fresh) fresh->SetAnchoredPosition(b);
  engine::Handle<engine::GameObject> copyHandle(&copyRect->gameObject());
  engine::Handle<engine::GameObject> freshHandle(fresh ? &fresh->gameObject() : nullptr);
  engine::Handle<engine::Component> self(this);
  const float half = rerollSlideSeconds / 2;
  slide_.tween =
      engine::Tween::Create(rerollSlideSeconds,
                            [copyHandle, freshHandle, a, b, half](float t) {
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
            if (auto* f = freshHandle.Get()) engine::AsRect(*f)->SetAnchoredPosition(a);
            if (auto* c = copyHandle.Get()) engine::DestroyImmediate(*c);
            if (auto* menu = dynamic_cast<DailyGoalsMenu*>(self.Get())) {
              menu->slide_.running = false;
              menu->slide_.copyRect = nullptr;
            }
          });
}

std::vector<std::string> DailyGoalsMenu::StatusLines() {
  std::vector<std::string> lines;
  auto* menu = dynamic_cast<DailyGoalsMenu*>(Menu<>::current());
  if (!menu) return lines;
  const bool free = MissionManager::instance().CanRerollDailyGoalForFree();
  for (DailyGoalEntry* e : menu->dailyGoalWidgets) {
    if (!e->dailyGoal) continue;
    const char* reroll = !e->dailyGoal->CanReroll() ? "none" : free ? "free" : "advert";
    lines.push_back("goal " + e->dailyGoal->id + " " + e->dailyGoal->menuProgressText() + " " + e->state() +
                    " reroll " + reroll);
  }
  return lines;
}

void DailyGoalsMenu::RegisterTemplate() {
  UIResources::RegisterMenu<DailyGoalsMenu>([] {
    MenuShell<DailyGoalsMenu> shell({.name = "DailyGoalsMenu", .tint = engine::Color{0.05f, 0.1f, 0.16f, 0.88f}});
    engine::Handle<engine::GameObject> go = shell.go;
    engine::RectTransform* rt = shell.rect;
    DailyGoalsMenu* menu = shell.menu;
    // Below the top bar: the tabs down the left, the title and the time left over the list, the
    // daily dash and its information at the foot.
    L::Label(*L::Box(*rt, "Title", {0.5f, 1}, {60, -200}, {1200, 70}), 56, true, Term("Menus/DailyGoals/Title"));
    engine::RectTransform* timer = L::Box(*rt, "Timer", {0.5f, 1}, {60, -262}, {260, 50});
    Picture(*L::Box(*timer, "TimerIcon", {0, 0.5f}, {22, 0}, {44, 44}), "goal_timer", {1, 1, 1, 0.8f});
    menu->subtitle = L::Label(*L::Box(*timer, "Subtitle", {0.5f, 0.5f}, {24, 0}, {212, 50}), 32, false);
    DailyGoalsMenu* m = menu;
    SpriteButton(*rt, "DailyGoalsTab", {0, 1}, {170, -220}, {260, 90}, "button_secondary", {0.25f, 0.6f, 1, 1}, "Goals")
        ->onClick.AddListener([m] { m->OnClickDailyGoalTab(); });
    menu->modBoxButton = SpriteButton(*rt, "ModBoxTab", {0, 1}, {170, -320}, {260, 90}, "button_secondary",
                                      {0.25f, 0.6f, 1, 1}, "Mod boxes");
    menu->modBoxButton->onClick.AddListener([m] { m->OnClickModBoxTab(); });
    menu->dailyDashButton = SpriteButton(*rt, "DailyDashButton", {1, 0}, {-260, 80}, {380, 110}, "button_warning",
                                         {0.98f, 0.62f, 0.12f, 1}, "Daily Dash");
    menu->dailyDashButton->onClick.AddListener([m] { m->OnClickGoToDDMenu(); });
    SpriteButton(*rt, "InfoButton", {1, 0}, {-520, 80}, {110, 110}, "button_secondary", {0.25f, 0.6f, 1, 1}, "?")
        ->onClick.AddListener([m] { m->OnClickInfo(); });
    // Four entries and their gaps fit between the timer and the foot.
    engine::RectTransform* goals = L::Box(*rt, "DailyGoals", {0.5f, 1}, {150, -300 - 330}, {1500, 660});
    menu->dailyGoalsContent = &goals->gameObject();
    menu->goalListRoot = L::Box(*goals, "GoalList", {0.5f, 1}, {0, -5}, {1500, 10});
    engine::RectTransform* boxes = L::Box(*rt, "ModBoxes", {0.5f, 0.5f}, {0, 0}, {1500, 700});
    menu->modBoxContent = &boxes->gameObject();
    menu->modBoxPanel = boxes->gameObject().AddComponent<ModBoxPanel>();
    menu->modBoxPanel->title = L::Label(*boxes, 48, true, Term("Menus/DailyGoals/ModBoxes"));
    boxes->gameObject().SetActive(false);
    return go;
  });
}
