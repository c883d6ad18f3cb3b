#include "menus/missions/DailyGoalsMenu.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/standins/HubStandins.h"
#include "progression/career/ContentGating.h"
#include "progression/missions/DailyGoal.h"
#include "progression/missions/MissionManager.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/TweenTransitions.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

namespace L = PopupLayout;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;

constexpr float kEntryHeight = 150;
constexpr float kEntryGap = 16;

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

DailyGoalEntry* DailyGoalEntry::Create(engine::Transform& parent) {
  engine::RectTransform* root = L::Box(parent, "DailyGoalEntry", {0.5f, 1}, {0, 0}, {1500, kEntryHeight});
  auto* entry = root->gameObject().AddComponent<DailyGoalEntry>();
  engine::RectTransform* content = L::Box(*root, "Content", {0.5f, 0.5f}, {0, 0}, {1500, kEntryHeight});
  content->gameObject().AddComponent<engine::Image>()->color = {0.1f, 0.18f, 0.28f, 0.95f};
  entry->content = content;
  entry->goalDescription = L::Label(*L::Box(*content, "Description", {0, 0.5f}, {430, 25}, {800, 60}), 36, true);
  entry->progressText = L::Label(*L::Box(*content, "ProgressText", {0, 0.5f}, {430, -35}, {800, 40}), 28, false);
  entry->currencyRewardText = L::Label(*L::Box(*content, "Reward", {1, 0.5f}, {-560, 0}, {200, 60}), 32, false);
  entry->difficultTag = &L::Box(*content, "DifficultTag", {0, 1}, {80, -20}, {120, 30})->gameObject();
  L::Label(*engine::AsRect(entry->difficultTag->transform()), 22, true, "Hard");
  entry->checkmark = &L::Box(*content, "Checkmark", {1, 0.5f}, {-340, 0}, {60, 60})->gameObject();
  entry->checkmark->AddComponent<engine::Image>()->color = {0.4f, 1, 0.33f, 1};
  DailyGoalEntry* e = entry;
  entry->claimButton = L::Button(*content, "ClaimButton", {1, 0.5f}, {-150, 0}, {240, 100}, "Claim");
  entry->claimButton->onClick.AddListener([e] { e->OnClickClaim(); });
  entry->rewardedAdButton = L::Button(*content, "RewardedAdButton", {1, 0.5f}, {-150, 0}, {240, 100}, "x2");
  entry->rewardedAdButton->onClick.AddListener([e] { e->OnClickRewardedClaim(); });
  entry->actionButton =
      L::Button(*content, "ActionButton", {1, 0.5f}, {-150, 0}, {240, 100}, "Go", &entry->actionButtonText);
  entry->actionButton->onClick.AddListener([e] { e->OnClickActionButton(); });
  entry->rerollButton = L::Button(*content, "RerollButton", {0, 0.5f}, {80, -20}, {110, 80}, "Reroll");
  entry->rerollButton->onClick.AddListener([e] { e->OnClickReroll(); });
  entry->rerollAdIcon =
      &L::Box(*engine::AsRect(entry->rerollButton->transform()), "RerollAdIcon", {1, 1}, {0, 0}, {36, 36})
           ->gameObject();
  entry->rerollAdIcon->AddComponent<engine::Image>()->color = {1, 0.8f, 0.2f, 1};
  return entry;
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
  if (difficultTag) difficultTag->SetActive(goal->rewardValues.second == DailyGoalBlueprint::DifficultyType::difficult);
  if (actionButtonText) actionButtonText->SetText(Term(goal->actionButtonText()));
  UpdateState();
  progressValue = std::clamp(goal->storedProgress(), 0.0f, 1.0f) * 100;
  if (progressText) progressText->SetText(goal->menuProgressText());
}

