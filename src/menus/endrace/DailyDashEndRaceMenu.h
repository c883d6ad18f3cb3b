#pragma once
// The daily dash's end-of-race screen: the end-of-race screen's queue with its podium (first
// three, not on a low-end device) and the day's scoreboard, its buttons the mode's restart, watch
// and exit.
#include "race/core/EndRaceScreen.h"

class DailyDashEndRaceMenu : public DailyDashEndRaceScreen {
 public:
  // The race's factory: a new screen, not opened.
  static DailyDashEndRaceScreen* Create();

  Tessolt::Promise<> InitDailyDash(const DailyDashEndRace& race) override;
  void SetInteractable(bool interactable) override;
  void Close() override;
};
