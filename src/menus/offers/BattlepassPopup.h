#pragma once
// The season pass popup: the season's banner and three season texts, its opening animation, and
// buttons to the battle pass screen, to close, or to the premium pass offer in the store. Joining
// and closing play "Close" and wait half a second before the popup goes.
#include <string>

#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"

namespace engine {
class RawImage;
class Text;
class Button;
}  // namespace engine

class BattlepassPopup : public Popup<BattlepassPopup> {
 public:
  static constexpr float kCloseWaitSeconds = 0.5f;
  static constexpr const char* kTermPrefix = "Popup/SeasonPassPopup/";

  std::string bannerAddress;
  LocalizationParamsManager paramsManager;
  engine::RawImage* background = nullptr;
  // Shows the banner's key while no picture is set.
  engine::Text* bannerLabel = nullptr;
  engine::Text* extraText1Text = nullptr;
  engine::Text* extraText2Text = nullptr;
  engine::Text* duelSpecificText = nullptr;
  std::string extraText1, extraText2, duelSpecific;
  bool introStarted = false;

  static BattlepassPopup* Show(const std::string& bannerAddress);
  // The banner in (the content's UI/<address>.png), then the current season's three terms;
  // resolves the next frame. A missing picture leaves the texts as they were.
  Tessolt::Promise<> LoadBackground();
  void ActivateIntroAnimation();
  void OnClickJoinNow();
  void OnClickClose();
  void OnClickBackButton() override { OnClickClose(); }
  void OnClickBack() override { OnClickClose(); }
  void GoToStoreShowPremiumBPOffer();
  bool hasBanner() const;
  bool isClosing() const { return closeWait_ >= 0; }

  static void RegisterTemplate();

 protected:
  void Update() override;

 private:
  void BeginClose(bool join);
  float closeWait_ = -1;
  bool join_ = false;
};
