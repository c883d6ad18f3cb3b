#pragma once
// A track challenge's toast in the racing HUD: its title, progress bars and text, and its state.
// It slides in while the challenge's progress moves and out when nothing has happened for a
// second, stays at most 10 seconds of completion, and announces a newly completed challenge with
// a sound. The toast reads its challenge through TrackChallengeView.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/Component.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

// What a toast reads of its track challenge.
class TrackChallengeView {
 public:
  virtual ~TrackChallengeView() = default;
  virtual std::string id() const = 0;
  virtual std::string typeName() const = 0;
  // The title: the description's term with its parameters filled in.
  virtual std::string description() const = 0;
  // Progress kept from earlier attempts, and this attempt's, both 0..1.
  virtual float storedProgress() const = 0;
  virtual float currentProgress() const = 0;
  virtual bool isCompleted() const = 0;
  virtual bool hasFailed() const = 0;
  virtual bool isVerifyingTrick() const { return false; }
  virtual std::string ProgressText(float progress) const = 0;
};

class HUDTrackChallengeToast : public engine::Component {
 public:
  enum class Status : int32_t { Neutral = 0, InTheGreen = 1, NotCompleted = 2 };
  static constexpr float thresholdLeave = 1.0f, thresholdEnter = 0.1f, thresholdCompleted = 10.0f;
  static constexpr float percentPerSecondInc = 0.3f, percentPerSecondDec = 1.5f;

  // What the toasts ask of the career and the audio is in RaceServices.

  engine::Animator* animator = nullptr;  // bool "Show"
  engine::Text* titleLabel = nullptr;
  engine::Text* progressText = nullptr;
  engine::GameObject* checkmarkNode = nullptr;
  engine::GameObject* failedNode = nullptr;
  engine::GameObject* progressLabelNode = nullptr;
  std::array<engine::GameObject*, 3> statusNodes{};
  engine::GameObject* glowBackground = nullptr;
  engine::GameObject* progressBar = nullptr;
  engine::Slider* storedSlider = nullptr;
  engine::Slider* currentSlider = nullptr;
  engine::GameObject* biggerProgressTextParent = nullptr;
  engine::Text* biggerProgressTextLabel = nullptr;

  const TrackChallengeView* trackChallenge = nullptr;
  float storedProgress = 0, currentProgress = 0;
  float timerLeave = 0, timerEnter = 0, timerCompleted = 0;
  bool isRaceStarted = false;
  int32_t currentPlayerPosition = 0;
  int32_t worstAllowedPlayerPosition = 1;
  bool isSaved = false;
  bool isAnimating = false;
  Status status = Status::Neutral;
  bool shown = false;

  // The career race's toast (the racing HUD: no reward, unlocked).
  void Init(const TrackChallengeView* challenge, bool unlocked);
  // The skill-school race's toast: first place required, no saved check.
  void InitSkillSchool(const TrackChallengeView* challenge, bool unlocked);
  void StartRace() { isRaceStarted = true; }
  void SetCurrentPlayerPosition(int32_t place) { currentPlayerPosition = place; }
  void Show();
  void SetBiggerProgressText(const std::string& text);
  void OnAnimatorHideComplete() { isAnimating = false; }
  std::string GetAnimationStatus() const;

  void Tick(float deltaTime);
  void Update() override;

 private:
  void Setup(const TrackChallengeView* challenge, bool unlocked, int32_t worstAllowed, bool checkSaved);
  static void SetSlider(engine::Slider* slider, float value);
};
