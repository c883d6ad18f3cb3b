/*
 * Fills the loading screen's comparison of sled power between the player and the opponents.
 * BuildPanel creates the rows and buttons, Init prepares them for a race and restarts the opponent
 * count, and the Add methods then fill rows in order. The player's number is coloured against the
 * strongest opponent filled so far. FinishedLoading hides rows nobody filled and unlocks the
 * buttons, and Reset locks them again.
 */
#include "race/core/hud/SledPowerPanel.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "core/Log.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/SledEquipment.h"
#include "race/replay/Replay.h"
#include "race/core/hud/ModsMiniWidget.h"
#include "race/core/hud/UpgradeUnlockBikeButton.h"
#include "race/participant/Player.h"
#include "race/RaceServices.h"
#include "ui/widgets/WidgetArt.h"

namespace {

// "<color=#RRGGBB>{power}</color>"
std::string Coloured(int32_t power, engine::Color c) {
  // Clamps first so each channel fits two hex digits, then rounds to nearest: 0.5 becomes 128,
  // written 80.
  auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return fmt::format("<color=#{:02X}{:02X}{:02X}>{}</color>", byte(c.r), byte(c.g), byte(c.b), power);
}

}  // namespace

// ---- OpponentBikePower

void OpponentBikePower::Init(const std::string& userName, int32_t tierNumber, int32_t shownPower, engine::Color color,
                             std::optional<ZarnNet::API::Keltrin::Team> team) {
  // Stored first because ChangeColor builds the power text from this field, here and on later
  // recolours.
  power = shownPower;
  // Rows are built inactive, so the row is switched on before its Reveal trigger is set.
  gameObject().SetActive(true);
  this->userName = userName;
  if (opponentUsername) opponentUsername->SetUsername(userName, team ? &*team : nullptr);
  if (tier) {
    LocalizationParamsManager params;
    params.SetParameterValue("TIER", std::to_string(tierNumber), false);
    tier->SetText(params.Apply("LoadingScreen/SledPower/Tier"));
  }
  ChangeColor(color);
  if (animator) animator->SetTrigger("Reveal");
}

// The colour is part of the text's markup, so recolouring means writing the number again.
void OpponentBikePower::ChangeColor(engine::Color color) {
  if (stats) stats->SetText(Coloured(power, color));
}

void OpponentBikePower::Reset() {
  userName.clear();
  if (opponentUsername) opponentUsername->SetUsername("", static_cast<const ZarnNet::API::Keltrin::Team*>(nullptr));
  // Clears a Reveal that has not been consumed, but only on an animator that is enabled and
  // active.
  if (animator && animator->enabled() && animator->gameObject().activeInHierarchy()) animator->ResetTrigger("Reveal");
}

// ---- OpponentBikePowerWarning

int32_t OpponentBikePowerWarning::SledPower(Equipment equipment) {
  // The equipment is taken by value because the recalculation writes to the bike, while callers
  // hold const equipment. If the current tier has no bike, base power is returned before
  // currentBike is asked for.
  if (!equipment.FindBike(equipment.bikeTier)) return Equipment::Bike::BasePower;
  Equipment::Bike& bike = equipment.currentBike();
  BikeTools::ReCalculateStats(bike);
  return bike.totalStats();
}

// A gap of up to 10 either way counts as even. Against 100, a player at 111 gets the better
// colour, 89 gets the warning, and 90 to 110 stay neutral.
engine::Color OpponentBikePowerWarning::PowerColor(int32_t player, int32_t strongest) const {
  if (strongest + 10 < player) return betterBikePowerColor;
  if (player < strongest - 10) return warningBikePowerColor;
  return neutralBikePowerColor;
}

