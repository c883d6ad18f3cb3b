#pragma once
// The main menu's card of one store offer: its title, a percentage-off ribbon, a countdown to its
// end, the reward's preview or the offer's own artwork, and a background and icon chosen by what
// the reward holds. Its presenters (StoreOfferMainMenuDisplay, the carousel) fill and switch the
// cards; a tap opens the store at the offer. SizeToParent fits a picture into its parent.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/promise/Promise.h"
#include "garage/GarageStoreManager.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

class RewardsWidget;
class StoreOfferMainMenuDisplay;

class StoreOfferMainMenu : public engine::Component {
 public:
  enum class SizeToParentStyle : int32_t { Default = 0, Width = 1, Height = 2 };
  // The background and icon rows, first match winning (Look()).
  enum class Look : int32_t { Free, Gems, Coins, BikeDecal, Color, RiderGear, BikePart, Combo };
  static constexpr int kLooks = 8;
  static constexpr const char* kRibbonTerm = "Menus/Store/PercentageOff";

  // Per look: its background (Color shares BikeDecal's) and its icon sprite.
  std::array<engine::GameObject*, kLooks> backgrounds{};
  std::array<engine::SpriteRef, kLooks> typeIcons{};
  engine::Text* titleText = nullptr;
  engine::Text* infoText = nullptr;
  engine::GameObject* infoTextParent = nullptr;
  engine::GameObject* percentageRibbonParent = nullptr;
  engine::Text* percentageRibbonText = nullptr;
  RewardsWidget* rewardsWidget = nullptr;
  engine::Image* backgroundOverride = nullptr;
  engine::Image* backgroundOverlay = nullptr;
  engine::Image* backgroundTopCorner = nullptr;
  engine::Image* backgroundBottomCorner = nullptr;
  engine::Image* typeIconOverride = nullptr;

  std::shared_ptr<StoreOffer> offer;
  std::optional<Reward> reward;
  StoreOfferMainMenuDisplay* display = nullptr;
  bool isInitialized = false;
  float updateTimer = 0;
  float updateFrequency = 1;
  Look look = Look::Combo;

  // Resolves once the card shows the offer; an equal offer or a listener gone or inactive changes
  // nothing and resolves a frame later. A picture that fails leaves it pending.
  Tessolt::Promise<> Initialize(const engine::Handle<engine::Component>& listener,
                                const std::shared_ptr<StoreOffer>& storeOffer, StoreOfferMainMenuDisplay* owner);
  Tessolt::Promise<> InitializeTitlePercentOffAndBackground(const engine::Handle<engine::Component>& listener);
  Tessolt::Promise<> InitializeBackground(const engine::Handle<engine::Component>& listener);
  // The picture "Store/NAME" into image: sized to the texture, fitted to the parent, or left.
  Tessolt::Promise<> SetImage(const engine::Handle<engine::Component>& listener, engine::Image* image,
                              const std::string& key, bool changeSize, bool sizeToParent, bool keepAspectRatio);
  void UpdateTimer(float dt);
  // Opens the store at the offer once the main assets are in, asking the server time first when
  // this run has none (a failed ask shows the connection error instead).
  void OnClickOffer();

  static void SizeToParent(engine::Image& image, bool keepAspectRatio,
                           SizeToParentStyle style = SizeToParentStyle::Default, float paddingWidth = 0,
                           float paddingHeight = 0);
  // The first row the offer and its reward match; firstItem the type of the reward's first item.
  static Look LookOf(const StoreOffer* offer, const Reward* reward, std::optional<GarageItemType> firstItem);
  // The card under parent, inactive (the code template).
  static StoreOfferMainMenu* Make(engine::Transform& parent, const std::string& name, engine::Vector2 size);

 protected:
  void OpenStore();
  void OnEnable() override;
  void Update() override;
};
