#pragma once
// Stand-in until the main menu's offers come.
// The garage's advert unlock of rider gear: the ids' names and one watch button; one rewarded
// advert grants every id (reward id "rider_gear"). Show's promise resolves when it closes.
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class GarageWatchAdPopup : public Popup<GarageWatchAdPopup> {
 public:
  static constexpr const char* kPlacement = "garage_gear_reward";
  static constexpr const char* kScreen = "garage_menu_rider";
  std::vector<std::string> itemKeys;
  engine::Text* itemsLabel = nullptr;
  engine::Button* watchAdButton = nullptr;
  bool adWatched = false;
  bool adPlaying = false;

  // Opens the popup for the ids; resolves once it is closed (or gone).
  static Tessolt::Promise<> Show(const std::vector<std::string>& ids);
  void Init(const std::vector<std::string>& ids);
  void OnClickWatchAd();
  void UnlockGear();
  void OnClickBack() override;
  void OnClickBackButton() override { OnClickBack(); }

  static void RegisterTemplate();

 protected:
  void OnDestroy() override;

 private:
  void Settle();
  Tessolt::Deferred<> done_;
  bool settled_ = false;
};