void DailyGoalEntry::UpdateState() {
  if (!dailyGoal) return;
  const bool doubled = hasDoubledReward(), claimed = hasClaimedReward(), claimable = canClaimReward();
  rewardOpacity = doubled ? 0 : 1;
  checkmarkOpacity = claimed || doubled ? 1 : 0;
  if (checkmark) checkmark->SetActive(checkmarkOpacity > 0);
  Show(actionButton, static_cast<bool>(dailyGoal->onClickActionButton()) && !claimable && !claimed);
  Show(claimButton, claimable);
  Show(rewardedAdButton, claimed && !doubled);
  Show(rerollButton, dailyGoal->CanReroll());
  if (rerollAdIcon) rerollAdIcon->SetActive(!MissionManager::instance().CanRerollDailyGoalForFree());
  if (doubled) {
    progressOpacity = 0;
    return;
  }
  if (!claimable && !claimed) {
    claimBackgroundOpacity = 0;
    progressOpacity = 1;
    return;
  }
  claimBackgroundOpacity = claimable ? 1 : 0;
  progressOpacity = 0;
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
  playingAnimation = true;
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
  RunSlide(engine::Time::unscaledDeltaTime());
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

void DailyGoalsMenu::OnClickReroll(DailyGoalEntry& entry, bool watchedAd) {
  if (slide_.copy) engine::DestroyImmediate(*slide_.copy);
  slide_ = {};
  // The old content stays on show as a copy while the entry takes the new goal.
  engine::RectTransform* copyRect = L::Box(entry.transform(), "OldContent", {0.5f, 0.5f}, {0, 0}, {1500, kEntryHeight});
  copyRect->gameObject().AddComponent<engine::Image>()->color = {0.1f, 0.18f, 0.28f, 0.95f};
  auto copyLabel = [&](engine::Text* from, engine::Vector2 anchor, engine::Vector2 at, engine::Vector2 size) {
    if (from)
      L::Label(*L::Box(*copyRect, from->gameObject().name, anchor, at, size), from->fontSize, from->bold, from->text());
  };
  copyLabel(entry.goalDescription, {0, 0.5f}, {430, 25}, {800, 60});
  copyLabel(entry.progressText, {0, 0.5f}, {430, -35}, {800, 40});
  copyLabel(entry.currencyRewardText, {1, 0.5f}, {-560, 0}, {200, 60});
  UpdateContent();
  slide_.running = true;
  slide_.copy = &copyRect->gameObject();
  slide_.copyRect = copyRect;
  slide_.fresh = entry.content;
  slide_.delay = watchedAd ? 0.5f : 0.0f;
  slide_.copyRect->SetAnchoredPosition({0, 0});
  slide_.fresh->SetAnchoredPosition({-1500, 0});
  ++slides;
}

void DailyGoalsMenu::RunSlide(float dt) {
  if (!slide_.running) return;
  const engine::Vector2 a{0, 0}, b{-1500, 0};
  if (slide_.delay > 0) {
    slide_.delay -= dt;
    return;
  }
  if (slide_.t < rerollSlideSeconds) {
    const float half = rerollSlideSeconds / 2;
    const float out = CubicIn(std::clamp(slide_.t / half, 0.0f, 1.0f));
    const float in = CubicOut(std::clamp((slide_.t - half) / half, 0.0f, 1.0f));
    slide_.copyRect->SetAnchoredPosition({a.x + (b.x - a.x) * out, 0});
    slide_.fresh->SetAnchoredPosition({b.x + (a.x - b.x) * in, 0});
    slide_.t += dt;
    return;
  }
  slide_.fresh->SetAnchoredPosition(a);
  engine::DestroyImmediate(*slide_.copy);
  slide_ = {};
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
    engine::Handle<engine::GameObject> go = engine::CreateUIObject("DailyGoalsMenu");
    engine::RectTransform* rt = engine::AsRect(*go);
    rt->Stretch();
    auto* group = go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<engine::Image>()->color = {0.08f, 0.16f, 0.12f, 1.0f};
    auto* menu = go->AddComponent<DailyGoalsMenu>();
    menu->SetCanvasGroup(group);
    menu->useAnimator = false;
    TweenTransitions::TransitionAnimation fade;
    fade.transitionType = TweenTransitions::TransitionType::Fade;
    fade.animationFadeObject = engine::Handle<engine::CanvasGroup>(group);
    fade.openDuration = fade.closeDuration = Menu<>::fadeInTimeSeconds;
    menu->transitions.animations.push_back(fade);
    L::Label(*L::Box(*rt, "Title", {0.5f, 1}, {0, -190}, {1200, 80}), 56, true, Term("Menus/DailyGoals/Title"));
    menu->subtitle = L::Label(*L::Box(*rt, "Subtitle", {0.5f, 1}, {0, -250}, {1200, 50}), 32, false);
    DailyGoalsMenu* m = menu;
    L::Button(*rt, "DailyGoalsTab", {0, 1}, {220, -190}, {300, 80}, "Goals")->onClick.AddListener([m] {
      m->OnClickDailyGoalTab();
    });
    menu->modBoxButton = L::Button(*rt, "ModBoxTab", {0, 1}, {220, -280}, {300, 80}, "Mod boxes");
    menu->modBoxButton->onClick.AddListener([m] { m->OnClickModBoxTab(); });
    menu->dailyDashButton = L::Button(*rt, "DailyDashButton", {1, 0}, {-260, 90}, {380, 110}, "Daily Dash");
    menu->dailyDashButton->onClick.AddListener([m] { m->OnClickGoToDDMenu(); });
    L::Button(*rt, "InfoButton", {1, 0}, {-520, 90}, {110, 110}, "?")->onClick.AddListener([m] { m->OnClickInfo(); });
    engine::RectTransform* goals = L::Box(*rt, "DailyGoals", {0.5f, 1}, {0, -320}, {1500, 700});
    menu->dailyGoalsContent = &goals->gameObject();
    menu->goalListRoot = L::Box(*goals, "GoalList", {0.5f, 1}, {0, 0}, {1500, 10});
    engine::RectTransform* boxes = L::Box(*rt, "ModBoxes", {0.5f, 0.5f}, {0, 0}, {1500, 700});
    menu->modBoxContent = &boxes->gameObject();
    menu->modBoxPanel = boxes->gameObject().AddComponent<ModBoxPanel>();
    menu->modBoxPanel->title = L::Label(*boxes, 48, true, Term("Menus/DailyGoals/ModBoxes"));
    boxes->gameObject().SetActive(false);
    return go;
  });
}
