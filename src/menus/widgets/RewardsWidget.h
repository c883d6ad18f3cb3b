#pragma once
// The preview of a reward one item at a time: a picture, a title and a page counter ("2/3").
// Initialize turns the reward into display items (currencies first, then the items in the
// reward's order, colours last, three or four of them as one bundle); each item is made on a
// later frame, and once all are ready the first shows. OnTapped moves on; after the last the
// widget starts again (Cycle) or tells its owner (Through).
//
// A call overtaken by a later Initialize adds nothing when its items arrive: each call takes the
// next number of a counter (two calls in one frame stay apart, which a clock time would not).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/promise/Promise.h"
#include "userdata/Reward.h"

class RewardsWidget : public engine::Component {
 public:
  enum class ThroughMode : int32_t { Cycle = 0, Through = 1 };

  struct RewardItem {
    enum class Type : int32_t { Regular = 0, Color = 1, TrippleColorBundle = 2, QuadrupleColorBundle = 3, Frame = 4 };
    std::string title;
    // Sprite names of the widget's art set; empty: none.
    std::string sprite;
    std::vector<std::string> colorSprites;
    std::string part;
    std::vector<engine::Color> colors{engine::Color::white()};
    Type type = Type::Regular;
    bool useNativeSize = true;
  };

  // The art set's sprite names by amount or kind.
  static constexpr const char* hardCurrencyImages[4] = {"reward_hard_1", "reward_hard_2", "reward_hard_3",
                                                        "reward_hard_4"};
  static constexpr const char* softCurrencyImages[4] = {"reward_soft_1", "reward_soft_2", "reward_soft_3",
                                                        "reward_soft_4"};
  static constexpr const char* modCoinImages[3] = {"reward_modcoin_1", "reward_modcoin_2", "reward_modcoin_3"};
  static constexpr const char* modChestImages[3] = {"reward_chest_common", "reward_chest_rare",
                                                    "reward_chest_legendary"};
  static constexpr const char* xpImage = "reward_xp";
  static constexpr const char* rewindImage = "reward_rewind";
  static constexpr const char* nitroImage = "reward_nitro";
  static constexpr const char* battlePassXpImage = "reward_battlepass_xp";
  static constexpr const char* emptyImage = "reward_empty";
  static constexpr const char* freebieImage = "reward_freebie";
  static constexpr const char* voidImage = "reward_void";
  static constexpr const char* partIconImage = "reward_part_icon";
  static constexpr const char* decalIconImage = "reward_decal_icon";
  static constexpr const char* gearIconImage = "reward_gear_icon";
  static constexpr const char* xpBoostImage = "reward_battlepass_xp_boost";
  static constexpr const char* itemColorBaseImage = "reward_color_base";
  static constexpr const char* itemColorMaskImage = "reward_color_mask";

  engine::Text* itemNameText = nullptr;
  engine::Text* pageCountText = nullptr;
  engine::Image* itemImage = nullptr;
  engine::GameObject* loadingSpinner = nullptr;
  bool isMainMenuOffer = false;
  bool isBattlePassReward = false;
  bool useNativeSizeForImages = true;
  ThroughMode throughMode = ThroughMode::Cycle;
  std::vector<RewardItem> rewardItems;
  int32_t showedItemIndex = 0;
  bool showStats = false;
  bool hasLoadedOnce = false;
  bool isLoading = false;
  // The sprite the main image shows.
  std::string shownSprite;
  // The picture an art-set name draws with: the interface's icon of that currency or kind (a
  // colour's swatch for colours); null for a name without one.
  static engine::SpriteRef PictureOf(const std::string& artName);

  // A widget under parent with its image, title and counter (the code template).
  static RewardsWidget* Make(engine::Transform& parent, const std::string& name);

  // Adds the reward's items (none: the empty look on the next frame); resolves once they show.
  Tessolt::Promise<> Initialize(const Reward* reward, ThroughMode mode, bool stats);
  // The free offer's one item (no title, its own picture), added on the next frame.
  Tessolt::Promise<> InitializeFreebie(const engine::Handle<engine::Component>& listener, ThroughMode mode);
  void Reset();
  void OnTapped();
  void OnThrough(std::function<void()> callback) { onTappedThrough_ = std::move(callback); }
  void SetEmpty();
  void SetLoading(bool loading);
  void UpdateWidget();
  // The items a reward becomes, in order (what Initialize adds).
  static std::vector<RewardItem> ItemsOf(const Reward& reward, bool battlePassReward);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static void AddItems(const Reward& reward, bool openKeys, std::vector<RewardItem>& items,
                       std::vector<std::string>& colors);
  std::function<void()> onTappedThrough_;
  int64_t initializeId_ = 0;
};
