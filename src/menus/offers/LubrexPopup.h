#pragma once
// Stand-in until the main menu's offers come.
// The sponsor popup: a titled panel with its close button; the location asked for is recorded.
#include <string>

#include "menus/popups/LeastPopup.h"

class LubrexPopup : public LeastPopup<LubrexPopup> {
 public:
  static void ShowLubrexPopup(const std::string& location);
};