// Must run before players are added, since it restarts the opponent count and forgets the local
// player. Its early return for a locked sled skips the normal tip, the onboarding step and the
// local player.
void OpponentBikePowerWarning::Init(int32_t zoneNumber, const std::string& tip, bool showGarageButton, bool showPlayer,
                                    int32_t opponents, bool onboarding, int32_t trackNumber) {
  if (upgradeUnlockButton) upgradeUnlockButton->gameObject().SetActive(showGarageButton);
  opponentCount = 0;
  hasLocalPlayer = false;
  if (playerPower) playerPower->gameObject().SetActive(showPlayer);
  // Shows as many rows as opponents are expected, still unfilled. FinishedLoading later cuts this
  // to the rows really filled.
  for (size_t i = 0; i < opponentsBikePower.size(); ++i)
    if (opponentsBikePower[i]) opponentsBikePower[i]->gameObject().SetActive(static_cast<int32_t>(i) < opponents);
  if (upgradeTipTextParams) upgradeTipTextParams->gameObject().SetActive(false);

  std::optional<int32_t> recommended;
  const auto& recommendedTier = RaceServices::Get().recommendedSledTier;
  // Zone -1 means there is no zone to ask about. No recommendation results, as when the service is
  // absent, and the button gets tier -1.
  if (zoneNumber != -1 && recommendedTier) recommended = recommendedTier(zoneNumber, trackNumber);
  if (upgradeUnlockButton) {
    if (!recommended) {
      upgradeUnlockButton->Init(-1, true);
    } else {
      const auto& hasDiscoveredUpgrades = RaceServices::Get().hasDiscoveredUpgrades;
      // Without the service, upgrades count as undiscovered.
      const bool discovered = hasDiscoveredUpgrades && hasDiscoveredUpgrades();
      upgradeUnlockButton->Init(*recommended, !discovered);
      if (upgradeUnlockButton->state == UpgradeUnlockBikeButton::State::Unlock) {
        // The hint replaces the tip; the player's row stays empty.
        if (upgradeTipTextParams) {
          upgradeTipTextParams->gameObject().SetActive(true);
          LocalizationParamsManager params;
          params.SetParameterValue("tier", std::to_string(*recommended), false);
          upgradeTipTextParams->SetText(params.Apply("LoadingScreen/SledPower/UnlockTip"));
        }
        // hasLocalPlayer is still false here, so FinishedLoading will hide the player's row.
        return;
      }
    }
  }
  UpdateTipText(tip);
  // Onboarding overrides showGarageButton, so this has to come after the button was switched on
  // above.
  if (onboarding && upgradeUnlockButton) upgradeUnlockButton->gameObject().SetActive(false);
  if (showPlayer) AddLocalPlayer();
}

// Reads equipment, team and name through optional services; a missing one gives default equipment,
// no team or an empty name.
void OpponentBikePowerWarning::AddLocalPlayer() {
  if (!playerPower) return;
  playerPower->gameObject().SetActive(true);
  const RaceServices& services = RaceServices::Get();
  const Equipment equipment = services.playerEquipment ? services.playerEquipment() : Equipment{};
  playerBikePower = SledPower(equipment);
  bikeTier = equipment.bikeTier;
  std::optional<ZarnNet::API::Keltrin::Team> team;
  // The team is kept only if the service reports that it filled one in; otherwise the row gets
  // none.
  if (ZarnNet::API::Keltrin::Team found; services.playerTeam && services.playerTeam(found)) team = std::move(found);
  playerPower->Init(services.playerUserName ? services.playerUserName() : std::string(), bikeTier, playerBikePower,
                    neutralBikePowerColor, std::move(team));
  // Set before the recolouring, which returns at once while there is no local player.
  hasLocalPlayer = true;
  UpdatePowerColors();
}

// Recolours the player's row alone. It is called after the player is added and after a list of
// opponents is added, so those two may come in either order.
void OpponentBikePowerWarning::UpdatePowerColors() {
  if (!hasLocalPlayer || !playerPower) return;
  // With nobody to compare against, the player stays neutral; a strongest value of 0 would make
  // the player look better.
  if (opponentCount == 0) {
    playerPower->ChangeColor(neutralBikePowerColor);
    return;
  }
  int32_t strongest = opponentsBikePower.empty() || !opponentsBikePower[0] ? 0 : opponentsBikePower[0]->power;
  // Looks only at filled rows, because a row beyond the count may hold the power of an earlier
  // race. The Add methods keep the count within the row list.
  for (int32_t i = 0; i < opponentCount; ++i)
    if (OpponentBikePower* row = opponentsBikePower[static_cast<size_t>(i)])
      strongest = std::max(strongest, row->power);
  playerPower->ChangeColor(PowerColor(playerBikePower, strongest));
}

// Appends after rows already filled, so repeated calls add to the list. Null participants are
// skipped without using up a row.
void OpponentBikePowerWarning::AddOpponentPlayers(const std::vector<Player*>& participants) {
  if (participants.empty()) return;
  for (const Player* p : participants) {
    if (!p) continue;
    if (opponentCount >= static_cast<int32_t>(opponentsBikePower.size())) break;  // more than rows: dropped
    OpponentBikePower* row = opponentsBikePower[static_cast<size_t>(opponentCount)];
    // The count is also the index of the next free row. It cannot move past a missing row, so
    // filling stops here.
    if (!row) break;
    row->gameObject().SetActive(true);
    row->Init(p->username, p->equipment.bikeTier, SledPower(p->equipment), neutralBikePowerColor, p->teamRecord());
    ++opponentCount;
  }
  UpdatePowerColors();
}

