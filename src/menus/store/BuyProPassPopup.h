#pragma once
// Stand-in until the store screens come.
// The pro-pass offer: a titled panel with its close button.
#include "menus/popups/LeastPopup.h"

class BuyProPassPopup : public LeastPopup<BuyProPassPopup> {
 public:
  static BuyProPassPopup* Open();
};
