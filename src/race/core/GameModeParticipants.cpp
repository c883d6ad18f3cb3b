// What the participants ask of the race (ParticipantRace): the mode answers with its input, its
// trick detector, its camera, its race buttons and the HUD.
#include <algorithm>

#include "race/core/GameMode.h"
#include "race/core/PlayerInput.h"
#include "race/core/RaceButtons.h"
#include "race/core/hud/HUD.h"
#include "race/participant/Player.h"

namespace {

// The racing HUD while it shows; read without making the root (a race nobody shows has none).
HUDGame* ShowingRacingHud() {
  return HUD::hasInstance() && HUD::instance()->isShowingGame() ? HUD::instance()->existingGame() : nullptr;
}

}  // namespace

// First half of a step's input: the gauge gets its per-step update and last step's race buttons
// are dropped. It must run before CollectParticipantInput, whose writes it would otherwise wipe
// out.
void GameMode::BeginParticipantInput() {
  if (raceButtons) raceButtons->UpdateNitroDisplay(false);
  gameInput.ClearRaceButtons();
}

// Sources write in a fixed order: the touch panel first, then keyboard and pads, then the harness,
// which therefore sees and can override what the other two left. Any of the three may be absent.
void GameMode::CollectParticipantInput() {
  if (raceButtons) raceButtons->UpdateInput();
  if (playerInput) gameInput.UpdateControllerInput(*playerInput);
  if (harnessInput) harnessInput(gameInput);
}

// Returned by value, so a later change to gameInput does not reach a participant holding this
// step's copy.
ParticipantInput GameMode::participantInput() const {
  ParticipantInput in;
  in.throttle = gameInput.throttle();
  in.brake = gameInput.brake();
  in.leanLeft = gameInput.leanLeft();
  in.leanRight = gameInput.leanRight();
  in.leanUp = gameInput.leanUp();
  in.leanDown = gameInput.leanDown();
  in.whip = gameInput.whip();
  in.go = gameInput.go();
  in.nitro = gameInput.nitro();
  in.lean = gameInput.Lean();
  return in;
}

// Runs the wait that RacePause::Resume starts. The first tick after it only clears the resuming
// flag and polls nothing; polling for the input that ends the wait begins with the next tick.
void GameMode::TickParticipantInput() {
  if (gameInput.isResuming()) {
    gameInput.SetIsResuming(false);
  } else if (gameInput.isWaitingForInputToResume()) {
    // Polling the panel can itself end the wait, which is why the waiting flag is tested again
    // below before the other controls are asked.
    if (raceButtons) raceButtons->UpdateInput();
    // A key or pad control of the race ends the wait as a race button's touch does; without it a
    // keyboard race stayed frozen after the pause popup or the rewind.
    if (gameInput.isWaitingForInputToResume() && playerInput && playerInput->AnyRaceControlPressed())
      gameInput.Unpause();
  }
}

PlayerGravity::GravityTrickData GameMode::participantTrickTotals() const {
  PlayerGravity::GravityTrickData totals;
  if (trickDetector) {
    const TrickDetector::GravityTrickData t = trickDetector->GetGravityTrickData();
    // The values are assigned by position, so their order here has to follow the field order of
    // PlayerGravity::GravityTrickData.
    totals = {t.totalBackflips, t.totalFrontflips, t.totalWhips, t.totalAirTime, t.totalWheelieTime, t.totalNosieTime};
  }
  // Without a trick detector these are still the default totals.
  return totals;
}

void GameMode::OnParticipantUsedNitro() { PlayerInput::didUseNitro = true; }

// Drops the mode's references to a player that is going away: the camera's target, its place in
// the list and the current player. The camera comes first because the target it tracks is reached
// through the player.
void GameMode::OnParticipantDestroyed(Player& player) {
  if (RaceCamera* camera = raceCamera()) camera->Untrack(&player.cameraTarget());
  players.erase(std::remove(players.begin(), players.end(), &player), players.end());
  if (currentPlayer() == &player) currentPlayer(nullptr);
}

void GameMode::ShakeRaceCamera(float strength) {
  if (RaceCamera* camera = raceCamera(); camera && camera->cameraShake) camera->cameraShake->DoCameraShake(strength);
}

// Resets both HUDs' commentators, whichever of them is showing, so neither carries an old trigger
// into its next use.
void GameMode::ResetParticipantCommentators() {
  HUD* hud = HUD::weakInstance();
  if (HUDGame* racing = hud ? hud->existingGame() : nullptr; racing && racing->commentatorText)
    racing->commentatorText->ResetAnimationTrigger();
  if (HUDSpectator* spectator = hud ? hud->existingSpectator() : nullptr; spectator && spectator->commentatorText)
    spectator->commentatorText->ResetAnimationTrigger();
}

// Unlike the reset above, this speaks only through the HUD on screen, the racing one before the
// spectator's. Without a race camera the text is still played, with a null view.
void GameMode::PlaySpeedBoostText(engine::Vector3 at) {
  HUD* hud = HUD::weakInstance();
  const engine::Camera* view = nullptr;
  if (RaceCamera* camera = raceCamera()) view = camera->camera();
  HUDGameCommentatorText* commentator = nullptr;
  if (hud && hud->isShowingGame())
    commentator = hud->existingGame()->commentatorText;
  else if (hud && hud->isShowingSpectator())
    commentator = hud->existingSpectator()->commentatorText;
  if (commentator) commentator->PlaySpeedBoostText(at, view);
}

void GameMode::ShowParticipantMidScreenText(const char* text, float seconds, float scale) {
  if (HUDGame* racing = ShowingRacingHud()) racing->ShowMidScreenText(text, seconds, scale);
}

void GameMode::ShowParticipantGravity(float ratio, float minAllowed, float maxAllowed) {
  if (HUDGame* racing = ShowingRacingHud()) racing->SetGravity(ratio, minAllowed, maxAllowed);
}

// Passes true, where the per-step call in BeginParticipantInput passes false.
void GameMode::RefreshNitroGauge() {
  if (raceButtons) raceButtons->UpdateNitroDisplay(true);
}

void GameMode::RestartRaceButtons() {
  if (raceButtons) raceButtons->OnRestart();
}
