#pragma once
// The mission toast: the small banner over every screen showing a daily goal's progress, an
// achievement's completion or a team goal's progress. Requests wait in a queue and show one at a
// time; the bars run from the last shown values to the current ones at 1.94 progress units a
// second of unscaled time, the toast leaves a second after they stop (with the complete look when
// the stored progress is whole). The banner's own timeline plays the show, complete and hide
// clips and calls the four animation events at their moments.
//
// One toast (made on first use, kept across scenes); the queue holds missions it does not own and
// drops any that has gone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "progression/missions/Mission.h"

namespace engine {
class Image;
class Text;
class GameObject;
}  // namespace engine
class AchievementIcons;

class MissionToast : public engine::Component {
 public:
  static constexpr float percentPerSecond = 1.94f;
  static constexpr float timeToExit = 1.0f;
  static constexpr float valueScaler = 1000.0f;
  // The clips' lengths (seconds at speed 1); the show-completed event is at half the complete clip.
  static constexpr float enterClip = 0.25f, completeClip = 0.6f, exitClip = 0.5f;
  static constexpr bool animateProgressDecline = false;
  static constexpr float minimumProgressStep = 1.0f / 3.0f;

  engine::Text* titleTypeLocalize = nullptr;
  engine::Text* defaultTitleLocalize = nullptr;
  engine::Text* completedTitleLocalize = nullptr;
  engine::Text* progressText = nullptr;
  engine::Image* currentProgressBar = nullptr;
  engine::Image* storedProgressBar = nullptr;
  engine::Image* achievementIcon = nullptr;
  engine::GameObject* contentRoot = nullptr;
  engine::GameObject* defaultRoot = nullptr;
  engine::GameObject* completedRoot = nullptr;
  engine::GameObject* teamGoalRoot = nullptr;
  const AchievementIcons* achievementIcons = nullptr;
  engine::Color positiveCurrentProgressColor{0.35f, 0.85f, 0.3f, 1};
  engine::Color negativeCurrentProgressColor{0.9f, 0.3f, 0.25f, 1};

  // The bars' values as shown (0..1000).
  float currentBarValue = 0, storedBarValue = 0;
  bool completedLook = false;

  static void ShowProgress(IToastableMission& mission);
  // The toast; made (switched off) when create is set and there is none.
  static MissionToast* Instance(bool create = false);
  // Drops the icons below 2000 MB of device memory (the menu background's start).
  void Load();
  static void Preload();

  bool isIdle() const { return current_.mission == nullptr; }
  IToastableMission* currentMission() const { return current_.mission; }
  size_t queued() const { return queue_.size(); }
  bool hasAnimationEntered() const { return hasAnimationEntered_; }
  bool isTransitioningOut() const { return isTransitioningOut_; }
  bool iconShown() const;

  // The animation events.
  void OnAnimationEntered() { hasAnimationEntered_ = true; }
  void OnAnimationShowCompleted();
  void OnAnimationComplete();
  void OnAnimationExited();
  void ToggleCompletedState(bool completed);
  void SetUseAsTeamGoal(bool teamGoal);

  // Worth a toast: a completion, reaching the whole, or a third crossed; a decline is taken
  // silently (the last shown values follow it).
  static bool CanShowToast(IToastableMission* mission);

  // "toast ID" for the mission on show, else "toast idle".
  static std::string StatusLine();
  // The name a mission prints as (a goal's id, an achievement's name).
  static std::string NameOf(const IToastableMission& mission);

  void Update() override;

 protected:
  void OnDestroy() override;

 private:
  struct Entry {
    IToastableMission* mission = nullptr;
    std::weak_ptr<const void> alive;
    bool gone() const { return mission && alive.expired(); }
  };
  enum class Clip { Hidden, Entering, Shown, Completing, Exiting };

  void Enqueue(IToastableMission& mission);
  bool SetUp(const Entry& entry);
  void Animate(float dt);
  void RunTimeline(float dt);
  void Refresh();
  void SetBars();

  std::vector<Entry> queue_;
  Entry current_;
  bool hasAnimationEntered_ = false;
  bool isTransitioningOut_ = false;
  float timerLeave_ = 0;
  // The banner's timeline (its animator): "show", the "complete" trigger and the speed.
  bool show_ = false;
  bool completeTrigger_ = false;
  float speed_ = 1;
  Clip clip_ = Clip::Hidden;
  float clipTime_ = 0;
  bool showCompletedFired_ = false;
};
