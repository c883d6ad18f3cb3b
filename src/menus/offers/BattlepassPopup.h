#pragma once
// Stand-in until the main menu's offers come.
// The season popup: its banner by asset key (the content's UI/<key>.png, else the key itself),
// "OpenButton" and the close button. Open closes it and, once its close animation has run and it
// is gone, calls onOpen (the battle pass screen).
#include <string>

#include "foundation/promise/Promise.h"
#include "menus/popups/LeastPopup.h"

namespace engine {
class RawImage;
}  // namespace engine

class BattlepassPopup : public LeastPopup<BattlepassPopup> {
 public:
  std::string bannerAddress;
  engine::Text* bannerLabel = nullptr;
  engine::RawImage* banner = nullptr;
  engine::Button* openButton = nullptr;
  std::function<void()> onOpen;
  bool introStarted = false;

  static BattlepassPopup* Show(const std::string& bannerAddress);
  // The banner in (the least popup names its key); resolves the next frame.
  Tessolt::Promise<> LoadBackground();
  void ActivateIntroAnimation();
  void OnClickOpen();

 protected:
  void OnDestroy() override;

 private:
  bool open_ = false;
};
