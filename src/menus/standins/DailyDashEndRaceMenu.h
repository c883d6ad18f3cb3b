#pragma once
// The daily dash's end-of-race screen until the daily dash screens come: the end-of-race screen
// with its podium and the result of the day's race, its buttons the mode's restart, watch and
// exit.
#include "race/core/EndRaceScreen.h"

class DailyDashEndRaceMenu : public DailyDashEndRaceScreen {
 public:
  // The race's factory: a new screen, not opened.
  static DailyDashEndRaceScreen* Create();

  Tessolt::Promise<> InitDailyDash(const DailyDashEndRace& race) override;
  void SetInteractable(bool interactable) override;
  void Close() override;
};
