#pragma once
// The race's one HUD as far as the race core and its participants reach it. Each call is passed
// on to the drawn racing HUD (hud/HUD.h) when that exists and shows, or to the spectator HUD when
// that shows; the last values and the texts and camera shakes are also kept here, in order, for
// the race camera to take up and for tests and harnesses to read.
#include <string>
#include <vector>

#include "engine/Math.h"

class HUDGame;
class HUDSpectator;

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

  void ShowMidScreenText(std::string text, float duration, float scale);
  void PlaySpeedBoostText(engine::Vector3 at);
  void SetTime(float t);
  void SetLap(int l, int of);
  void SetPosition(int p, int of);
  void CameraShake() { ++cameraShakes; }
  void ResetCommentatorTriggers();

  // The drawn HUDs the calls go to: null when there is none or it is hidden.
  static HUDGame* ShownGame();
  static HUDSpectator* ShownSpectator();
};
