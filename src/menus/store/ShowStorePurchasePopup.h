#pragma once
// What a purchase or a claim gave: a title and one display item per part of the reward, popping
// in one after the other, each equippable one with its equip button, and an equip-all button.
// Init's promise resolves when the popup leaves and is never rejected.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine
class DisplayItemWidget;

class ShowStorePurchasePopup : public Popup<ShowStorePurchasePopup> {
 public:
  static constexpr float kAnimationStagger = 0.1f;
  static constexpr const char* kEventPrizesTitle = "Popup/ShowStorePurchasePopup/EventPrizesTitle";

  engine::Text* title = nullptr;
  // The reward the last Init showed.
  Reward reward;
  engine::Transform* contentParent = nullptr;
  // Copied for every item; its copies are what displayList holds.
  std::function<DisplayItemWidget*(engine::Transform& parent)> displayBlueprint;
  engine::Button* equipAllButton = nullptr;
  std::vector<engine::Handle<DisplayItemWidget>> displayList;
  int32_t equippedCounter = 0;
  bool shouldClose = false;
  float shouldCloseInSeconds = 0.7f;
  float closeTimer = 0;
  bool anythingWasEquipped = false;
  float animationDelayOffset = 0;
  // What each shown item is, in display order ("soft:500", "part:ID"), for the harness.
  std::vector<std::string> shownItems;
  // Menu background refreshes equip-all asked for.
  int backgroundRefreshes = 0;

  Tessolt::Promise<> Init(const std::string& popupTitle, const Reward& shown);
  Tessolt::Promise<> Init(const std::shared_ptr<StoreOffer>& offer, const Reward& shown);

  DisplayItemWidget* CreateDisplay();
  void OnDisplayWidgetEquip();
  void OnClickEquipAll();
  void OnClickBattlePassButton();
  void OnClickBackButton() override { Close(); }

  static void RegisterTemplate();
  // "purchaseresult TITLE items KIND:ID, … equipall shown|hidden" for the newest one, else
  // "purchaseresult none".
  static std::string StatusLine();

 protected:
  void Update() override;
  void OnLeave() override;
  void OnDestroy() override;

 private:
  void AddOther(const std::string& kind, const std::string& id);
  void AddCurrencies(const Reward& reward);
  void AddPicture(const std::shared_ptr<StoreOffer>& offer, const std::string& kind, const std::string& itemId,
                  float paddingWidth);
  Tessolt::Promise<> Settle();

  std::optional<Tessolt::Deferred<>> deferred_;
};
