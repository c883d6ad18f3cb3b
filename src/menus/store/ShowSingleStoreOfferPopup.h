#pragma once
// One store offer in its own card outside the store screen (a daily deal the promotions put up,
// or one the developer functions choose). Its content stays hidden until the card is ready; it
// ignores the back action until it has shown the ready card for 0.3 s, and after a purchase sends the player to
// the right confirmation and closes a second later (a colours-only purchase leaves it open).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Math.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

namespace engine {
class GameObject;
class ParticleSystem;
class RectTransform;
class Transform;
}  // namespace engine
class StoreOfferTemplateList;
class StoreOfferWidget;

class ShowSingleStoreOfferPopup : public Popup<ShowSingleStoreOfferPopup> {
 public:
  using OfferPtr = std::shared_ptr<StoreOffer>;
  static constexpr const char* kLogSource = "ShowSingleStoreOfferPopup:Init()";
  static constexpr float MinimumShowSeconds = 0.3f;
  static constexpr float kCloseAfterSeconds = 1.0f;

  // Read by the promotions from a remote setting.
  struct DailyDealPopupSettings {
    int32_t zone = 0;
    int32_t track = 0;
    int32_t minutesAfterSessionStart = 0;
    bool enabled = false;
  };

  // Where a purchase sends the player, by the offer's reward key and the reward, in this order.
  enum class Route { PurchaseResult, RemoveAds, SeasonPass, SeasonXpBoost, ColorConfirmation, OfferConfirmation };

  const StoreOfferTemplateList* templateList = nullptr;
  engine::RectTransform* storeOfferRoot = nullptr;
  engine::Transform* buyCelebrationParticlesPosition = nullptr;
  std::vector<engine::ParticleSystem*> buyCelebrationParticles;
  engine::GameObject* closeButton = nullptr;
  // Hidden (the closed look) until the card is ready.
  engine::GameObject* content = nullptr;
  bool ready = false;
  engine::Vector2 offerWidgetSize{1, 1};
  float timer = 0;
  bool animationComplete = false;
  bool isClosing = false;
  engine::Handle<StoreOfferWidget> widget;
  std::string analyticsContext;
  int celebrations = 0;

  Tessolt::Promise<> Init(const std::string& screen, const std::string& analyticsContext, const OfferPtr& offer);
  void OnBuyStoreOfferComplete(const OfferPtr& offer, const Reward& reward, engine::Vector3 at);
  // Calls OnClickBack once kCloseAfterSeconds of game time have passed.
  void CloseAfterTime();

  void OnClickBackButton() override { OnClickBack(); }
  void OnEnter() override { animationComplete = true; }
  void OnClickBack() override;

  // The context followed by "_" and the name key in lower case without "csv/", "storeoffers/" and
  // "_name_loc_key".
  static std::string ExtendContext(const std::string& context, const std::string& nameLocKey);
  static Route RouteOf(const std::string& rewardKey, const Reward& reward);

  static void RegisterTemplate();
  // "single OFFER context C close shown|hidden price P" for the newest one, else "single none".
  static std::string StatusLine();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Celebrate(const Reward& reward, engine::Vector3 at);
  void OpenConfirmation(Route route, const OfferPtr& offer, const Reward& reward);

  std::optional<Tessolt::Deferred<>> deferred_;
  std::optional<float> closeIn_;
};

void to_json(nlohmann::json& j, const ShowSingleStoreOfferPopup::DailyDealPopupSettings& s);
void from_json(const nlohmann::json& j, ShowSingleStoreOfferPopup::DailyDealPopupSettings& s);
