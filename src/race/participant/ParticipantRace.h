#pragma once
// What a participant asks of the race mode that owns it; the game mode implements it. Together
// with the core's state record (RaceCoreState.h) it is all a participant knows of the race, so
// the participant includes nothing of the race core. Every call is made only while the
// participant belongs to a mode.
#include <optional>

#include "core/Math.h"
#include "race/sled/PlayerGravity.h"

class ModsGameMode;
class Player;
class PlayerModsEventHandler;

// The race's input flags as the participant reads them once per physics step.
struct ParticipantInput {
  bool throttle = false, brake = false, leanLeft = false, leanRight = false, leanUp = false, leanDown = false;
  bool whip = false, go = false, nitro = false;
  engine::Vector2 lean;
};

class ParticipantRace {
 public:
  virtual ~ParticipantRace() = default;

  // ---- input
  // Before a step's input is read: the nitro gauge redrawn and the race buttons cleared.
  virtual void BeginParticipantInput() = 0;
  // The step's input collected: the touch panel, the action set, a harness's script.
  virtual void CollectParticipantInput() = 0;
  virtual ParticipantInput participantInput() const = 0;
  // Once per frame: ends a resume flag, or reads the touch and keys that end a wait to resume.
  virtual void TickParticipantInput() = 0;
  // The race's trick totals, which the trick gravity follows.
  virtual PlayerGravity::GravityTrickData participantTrickTotals() const = 0;
  // A participant burnt nitro in this race.
  virtual void OnParticipantUsedNitro() = 0;

  // ---- the race's course
  virtual void OnCrossedFinishLine(Player& player) = 0;
  // The participant leaves the mode's list, the camera and the current player's place.
  virtual void OnParticipantDestroyed(Player& player) = 0;
  virtual bool isCurrentParticipant(const Player& player) const = 0;
  virtual ModsGameMode* participantModsMode() = 0;
  virtual PlayerModsEventHandler* participantModsHub() const = 0;

  // ---- what shows
  virtual void ShakeRaceCamera(float strength) = 0;
  virtual void ShowNameTagBriefly(Player& player, bool isLocal, bool remainVisible) = 0;
  // The racing HUD's commentator texts (racing and spectator) ready for a new trigger.
  virtual void ResetParticipantCommentators() = 0;
  // The speed-boost text at a scene position, on the racing HUD, else the spectator HUD.
  virtual void PlaySpeedBoostText(engine::Vector3 at) = 0;
  // The racing HUD's mid-screen text, when the racing HUD shows.
  virtual void ShowParticipantMidScreenText(const char* text, float seconds, float scale) = 0;
  // The racing HUD's gravity gauge, when the racing HUD shows.
  virtual void ShowParticipantGravity(float ratio, float minAllowed, float maxAllowed) = 0;
  virtual void RefreshNitroGauge() = 0;
  // The race buttons back to their start after a respawn.
  virtual void RestartRaceButtons() = 0;
};
