#pragma once
// A developer popup of the advert state: the interstitial and rewarded debug texts and why
// adverts are off, refreshed every frame. It stays open on the back key.
#include <string>

#include "ui/framework/Popup.h"

namespace engine {
class Text;
}

class DebugAdsPopup : public Popup<DebugAdsPopup> {
 public:
  engine::Text* interstitialText = nullptr;
  engine::Text* rewardedText = nullptr;
  engine::Text* infoText = nullptr;

  static void RegisterTemplate();
  static DebugAdsPopup* Open();
  // The info text: why adverts are off, the ad-free end date, the permanent removals, the
  // level-completed counters.
  static std::string InfoText();
  void Update() override;
  void OnClickBackButton() override;
  void OnClickBack() override {}
};
