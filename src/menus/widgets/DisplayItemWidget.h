#pragma once
// One received reward item with its name and, for sled parts, sled decals and rider gear, an
// equip button. Screens that list several received items build a row of these. The item itself
// is drawn by an inner rewards widget, which the template hands in as `showReward` (started in
// its cycling mode, without statistics) beside its object `rewardsWidget`; `image` stands in
// for a ready-made picture.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Component.h"
#include "engine/render/Texture.h"
#include "userdata/Reward.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
class UITweeningSeq;

class DisplayItemWidget : public engine::Component {
 public:
  static constexpr const char* kEquipTerm = "General/Button/Equip";
  static constexpr const char* kEquippedTerm = "General/Button/Equipped";
  static constexpr const char* kClaimTerm = "General/Button/Claim";
  static constexpr const char* kClaimedTerm = "General/Button/Claimed";
  static constexpr const char* kEquipSound = "UI_garage_equip";

  engine::Transform* contentParent = nullptr;
  engine::Button* equipButton = nullptr;
  engine::Text* equipButtonText = nullptr;
  engine::Text* equippedText = nullptr;
  engine::Text* nameLabel = nullptr;
  engine::GameObject* rewardsWidget = nullptr;
  std::function<void(const Reward& shown)> showReward;
  engine::Image* image = nullptr;
  engine::GameObject* shineRays = nullptr;
  std::function<void()> onClickEquipAction;
  UITweeningSeq* tweenAnimation = nullptr;
  bool shouldUpdateMenuOnEquip = true;
  std::optional<Reward> equipReward;

  void InitOther(const std::string& itemId);
  // As InitOther for an existing sled part; nothing for any other key.
  void InitBikePart(const std::string& bikePartKey);
  void InitSoftCurrency(int32_t amount);
  void InitHardCurrency(int32_t amount);
  void InitExperience(int32_t amount);
  void InitBattlePassExperience(int32_t amount);
  // A ready-made picture instead of the inner widget; its item (when given) is what equip acts on.
  void InitImage(const engine::TextureRef& texture, const std::string& name, float paddingWidth, float paddingHeight,
                 const std::string& itemId);
  void UpdateEquipButton();
  // Only sled parts, decals whose part the current sled has, and rider gear, all of them found.
  static bool CanEquip(const std::optional<Reward>& reward);
  void OnClickEquip();
  // The tween's start delay grows by the offset (adding up over calls), and it starts again.
  void PlayAnimation(float addDelayOffset);
  const std::optional<Reward>& GetReward() const { return equipReward; }

  // The template's tree under parent.
  static DisplayItemWidget* Build(engine::Transform& parent);

 protected:
  void Awake() override;

 private:
  void Show(const Reward& shown, const std::string& name);
};