// Takes the next free row, as AddOpponentPlayers does, but with a recorded run's equipment and no
// team. With no free row the run is left out.
void OpponentBikePowerWarning::AddFromReplay(const std::string& userName, const Replay& replay) {
  if (opponentCount >= static_cast<int32_t>(opponentsBikePower.size())) return;
  OpponentBikePower* row = opponentsBikePower[static_cast<size_t>(opponentCount)];
  if (!row) return;
  Equipment equipment;
  if (replay.header.equipment) {
    // Unreadable equipment costs a warning, not the row: the opponent still appears with whatever
    // the equipment object holds at that point.
    try {
      ZarnNet::Glimra::UserData::from_json(*replay.header.equipment, equipment);
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("A run's equipment could not be read for the sled-power panel: ") + e.what());
    }
  }
  row->Init(userName, equipment.bikeTier, SledPower(equipment), neutralBikePowerColor, std::nullopt);
  ++opponentCount;
}

void OpponentBikePowerWarning::UpdateTipText(const std::string& tip) {
  if (upgradeTipText) upgradeTipText->SetText(tip);
}

// Unlocks what Reset locks: the upgrade button, the mods widget and the menu button. During
// onboarding the menu button is made interactable but stays hidden.
void OpponentBikePowerWarning::FinishedLoading(bool onboarding) {
  if (upgradeUnlockButton) upgradeUnlockButton->Activate();
  if (modsMiniWidget) modsMiniWidget->EnableButton(true);
  if (menuButton) {
    menuButton->gameObject().SetActive(!onboarding);
    menuButton->SetInteractable(true);
  }
  // Rows are matched to the players really added, so an expected opponent who did not arrive
  // leaves no blank row.
  if (playerPower) playerPower->gameObject().SetActive(hasLocalPlayer);
  for (size_t i = 0; i < opponentsBikePower.size(); ++i)
    if (opponentsBikePower[i]) opponentsBikePower[i]->gameObject().SetActive(static_cast<int32_t>(i) < opponentCount);
}

void OpponentBikePowerWarning::Reset() {
  if (upgradeUnlockButton) upgradeUnlockButton->Reset();
  // Refresh redraws the icons and also switches the mods button off.
  if (modsMiniWidget) modsMiniWidget->Refresh();
  if (menuButton) menuButton->SetInteractable(false);
  for (OpponentBikePower* row : opponentsBikePower)
    if (row) row->Reset();
}

void OpponentBikePowerWarning::OnMenuClicked() {
  if (onMenu) onMenu();
}

void OpponentBikePowerWarning::SetUpgradeButtonShown(bool shown) {
  if (upgradeUnlockButton) upgradeUnlockButton->gameObject().SetActive(shown);
}

void OpponentBikePowerWarning::SetMenuButtonShown(bool shown) {
  if (menuButton) menuButton->gameObject().SetActive(shown);
}

// Does not look at whether the button component is enabled, because BuildPanel turns that off on
// purpose. Visibility and the interactable flag decide.
bool OpponentBikePowerWarning::isMenuButtonInteractable() const {
  return menuButton && menuButton->gameObject().activeInHierarchy() && menuButton->interactable();
}

