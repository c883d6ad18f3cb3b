#pragma once
// Stand-in until the profile's prompts come.
// The please-update popup: a titled panel with its close button.
#include "menus/popups/LeastPopup.h"

class PleaseUpdatePopup : public LeastPopup<PleaseUpdatePopup> {
 public:
  static void ShowPopup();
};
