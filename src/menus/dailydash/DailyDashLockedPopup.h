#pragma once
// Stand-in until the daily dash screens come.
// The daily dash's locked popup: a titled panel with its close button.
#include "menus/popups/LeastPopup.h"

class DailyDashLockedPopup : public LeastPopup<DailyDashLockedPopup> {
 public:
  static DailyDashLockedPopup* Open();
};
