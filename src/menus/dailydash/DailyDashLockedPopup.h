#pragma once
// Tells the player that the daily dash is not unlocked yet; OK or back closes it.
#include "ui/framework/Popup.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class DailyDashLockedPopup : public Popup<DailyDashLockedPopup> {
 public:
  static constexpr const char* descriptionTerm = "Popup/DailyDashLockedPopup/Description";

  engine::Text* description = nullptr;
  engine::Button* closeButton = nullptr;

  static void RegisterTemplate();
  static DailyDashLockedPopup* Open();

  void OnClickBackButton() override { OnClickBack(); }
  void OnClickBack() override { Close(); }
};
