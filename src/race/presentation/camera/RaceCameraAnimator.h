#pragma once
// The race camera's animator and the receiver of its clips' events. The animator holds the
// parameters "speedBoost", "Finish", "Blend" and "AnimType" and plays one state at a time
// ("Start", "Start NoBillboard", "Finish"); setting "Finish" moves it to the finish state. A
// state's clip offsets the camera from its follow position and widens or narrows the view.
#include <map>
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "race/presentation/camera/RaceCameraAsset.h"

class RaceCamera;

class RaceCameraAnimator : public engine::Component {
 public:
  enum class RaceCamAnimationType { None = 0, Normal = 1, FocusOnYou = 2, FocusOnTwo = 3 };

  RaceCamera* raceCamera = nullptr;
  const std::map<std::string, RaceCameraClip>* clips = nullptr;

  // The animator.
  bool animatorEnabled = false;
  float speed = 1;
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  void SetInteger(const std::string& name, int value) { ints_[name] = value; }
  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  // Plays the state from normalizedTime (0..1); events at or after it fire as it passes them.
  void Play(const std::string& state, float normalizedTime = 0);
  // No state: the camera rests on its follow position.
  void Stop() {
    state_.clear();
    time_ = 0;
    nextEvent_ = 0;
  }
  const std::string& state() const { return state_; }
  float stateTime() const { return time_; }
  bool isPlaying() const;
  // Advances the enabled animator by deltaTime × speed, raising the events passed.
  void Advance(float deltaTime);
  engine::Vector3 PositionOffset() const;
  float FieldOfViewOffset() const;

  // Events of the clips.
  void SetRaceCamAnimStyle(int style);
  void ShowHUD();
  void ShowNameTagOnFocusedPlayer(int focusOnLocalPlayer);
  void CheckForLoadedOpponents();
  void Raise(const RaceCameraClipEvent& event);

 private:
  const RaceCameraClip* clip() const;
  std::map<std::string, float> floats_;
  std::map<std::string, int> ints_;
  std::map<std::string, bool> bools_;
  std::string state_;
  float time_ = 0;
  size_t nextEvent_ = 0;
};
