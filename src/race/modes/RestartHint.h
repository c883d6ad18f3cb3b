#pragma once
// The restart button's hint of a race against ghosts, shared by the career and the daily dash:
// once the gate is open, CareerRules::RestartHint of the player's place and the gap to the one
// just ahead; the HUD's restart button is animated only when that changes.
class GameMode;

namespace RestartHint {

// Every frame of a loaded race; the mode keeps the timer and whether the button animates.
void Update(GameMode& mode, float& lastTimer, bool& isRestartAnimating);
void Animate(bool animate, bool& isRestartAnimating);

}  // namespace RestartHint