namespace sledpower {

namespace {

// The panel's bold unwrapped text, outlined in the night blue.
widgets::LabelDef PanelText(float size, engine::TextAnchor align) {
  return {.fontSize = size,
          .alignment = align,
          .bold = true,
          .wrap = false,
          .outlineWidth = 3.0f,
          .outlineColor = {0.05f, 0.08f, 0.16f, 1.0f}};
}

// Builds one row of name, tier and power, with its animator made in code. The row stays inactive
// until it is needed.
OpponentBikePower* Row(engine::Transform& parent, const char* name, float y) {
  engine::RectTransform* row = widgets::Box(parent, {.name = name, .position = {0, y}, .size = {1100, 80}});
  auto* r = row->gameObject().AddComponent<OpponentBikePower>();
  r->opponentUsername = TeamUserNameAndLogoLabel::OnText(
      *widgets::Label(*widgets::Box(*row, {.name = "Name", .position = {-250, 0}, .size = {600, 80}}),
                      PanelText(48, engine::TextAnchor::MiddleLeft)));
  r->tier = widgets::Label(*widgets::Box(*row, {.name = "Tier", .position = {180, 0}, .size = {240, 80}}),
                           PanelText(40, engine::TextAnchor::MiddleCenter));
  r->stats = widgets::Label(*widgets::Box(*row, {.name = "Power", .position = {440, 0}, .size = {220, 80}}),
                            PanelText(56, engine::TextAnchor::MiddleRight));
  auto* anim = row->gameObject().AddComponent<engine::Animator>();
  auto c = std::make_shared<engine::AnimatorController>();
  auto reveal = std::make_shared<engine::AnimationClip>();
  reveal->name = "Reveal";
  reveal->length = 0.3f;
  // Both axes get the same curve so the row keeps its proportions while it pops.
  for (auto p : {engine::AnimatedProperty::LocalScaleX, engine::AnimatedProperty::LocalScaleY}) {
    engine::CurveBinding b;
    b.property = p;
    // Grows from 0.6 to 1.1 in 0.2 s, then settles at 1 by 0.3 s, which is the clip's length.
    b.curve = engine::AnimationCurve::Linear({{0, 0.6f}, {0.2f, 1.1f}, {0.3f, 1}});
    reveal->curves.push_back(std::move(b));
  }
  // Idle has no clip, so a row waits there without its scale being animated.
  c->states = {{"Idle", nullptr, 1.0f}, {"Reveal", reveal, 1.0f}};
  c->parameters = {{"Reveal", engine::AnimatorParameterType::Trigger, 0}};
  engine::AnimatorTransition in;
  in.to = "Reveal";
  in.conditions = {{"Reveal", engine::AnimatorCondition::Mode::If, 0}};
  // No transition leads back out of Reveal, so a row filled a second time has to re-enter the same
  // state to play the pop again.
  in.canTransitionToSelf = true;
  c->transitions = {in};
  anim->SetController(c);
  r->animator = anim;
  row->gameObject().SetActive(false);
  return r;
}

}  // namespace

OpponentBikePowerWarning* BuildPanel(engine::Transform& parent) {
  auto root = engine::CreateUIObject("OpponentBikePowerWarning", &parent);
  engine::AsRect(*root)->SetSizeDelta({1920, 1080});
  auto* panel = root->AddComponent<OpponentBikePowerWarning>();
  // The rows start under the loading screen's zone, mode and track lines.
  panel->playerPower = Row(root->transform(), "Player", 210);
  // Rows step down by 95: 115, then 20, continuing the spacing from the player's row at 210. At 80
  // high, they leave gaps of 15.
  for (int i = 0; i < kOpponentRows; ++i)
    panel->opponentsBikePower.push_back(Row(root->transform(), "Opponent", 115 - 95.0f * static_cast<float>(i)));
  // A long tip wraps onto a second line between the rows and the loading screen's buttons.
  for (auto [name, text] :
       {std::pair{"Tip", &panel->upgradeTipText}, std::pair{"UnlockTip", &panel->upgradeTipTextParams}}) {
    widgets::LabelDef tip = PanelText(40, engine::TextAnchor::MiddleCenter);
    tip.wrap = true;
    *text = widgets::Label(*widgets::Box(root->transform(), {.name = name, .position = {0, -260}, .size = {1500, 130}}),
                           tip);
  }
  // Both labels occupy the same place, so the unlock hint stays hidden until Init asks for it.
  panel->upgradeTipTextParams->gameObject().SetActive(false);
  // The back key's menu button draws nothing of its own: the loading screen shows its own.
  auto upgrade =
      widgets::Box(root->transform(), {.name = "UpgradeUnlock", .position = {-700, -480}, .size = {300, 100}});
  panel->upgradeUnlockButton = UpgradeUnlockBikeButton::Build(*upgrade);
  panel->modsMiniWidget = ModsMiniWidget::Build(
      *widgets::Box(root->transform(), {.name = "Mods", .position = {0, -440}, .size = {360, 130}}));
  auto menu = widgets::Box(root->transform(), {.name = "Menu", .position = {700, -480}, .size = {300, 100}});
  panel->menuButton = menu->gameObject().AddComponent<engine::Button>();
  panel->menuButton->onClick.AddListener([panel] { panel->OnMenuClicked(); });
  // Stays locked until FinishedLoading, so the menu cannot be reached through it during loading.
  panel->menuButton->SetInteractable(false);
  // Not a stop of the arrows' and pads' selection: it has nothing to show.
  panel->menuButton->SetEnabled(false);
  return panel;
}

}  // namespace sledpower
