#pragma once
// The free-ride developer mode on a generated level: the local rider, then rule-based computer
// riders (FuzzyAI) while the mode holds fewer players than the debug rider count (0 unless the
// race record's `debugNumberOfPlayers` is set, never more than 8). It has no end; throttle or Go, held, starts
// the race again on every fixed step (each call reopens the gate and resets the clock).
#include "race/core/GameMode.h"

class BackgroundMode : public TypedGameMode<BackgroundMode> {
 public:
  static constexpr int kMaxPlayers = 8;

  void OnBackButton() override {}
  void FixedUpdate() override;

  // The players the mode fills up to.
  static int TargetPlayers();
  // Builds a generated level into the level object already in the scene (none at start-up: the
  // level's environment brings one), then makes the mode with its riders and shows the race HUD.
  // Starts a frame later, so the caller's handlers see every failure; rejects when the level
  // cannot be generated, loaded or built.
  static Tessolt::Promise<> StartGame();
  // The riders on a loaded core: the local rider (not recording) made current, then computer
  // riders up to TargetPlayers(); the race restarted and the mode loaded.
  void AddRiders();
};
