#pragma once
// Stand-in until the daily dash screens come.
// The daily dash's availability as the game mode hub and the main menu read it.

struct DailyDashStatus {
  // Server time known, player data loaded, the remote settings enable the daily dash.
  static bool isDailyDashAvailable();
  // Today's dash has started.
  static bool isCurrentDayActive();
};
