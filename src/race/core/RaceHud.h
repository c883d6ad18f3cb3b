#pragma once
// The race's one HUD as far as the race core and its participants reach it: the texts shown on
// the racing HUD and the camera shakes are recorded here, in order, for the drawn HUD and the
// race camera to take up (and for tests and harnesses to read).
#include <string>
#include <vector>

#include "engine/Math.h"

struct RaceHud {
  struct Text {
    std::string text;
    float duration = 0, scale = 1;
  };
  bool isShowingGame = true;
  bool isShowingSpectator = false;
  std::vector<Text> midScreenTexts;
  std::vector<engine::Vector3> speedBoostTexts;
  int cameraShakes = 0;
  // What the racing HUD shows: race time, lap of laps, place of places.
  float time = 0;
  int lap = 1, lapCount = 1;
  int place = 1, placeOf = 1;
  int commentatorResets = 0;

  void ShowMidScreenText(std::string text, float duration, float scale) {
    midScreenTexts.push_back({std::move(text), duration, scale});
  }
  void PlaySpeedBoostText(engine::Vector3 at) { speedBoostTexts.push_back(at); }
  void SetTime(float t) { time = t; }
  void SetLap(int l, int of) {
    lap = l;
    lapCount = of;
  }
  void SetPosition(int p, int of) {
    place = p;
    placeOf = of;
  }
  void CameraShake() { ++cameraShakes; }
  void ResetCommentatorTriggers() { ++commentatorResets; }
};
