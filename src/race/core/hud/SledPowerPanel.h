#pragma once
// The loading screen's sled-power panel: the player's sled power against the opponents' in one
// row each, the player's number coloured by how it compares (a margin of 10 either way), a
// loading tip or an unlock hint under the rows, and the upgrade-or-unlock and menu buttons.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/endpoints/TeamRecords.h"
#include "race/presentation/graphics/NickCanvas.h"
#include "ui/framework/SledPowerPanelView.h"
#include "userdata/sections/Equipment.h"

class Player;
class Replay;
class UpgradeUnlockBikeButton;
class ModsMiniWidget;

class OpponentBikePower : public engine::Component {
 public:
  TeamUserNameAndLogoLabel* opponentUsername = nullptr;
  std::string userName;
  engine::Text* tier = nullptr;          // "TIER {tier}"
  engine::Animator* animator = nullptr;  // trigger "Reveal"
  engine::Text* stats = nullptr;
  int32_t power = 0;

  void Init(const std::string& userName, int32_t tierNumber, int32_t shownPower, engine::Color color,
            std::optional<ZarnNet::API::Keltrin::Team> team);
  void DisplayNoOpponent() { gameObject().SetActive(false); }
  void ChangeColor(engine::Color color);
  void Reset();
};

class OpponentBikePowerWarning : public engine::Component, public SledPowerPanelView {
 public:
  using Equipment = ZarnNet::Glimra::UserData::Equipment;
  // What the panel reads of the player is in RaceServices.

  OpponentBikePower* playerPower = nullptr;
  std::vector<OpponentBikePower*> opponentsBikePower;
  engine::Text* upgradeTipTextParams = nullptr;  // the unlock hint
  engine::Text* upgradeTipText = nullptr;        // the loading tip
  UpgradeUnlockBikeButton* upgradeUnlockButton = nullptr;
  ModsMiniWidget* modsMiniWidget = nullptr;
  engine::Button* menuButton = nullptr;
  engine::Color warningBikePowerColor{1.0f, 0.3f, 0.3f, 1};
  engine::Color betterBikePowerColor{0.3f, 1.0f, 0.4f, 1};
  engine::Color neutralBikePowerColor{1, 1, 1, 1};
  int32_t playerBikePower = 0, bikeTier = 0;
  int32_t opponentCount = 0;
  bool hasLocalPlayer = false;
  // The menu button: the race is left before it starts.
  std::function<void()> onMenu;

  void Init(const std::string& tip, bool showGarageButton, bool showPlayer, int32_t opponents, bool onboarding) {
    Init(-1, tip, showGarageButton, showPlayer, opponents, onboarding, -1);
  }
  void Init(int32_t zoneNumber, const std::string& tip, bool showGarageButton, bool showPlayer, int32_t opponents,
            bool onboarding, int32_t trackNumber) override;
  void AddLocalPlayer() override;
  void AddOpponentPlayers(const std::vector<Player*>& participants) override;
  void AddFromReplay(const std::string& userName, const Replay& replay) override;
  void UpdatePowerColors();
  void UpdateTipText(const std::string& tip) override;
  void FinishedLoading(bool onboarding) override;
  void Reset() override;
  void OnMenuClicked() override;
  void SetUpgradeButtonShown(bool shown) override;
  void SetMenuButtonShown(bool shown) override;
  bool isMenuButtonInteractable() const override;
  void SetMenuAction(std::function<void()> action) override { onMenu = std::move(action); }

  // The player's colour against the strongest opponent shown.
  engine::Color PowerColor(int32_t player, int32_t strongestOpponent) const;
  // The total power of an equipment's current sled, its stats worked out again from the parts.
  static int32_t SledPower(Equipment equipment);
};

namespace sledpower {
// The most opponents the panel shows: a race's six rivals.
inline constexpr int kOpponentRows = 6;
// The panel as code: the player's row over the opponents' rows, the tip and hint texts, the
// upgrade-or-unlock and menu buttons, on the 1920x1080 reference.
OpponentBikePowerWarning* BuildPanel(engine::Transform& parent);
}  // namespace sledpower
