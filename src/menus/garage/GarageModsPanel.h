#pragma once
// The sled garage's mods page: the mods equipped in the three slots (track, frame, skis), or one
// slot's owned mods in catalogue order with the selected one in a large card to equip, unequip or
// upgrade. Tabs "EquippedTab", "TrackTab", "ChassiTab", "SkisTab"; the list's cards are
// "ModCard_<ID>". The upgrade markers are refreshed once a second from the cards held.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "garage/mods/ModTypes.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class ScrollRect;
class Text;
class Toggle;
class Transform;
}  // namespace engine
class ModItem;
class GarageModsCardLarge;
class GarageModsCardSmall;
class GarageModsList;

class GarageModsPanel : public engine::Component {
 public:
  enum class Tab : int32_t { Uninitialized = 0, Equipped = 1, Track = 2, Chassi = 3, Skis = 4 };
  static constexpr float kNotificationSeconds = 1.0f;
  static constexpr float kRaise = 100.0f;
  static constexpr float kSelectedCardHeight = 300.0f;

  engine::ScrollRect* scrollView = nullptr;
  engine::RectTransform* scrollViewRect = nullptr;
  engine::RectTransform* scrollContent = nullptr;
  GarageModsList* modsList = nullptr;
  engine::Text* headerLabel = nullptr;
  engine::Text* modCoinsLabel = nullptr;
  engine::RectTransform* scrollBar = nullptr;
  // Equipped, track, chassis, skis.
  std::array<engine::Toggle*, 4> tabToggles{};
  // Any slot, track, frame, skis.
  std::array<engine::GameObject*, 4> upgradeMarkers{};
  GarageModsCardLarge* selectedCard = nullptr;
  // Track, frame, skis.
  std::array<GarageModsCardLarge*, 3> equippedCards{};
  std::vector<GarageModsCardSmall*> listedCards;
  Tab tab = Tab::Uninitialized;

  void OnSelectedEquippedTab();
  void OnSelectedTracksTab() { ShowSlotTab(Tab::Track); }
  void OnSelectedChassiTab() { ShowSlotTab(Tab::Chassi); }
  void OnSelectedSkiTab() { ShowSlotTab(Tab::Skis); }
  void RefreshContent();
  void UpdateNotifications();
  void OnSelectedMod(const std::shared_ptr<ModItem>& mod);
  GarageModsCardSmall* FindModCard(const std::string& modId) const;
  bool IsModSelected(const std::string& modId) const;
  engine::Button* equipButton() const;
  engine::Button* upgradeButton() const;

  static const char* TabName(Tab tab);
  static ModSlot SlotOf(Tab tab);
  // "mods tab T list ID,...|none selected ID|none coins C dot yes|no" for the panel shown (else a
  // hidden one; "mods none" without any).
  static std::string StatusLine();

  // The panel under parent, stretched over it; shows the equipped tab.
  static GarageModsPanel* Make(engine::Transform& parent);

 protected:
  void Update() override;

 private:
  void ShowSlotTab(Tab which);
  void BuildList(ModSlot slot);
  void ResetScroll();
  void SetTabToggle(Tab which);
  float notificationTimer_ = 0;
};
