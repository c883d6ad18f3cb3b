/*
 * Queues missions whose progress changed and shows them one at a time on a single shared banner.
 * ShowProgress wakes the banner's object and queues a mission; Update then takes entries from the
 * front, SetUp decides whether one is worth showing and fills the labels, RunTimeline steps
 * through the clips and Animate moves the bars. The bars are drawn from the mission's own last
 * displayed values, which Animate walks toward the real ones, so the mission remembers how far the
 * player has seen. Animate ends the hold by lowering show_ or raising completeTrigger_, and
 * RunTimeline turns either into the next clip. With nothing left to show, the object switches
 * itself off until the next request.
 */
#include "menus/missions/MissionToast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "engine/ui/SpriteAtlasFile.h"
#include "core/Time.h"
#include "engine/render/QualityUtil.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/missions/AchievementIcons.h"
#include "progression/achievements/Achievement.h"
#include "progression/missions/DailyGoal.h"
#include "ui/framework/MenuTransition.h"
#include "ui/widgets/WidgetArt.h"

namespace {

constexpr int kSortingOrder = 45;
MissionToast* gToast = nullptr;

// The tolerance is relative: near 1 it is about 0.000001. The tiny floor matters when both values
// are 0, where the relative part is 0 and the strict comparison would otherwise call them
// different.
bool Approximately(float a, float b) {
  return std::fabs(b - a) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

// Fills the "{[name]}" marks by hand, then leaves the other form to ApplyLocalizationParams.
std::string Translate(const std::string& key, const IToastableMission& mission) {
  std::map<std::string, std::string> params;
  mission.SetLocalizationParams(params);
  std::string text = LocalizationManager::GetTranslation(key);
  // The tables write both forms, "{[0]}" and "{0}", as the menus fill them.
  for (const auto& [name, value] : params) {
    const std::string mark = "{[" + name + "]}";
    // The search resumes after the inserted value, so a value that contains its own mark cannot be
    // replaced again without end.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  }
  LocalizationManager::ApplyLocalizationParams(text, params, false);
  return text;
}

// A sprite of the interface's icon atlas; none when the content lacks it.
engine::SpriteRef IconSprite(const std::string& name) {
  const engine::SpriteAtlasRef& atlas = widgets::Icons();
  return atlas ? atlas->GetSprite(name) : nullptr;
}

// A filled bar hung from the bottom centre of its parent, empty at first. All bars share one size,
// so those given the same y lie exactly on top of each other.
engine::Image* Bar(engine::Transform& parent, const char* name, float y, engine::Color color) {
  engine::RectTransform* rt =
      widgets::Box(parent, {.name = name, .anchor = {0.5f, 0}, .position = {0, y}, .size = {620, 16}});
  auto* image = rt->gameObject().AddComponent<engine::Image>();
  image->color = color;
  image->type = engine::Image::Type::Filled;
  image->fillAmount = 0;
  image->raycastTarget = false;
  return image;
}

MissionToast* Build() {
  engine::Handle<engine::GameObject> root;
  MissionToast* toast = nullptr;
  {
    engine::ConstructionScope scope;
    root = engine::CreateUIObject("MissionToast");
    engine::DontDestroyOnLoad(root);
    root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    root->AddComponent<engine::CanvasScaler>();
    toast = root->AddComponent<MissionToast>();
    engine::RectTransform* content = widgets::Box(
        root->transform(), {.name = "Content", .anchor = {0.5f, 1}, .position = {0, -90}, .size = {700, 150}});
    content->gameObject().AddComponent<engine::Image>()->color = {0.05f, 0.09f, 0.16f, 0.92f};
    toast->contentRoot = &content->gameObject();
    engine::RectTransform* icon =
        widgets::Box(*content, {.name = "AchievementIcon", .anchor = {0, 0.5f}, .position = {70, 0}, .size = {96, 96}});
    toast->achievementIcon = icon->gameObject().AddComponent<engine::Image>();
    toast->titleTypeLocalize = widgets::Label(
        *widgets::Box(*content, {.name = "TitleType", .anchor = {0.5f, 1}, .position = {40, -24}, .size = {560, 34}}),
        {.fontSize = 24});
    engine::RectTransform* defaults =
        widgets::Box(*content, {.name = "Default", .position = {40, 4}, .size = {560, 50}});
    toast->defaultRoot = &defaults->gameObject();
    toast->defaultTitleLocalize = widgets::Label(*defaults, {.fontSize = 30, .bold = true});
    engine::RectTransform* completed =
        widgets::Box(*content, {.name = "Completed", .position = {40, 4}, .size = {560, 50}});
    toast->completedRoot = &completed->gameObject();
    toast->completedTitleLocalize = widgets::Label(*completed, {.fontSize = 30, .bold = true});
    engine::RectTransform* team = widgets::Box(*content, {.name = "TeamGoal", .position = {40, 4}, .size = {560, 50}});
    toast->teamGoalRoot = &team->gameObject();
    toast->progressText = widgets::Label(
        *widgets::Box(*content, {.name = "ProgressText", .anchor = {1, 0}, .position = {-70, 40}, .size = {120, 30}}),
        {.fontSize = 22});
    // The track under both bars: the length a full bar would fill.
    Bar(*content, "ProgressTrack", 18, {0.02f, 0.04f, 0.08f, 1})->fillAmount = 1;
    // Creation order is drawing order here: the track, then the stored bar, then the current bar
    // over it. The stored bar shows only where it reaches further than the current one.
    toast->storedProgressBar = Bar(*content, "StoredProgress", 18, {0.95f, 0.75f, 0.2f, 1});
    toast->currentProgressBar = Bar(*content, "CurrentProgress", 18, toast->positiveCurrentProgressColor);
    toast->achievementIcons = &AchievementIcons::Shipped();
    toast->contentRoot->SetActive(false);
  }
  // Built asleep: ShowProgress sees the inactive object, switches it on and calls Load. The
  // content stays hidden on its own flag until SetUp accepts a mission.
  root->SetActive(false);
  return toast;
}

}  // namespace

// Returns null when no toast exists and create is false.
MissionToast* MissionToast::Instance(bool create) {
  if (!gToast && create) gToast = Build();
  return gToast;
}

void MissionToast::OnDestroy() {
  if (gToast == this) gToast = nullptr;
}

void MissionToast::Load() {
  if (QualityUtil::doNotShowAchievementIconsInToast()) achievementIcons = nullptr;
}

// Builds the banner ahead of its first use. A new one needs no Load here, because ShowProgress
// calls it on waking the object.
void MissionToast::Preload() {
  if (!gToast)
    Instance(true);
  else
    gToast->Load();
}

// The content is tested too, since leaving hides only the content and the icon's own flag stays
// set.
bool MissionToast::iconShown() const {
  return achievementIcon && achievementIcon->gameObject().activeSelf() && contentRoot && contentRoot->activeSelf();
}

std::string MissionToast::NameOf(const IToastableMission& mission) {
  if (const auto* a = dynamic_cast<const achievements::Achievement*>(&mission)) return a->achievementName;
  if (const auto* g = dynamic_cast<const DailyGoal*>(&mission)) return g->id;
  return mission.descriptionLocalizationKey();
}

// Reads gToast directly, so asking for the status never builds a toast.
std::string MissionToast::StatusLine() {
  const MissionToast* toast = gToast;
  if (!toast || !toast->current_.mission || toast->current_.gone()) return "toast idle";
  return "toast " + NameOf(*toast->current_.mission);
}

// ---------------------------------------------------------------------------------------------
// Requests

void MissionToast::ShowProgress(IToastableMission& mission) {
  MissionToast* toast = Instance(true);
  if (!toast->gameObject().activeSelf()) {
    toast->gameObject().SetActive(true);
    // A fresh toast drops its icons where the device asks (the menu background does it too).
    toast->Load();
  }
  toast->Enqueue(mission);
}

void MissionToast::Enqueue(IToastableMission& mission) {
  // A mission already on show needs no second entry, because Animate reads its live progress each
  // frame; restarting the leave timer is enough. Once it is on its way out, it is queued for
  // another showing instead.
  if (current_.mission == &mission && !current_.gone()) {
    if (!isTransitioningOut_) {
      timerLeave_ = 0;  // one more second on screen once the bars stop
      return;
    }
  } else {
    // One waiting entry is enough: progress is read when its turn comes, not when it is queued.
    for (const Entry& e : queue_)
      if (e.mission == &mission && !e.gone()) return;
  }
  // The lifetime travels with the raw pointer so that Update can drop the entry through gone()
  // before setting it up.
  Entry entry{&mission, mission.lifetime()};
  if (mission.isTeamGoal()) {
    queue_.push_back(entry);
    return;
  }
  // Ahead of the team goals waiting at the end of the queue.
  size_t at = queue_.size();
  while (at > 0 && queue_[at - 1].mission && queue_[at - 1].mission->isTeamGoal()) --at;
  // With A, T1, T2 waiting, where T1 and T2 are team goals, a new B goes in at index 1, giving A,
  // B, T1, T2. Ordinary missions keep their own order of arrival.
  queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(at), entry);
}

// Decides whether the change since the last display deserves a banner. It can also write to the
// mission: see the decline case.
bool MissionToast::CanShowToast(IToastableMission* m) {
  if (!m) return false;
  if (!animateProgressDecline && (m->currentProgress() < m->lastDisplayedCurrentProgress() ||
                                  m->storedProgress() < m->lastDisplayedStoredProgress())) {
    // A decline that is not animated is taken over silently. If 0.6 was displayed and progress is
    // now 0.4, storing 0.4 lets a later 0.5 count as a rise; left at 0.6, it would be one more
    // decline.
    m->lastDisplayedCurrentProgress(m->currentProgress());
    m->lastDisplayedStoredProgress(m->storedProgress());
    return false;
  }
  // Completion, or current progress reaching 1, is shown however small the last gain was.
  if (m->isCompleted() || (m->lastDisplayedCurrentProgress() < 1 && m->currentProgress() >= 1)) return true;
  // A step of zero or less turns the filter off, which also keeps the divisions below from
  // dividing by zero.
  if (m->isTeamGoal() || !(minimumProgressStep > 0)) return true;
  const float s = minimumProgressStep;
  // Shows only when a multiple of the step is crossed. With a step of 0.25, 0.20 to 0.24 stays in
  // band 0 and is refused, while 0.20 to 0.26 enters band 1. A refusal leaves the displayed values
  // alone, so small gains add up until they cross.
  return std::floor(m->lastDisplayedCurrentProgress() / s) != std::floor(m->currentProgress() / s) ||
         std::floor(m->lastDisplayedStoredProgress() / s) != std::floor(m->storedProgress() / s);
}

// ---------------------------------------------------------------------------------------------
// Every frame

void MissionToast::Update() {
  // Unscaled time keeps the banner moving while game time is slowed or stopped.
  const float dt = engine::Time::unscaledDeltaTime();
  if (current_.gone()) {
    // The mission went while on show: the toast leaves without touching it.
    current_ = {};
    clip_ = Clip::Hidden;
    if (contentRoot) contentRoot->SetActive(false);
  }
  if (!current_.mission) {
    // A menu transition holds back the next toast but does not interrupt one already on show.
    if (MenuTransition::isTransitioning()) return;
    // Vanished and refused entries are discarded within the same frame, until one is accepted or
    // the queue is empty.
    while (!current_.mission) {
      if (queue_.empty()) {
        // The double speed set by OnAnimationComplete lasts until the queue empties here, so
        // toasts waiting behind a completed one run at it too.
        speed_ = 1;
        gameObject().SetActive(false);
        return;
      }
      const Entry next = queue_.front();
      queue_.erase(queue_.begin());
      if (next.gone()) continue;
      // Must be set before SetUp, because Refresh and SetBars read current_ and not the entry
      // passed in. A refusal clears it again.
      current_ = next;
      if (!SetUp(next)) current_ = {};
    }
  }
  // Runs before Animate and may finish the exit, which clears current_; hence the second test.
  RunTimeline(dt);
  if (current_.mission) Animate(dt);
}

bool MissionToast::SetUp(const Entry& entry) {
  IToastableMission* m = entry.mission;
  if (!CanShowToast(m)) return false;
  if (contentRoot) contentRoot->SetActive(true);
  const auto* achievement = dynamic_cast<const achievements::Achievement*>(m);
  const bool icons = achievementIcons && !QualityUtil::doNotShowAchievementIconsInToast();
  if (achievementIcon) {
    // Only achievements have an icon, so for other missions the image is hidden rather than left
    // with the previous sprite.
    achievementIcon->gameObject().SetActive(icons && achievement);
    if (icons && achievement) achievementIcon->sprite = IconSprite(achievementIcons->GetIcon(*achievement));
  }
  if (currentProgressBar)
    currentProgressBar->color = m->currentProgress() < m->lastDisplayedCurrentProgress() ? negativeCurrentProgressColor
                                                                                         : positiveCurrentProgressColor;
  Refresh();
  const std::string title = Translate(m->descriptionLocalizationKey(), *m);
  if (defaultTitleLocalize) defaultTitleLocalize->SetText(title);
  if (completedTitleLocalize) completedTitleLocalize->SetText(title);
  // The bars start from the values last displayed, not the real ones, which leaves Animate a
  // distance to cover.
  SetBars();
  timerLeave_ = 0;
  hasAnimationEntered_ = false;
  isTransitioningOut_ = false;
  if (m->isTeamGoal())
    SetUseAsTeamGoal(true);
  else
    ToggleCompletedState(false);
  show_ = true;
  completeTrigger_ = false;
  clip_ = Clip::Entering;
  clipTime_ = 0;
  return true;
}

void MissionToast::Refresh() {
  IToastableMission* m = current_.mission;
  if (!m || m->isTeamGoal()) return;
  if (titleTypeLocalize)
    titleTypeLocalize->SetText(LocalizationManager::GetTranslation(m->isDailyGoal() ? "Menus/Missions/DailyGoal"
                                                                                    : "Menus/Missions/Achievement"));
  // A daily goal's text is made from the displayed progress, so it counts along with the bar;
  // other missions show their reward.
  if (progressText)
    progressText->SetText(m->isDailyGoal() ? m->GetProgressText(m->lastDisplayedCurrentProgress())
                                           : m->reward().ToStringWithSpritesHard());
}

void MissionToast::SetBars() {
  IToastableMission* m = current_.mission;
  if (!m) return;
  currentBarValue = m->lastDisplayedCurrentProgress() * valueScaler;
  storedBarValue = m->lastDisplayedStoredProgress() * valueScaler;
  // The fill undoes the scaling and is clamped: with a scaler of 100, a displayed 0.4 gives a bar
  // value of 40 and a fill of 0.4, while 1.2 gives 120 and a full bar.
  if (currentProgressBar) currentProgressBar->fillAmount = std::clamp(currentBarValue / valueScaler, 0.0f, 1.0f);
  if (storedProgressBar) storedProgressBar->fillAmount = std::clamp(storedBarValue / valueScaler, 0.0f, 1.0f);
}

// Moves at most one bar per frame, then runs the leave timer once both have arrived. Does nothing
// while the banner enters or after leaving has been decided.
void MissionToast::Animate(float dt) {
  IToastableMission* m = current_.mission;
  if (!hasAnimationEntered_ || isTransitioningOut_ || !m) return;
  const float stored = m->storedProgress(), current = m->currentProgress();
  float lastStored = m->lastDisplayedStoredProgress(), lastCurrent = m->lastDisplayedCurrentProgress();
  bool storedDone = Approximately(lastStored, stored);
  bool currentDone = Approximately(lastCurrent, current);
  if (!animateProgressDecline) {
    // With declines not animated, a value that fell counts as arrived; otherwise the timer would
    // never start.
    storedDone = storedDone || stored < lastStored;
    currentDone = currentDone || current < lastCurrent;
  }
  const float step = dt * speed_ * percentPerSecond;
  auto toward = [step](float from, float to) {
    // The last step lands exactly on the target: with a step of 0.05, 0.98 goes to 1 and not past
    // it.
    return std::fabs(to - from) <= step ? to : from + (to > from ? step : -step);
  };
  // A falling stored bar moves first, while a rising one waits until the current bar has arrived.
  if (!storedDone && (stored < lastStored || currentDone)) {
    m->lastDisplayedStoredProgress(toward(lastStored, stored));
  } else if (!currentDone) {
    if (currentProgressBar)
      currentProgressBar->color = current < lastCurrent ? negativeCurrentProgressColor : positiveCurrentProgressColor;
    m->lastDisplayedCurrentProgress(toward(lastCurrent, current));
  }
  SetBars();
  Refresh();
  // These flags were taken before this frame's move, so the timer starts on the frame after the
  // last bar lands.
  if (storedDone && currentDone) {
    const float before = timerLeave_;
    timerLeave_ += dt * speed_;
    if (before < timeToExit && timerLeave_ >= timeToExit) {
      // Stored progress picks the way out: 1 or more plays the completion, while 0.6 goes straight
      // to the exit clip.
      if (Approximately(std::clamp(stored, 0.0f, 1.0f), 1.0f))
        completeTrigger_ = true;
      else
        show_ = false;
      isTransitioningOut_ = true;
    }
  }
}

// The banner's animator: enter, hold, complete (then hide at double speed) or hide.
void MissionToast::RunTimeline(float dt) {
  clipTime_ += dt * speed_;
  switch (clip_) {
    case Clip::Hidden:
      break;
    case Clip::Entering:
      if (clipTime_ >= enterClip) {
        clip_ = Clip::Shown;
        clipTime_ = 0;
        OnAnimationEntered();
      }
      break;
    case Clip::Shown:
      // Tested before show_ and cleared at once, so one completion plays the clip once.
      if (completeTrigger_) {
        completeTrigger_ = false;
        clip_ = Clip::Completing;
        clipTime_ = 0;
        showCompletedFired_ = false;
      } else if (!show_) {
        clip_ = Clip::Exiting;
        clipTime_ = 0;
      }
      break;
    case Clip::Completing:
      // The completed look comes in halfway through the clip; the flag keeps it from being applied
      // again on each later frame.
      if (!showCompletedFired_ && clipTime_ >= completeClip / 2) {
        showCompletedFired_ = true;
        OnAnimationShowCompleted();
      }
      // This lowers show_, so the test below starts the exit in the same frame.
      if (clipTime_ >= completeClip) OnAnimationComplete();
      if (!show_) {
        clip_ = Clip::Exiting;
        clipTime_ = 0;
      }
      break;
    case Clip::Exiting:
      if (clipTime_ >= exitClip) {
        clip_ = Clip::Hidden;
        OnAnimationExited();
      }
      break;
  }
}

void MissionToast::OnAnimationShowCompleted() {
  if (current_.mission && current_.mission->isTeamGoal()) {
    if (defaultRoot) defaultRoot->SetActive(false);
    if (completedRoot) completedRoot->SetActive(false);
    if (teamGoalRoot) teamGoalRoot->SetActive(true);
  } else {
    ToggleCompletedState(true);
  }
}

void MissionToast::OnAnimationComplete() {
  show_ = false;
  speed_ = 2;
}

void MissionToast::OnAnimationExited() {
  if (contentRoot) contentRoot->SetActive(false);
  if (current_.mission && !current_.gone()) {
    // Whatever was not animated now counts as seen, so the next toast for this mission measures
    // its change from here.
    current_.mission->lastDisplayedStoredProgress(current_.mission->storedProgress());
    current_.mission->lastDisplayedCurrentProgress(current_.mission->currentProgress());
  }
  hasAnimationEntered_ = false;
  // Frees the banner: the next Update finds no mission and takes the next entry from the queue.
  current_ = {};
  timerLeave_ = 0;
  if (teamGoalRoot) teamGoalRoot->SetActive(false);
}

// Both titles received the same text in SetUp, so switching roots changes the look and not the
// words.
void MissionToast::ToggleCompletedState(bool completed) {
  completedLook = completed;
  if (defaultRoot) defaultRoot->SetActive(!completed);
  if (completedRoot) completedRoot->SetActive(completed);
  if (teamGoalRoot) teamGoalRoot->SetActive(false);
}

void MissionToast::SetUseAsTeamGoal(bool teamGoal) {
  if (defaultRoot) defaultRoot->SetActive(!teamGoal);
  if (completedRoot) completedRoot->SetActive(!teamGoal);
  if (teamGoalRoot) teamGoalRoot->SetActive(teamGoal);
}
