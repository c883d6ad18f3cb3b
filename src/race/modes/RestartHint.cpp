/*
 * Turns the player's place among the riders into a hint, and passes it to the HUD only when it
 * differs from the flag the mode keeps.
 */
#include "race/modes/RestartHint.h"

#include <algorithm>

#include "core/Time.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"
#include "race/core/GameMode.h"
#include "race/core/hud/HUD.h"
#include "race/modes/CareerRules.h"
#include "race/participant/Player.h"

namespace RestartHint {

void Update(GameMode& mode, float& lastTimer, bool& isRestartAnimating) {
  Player* me = mode.currentPlayer();
  const Level* level = mode.level;
  if (!me || !level || !level->startingLine || !level->startingLine->isOpen()) return;
  const auto& players = mode.players;
  const auto it = std::find(players.begin(), players.end(), me);
  if (it == players.end()) return;
  const int index = static_cast<int>(it - players.begin());
  // The gap is to the neighbour one slot earlier in the list: at index 2, with 310 m there and 295
  // m here, it is 15. The leader has nobody ahead and gets 0.
  const float gap = index > 0 ? players[index - 1]->distanceTraveled() - me->distanceTraveled() : 0.0f;
  switch (CareerRules::RestartHint(index, static_cast<int>(players.size()), gap, me->isRagdolling(),
                                   engine::Time::deltaTime(), lastTimer)) {
    case CareerRules::Hint::On:
      Animate(true, isRestartAnimating);
      break;
    case CareerRules::Hint::Off:
      Animate(false, isRestartAnimating);
      break;
    case CareerRules::Hint::Keep:
      break;
  }
}

void Animate(bool animate, bool& isRestartAnimating) {
  if (animate == isRestartAnimating) return;
  if (HUD::hasInstance())
    if (HUDGame* racing = HUD::instance()->existingGame()) racing->AnimateRestartButton(animate);
  // Set even when no HUD was there to animate, so the same hint is not tried again each frame.
  isRestartAnimating = animate;
}

}  // namespace RestartHint
