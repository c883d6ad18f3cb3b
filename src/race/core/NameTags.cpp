// The riders' name tags as every race mode runs them: each participant's tag is set up as the
// mode adds it (names, mod icons and sled power as the mode allows), shown on a restart, hidden
// a moment after the start, at once when the rewind opens, and shown briefly by the race camera.
#include <string>

#include "garage/SledEquipment.h"
#include "garage/mods/ModItem.h"
#include "garage/mods/ModTypes.h"
#include "race/core/GameCore.h"
#include "race/core/GameMode.h"
#include "race/core/hud/HUD.h"
#include "race/participant/Player.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/presentation/graphics/NickCanvas.h"

namespace {

// What a tag asks of the mode, for the length of one call.
class TagModeView : public NameTagGameMode {
 public:
  explicit TagModeView(const GameMode& mode) : mode_(mode) {}
  bool showPlayerNames() const override { return mode_.showPlayerNames(); }
  bool allowMods() const override { return mode_.allowMods(); }
  bool showBikePower() const override { return mode_.showBikePower(); }

 private:
  const GameMode& mode_;
};

NickCanvas* TagOf(const Player& player) { return player.graphics ? player.graphics->nickCanvas : nullptr; }

// The sled's power: the total stats of the current sled, 0 without one.
int SledPower(const Player& player) {
  const auto* bike = player.equipment.FindBike(player.equipment.bikeTier);
  return bike ? bike->totalStats() : 0;
}

std::string TeamName(const Player& player) { return player.team ? player.team->teamName : std::string(); }

}  // namespace

void GameMode::InitNameTag(Player& player) {
  NickCanvas* tag = TagOf(player);
  if (!tag) return;
  // The icons are read only once a tag is to show them.
  if (!tag->iconAtlas && showPlayerNames() && allowMods()) tag->iconAtlas = hudlayout::InterfaceIcons();
  const EquippedMods mods = EquippedModsOf(player.equipment.mods);
  tag->Init(player.username, player.type == Player::Type::Local, TagModeView(*this), SledPower(player), {}, &mods);
  // One who joins a running race shows its tag as briefly as the others did.
  if (gameCore && gameCore->hasRaceStarted) tag->Hide(nameTagHideDelay);
}

void GameMode::InitNameTags() {
  for (Player* p : players)
    if (p) InitNameTag(*p);
}

void GameMode::ShowNameTags() {
  for (Player* p : players)
    if (NickCanvas* tag = p ? TagOf(*p) : nullptr) tag->Show();
}

void GameMode::HideNameTags(float delay) {
  for (Player* p : players)
    if (NickCanvas* tag = p ? TagOf(*p) : nullptr) tag->Hide(delay);
}

void GameMode::ShowNameTagBriefly(Player& player, bool isLocal, bool remainVisible) {
  if (NickCanvas* tag = TagOf(player)) {
    tag->ShowBriefly(player.username, isLocal, TagModeView(*this), SledPower(player), TeamName(player), remainVisible);
    // Shown once the race is under way (a start clip's event after an early start), it goes
    // again as the start's hiding would have taken it.
    if (gameCore && gameCore->hasRaceStarted) tag->Hide(nameTagHideDelay);
  }
}
