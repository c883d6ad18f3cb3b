#pragma once
// The garage's advert unlock of rider gear: one row per previewed advert-reward item, each with
// its own advert (placement "garage_gear_reward") granting that item at no price (reward id
// "rider_gear"). Show's promise resolves once when the popup is closed.
#include <string>
#include <vector>

#include "core/Component.h"
#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// One item's row: its name, its advert button and the mark once unlocked.
class GarageWatchAdItem : public engine::Component {
 public:
  engine::Text* itemText = nullptr;
  engine::Button* adButton = nullptr;
  engine::GameObject* completedIcon = nullptr;
  std::string itemKey;
  float updateTimer = 0;
  bool adWatched = false;
  bool adPlaying = false;

  void Init(const std::string& key);
  void OnClickWatchAd();
  void UnlockGear();

 protected:
  void Update() override;

 private:
  void RefreshButton();
};

class GarageWatchAdPopup : public Popup<GarageWatchAdPopup> {
 public:
  static constexpr const char* kPlacement = "garage_gear_reward";
  static constexpr const char* kScreen = "garage_menu_rider";
  engine::RectTransform* adItemListRoot = nullptr;
  engine::GameObject* loadingSpinner = nullptr;
  std::vector<GarageWatchAdItem*> rows;
  float updateTimer = 0;

  // Opens the popup for the ids; resolves once it is closed (or gone).
  static Tessolt::Promise<> Show(const std::vector<std::string>& ids);
  void Init(const std::vector<std::string>& ids);
  void OnClickBack() override;
  void OnClickBackButton() override { OnClickBack(); }

  static void RegisterTemplate();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Settle();
  Tessolt::Deferred<> done_;
  bool settled_ = false;
};
