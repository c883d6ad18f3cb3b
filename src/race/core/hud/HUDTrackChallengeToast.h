#pragma once
// A track challenge's toast in the racing HUD: its title, progress bars and text, and its state.
// It slides in while the challenge's progress moves and out when nothing has happened for a
// second, stays at most 10 seconds of completion, and announces a newly completed challenge with
// a sound. The toast reads the track challenge itself.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/Component.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "progression/challenges/TrackChallenge.h"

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

  const TrackChallenge* trackChallenge = nullptr;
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
  void Init(const TrackChallenge* challenge, bool unlocked);
  // The skill-school race's toast: first place required, no saved check.
  void InitSkillSchool(const TrackChallenge* challenge, bool unlocked);
  void StartRace() { isRaceStarted = true; }
  void SetCurrentPlayerPosition(int32_t place) { currentPlayerPosition = place; }
  void Show();
  void SetBiggerProgressText(const std::string& text);
  void OnAnimatorHideComplete() { isAnimating = false; }
  std::string GetAnimationStatus() const;

  void Tick(float deltaTime);
  void Update() override;

 private:
  void Setup(const TrackChallenge* challenge, bool unlocked, int32_t worstAllowed, bool checkSaved);
  static void SetSlider(engine::Slider* slider, float value);
};
