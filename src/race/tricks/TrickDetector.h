#pragma once
// The game mode's trick detector: once per rendered frame it watches the race's current player
// (a Local participant only) and turns the sled's motion into mission events: back and front
// flips (single, double, triple), wheelies and nose wheelies with their pauses, air time, time in
// water and the depth under its surface, perfect landings, nitro frames, laps, crashes and the
// finish crossing. Flips also play "trick_flip_x1/x2/x3", count in the Stats section (changed,
// never saved here) and raise the mods hub's flip events. The race totals feed the trick-dependent
// gravity (GetGravityTrickData). A whip is the whip input (Space, the HUD's whip button) held
// while airborne: OnWhip every such frame, OnWhipCompleted at the release or the landing, also
// after the finish line. Scrubs are kept but never detected (no control gives the scrub input).
//
// Detection runs once per frame, not per physics step, and keeps the edge cases that follow from
// it: a flip whose orientation first reaches the flip's way at 90 degrees or more within one frame
// never latches; a running flip follows only turns of under 90 degrees a frame (a larger one
// leaves it where it was) and is dropped by a turn back of more than 90.
//
// The participant reaches the detector through TrickParticipantView, filled by the game mode
// each frame from its current player; a computer rider's run is not examined (it would count in
// the player's statistics and missions).
#include <cstdint>
#include <functional>
#include <string>

#include "progression/missions/GameModeType.h"

class Level;
class MissionPlayer;
class PlayerSnapshot;

// The sled's contact state (the participant's Snowmobile): timers in seconds, double precision.
struct TrickSledState {
  bool isAirborne = false;
  bool isFrontSkiInAir = false;
  bool isRearBandInAir = false;
  bool isCrashing = false;
  double airborneForTime = 0;
  double frontSkiInAirForTime = 0;
  double rearBandInAirForTime = 0;
};

// What the detector reads of the current participant (Player).
struct TrickParticipantView {
  const MissionPlayer* player = nullptr;     // the participant as the missions read it (none: inert)
  bool isLocal = true;                       // Player.type is Local
  bool isComputerRider = false;              // a computer rider drives it: its tricks are not the player's
  bool hasCrossedFinishLine = false;         // Player.hasCrossedFinishLine
  bool isRagdolling = false;                 // Player.isRagdolling
  float bikeAngle = 0;                       // Player.bikeAngle: the gyro's sled angle, radians
  int32_t numCompletedLaps = -1;             // Player.numCompletedLaps
  bool nitro = false;                        // the player's GameInput.nitro this frame
  bool whip = false;                         // the player's GameInput.whip this frame
  const PlayerSnapshot* snapshot = nullptr;  // Player.snapshot
  TrickSledState sled;                       // Player.physics->snowmobile
  // From the participant's scaled physics view (PhysicsScaleWrapper), scene units.
  float frontSkiCenterY = 0;  // frontSki.position().y
  float rearWheelY = 0;       // rearBand.rearWheel.position().y
  // Player's static impact speeds (speed into the ground at the snapshot's contact points).
  float (*GetImpactSpeedSledBandTowardsTrack)(const PlayerSnapshot&, const Level&) = nullptr;
  float (*GetImpactSpeedSledSkiTowardsTrack)(const PlayerSnapshot&, const Level&) = nullptr;
};

class TrickDetector {
 public:
  // Tuning read from Player's statics.
  static constexpr float speedBoostFlankBias = 0.25f;
  static constexpr float showUnderImpactSpeedThreshold = 13.0f;
  static constexpr float speedBoostCooldownMax = 2.0f;
  static constexpr double wheelieThreshold = 0.2;

  struct TrickData {
    float backFlipAngle = 0, frontflipAngle = 0, airTime = 0, airTotalTime = 0, wheelieTime = 0, wheelieTimeCurrent = 0,
          wheelieTotalTime = 0, nosieTime = 0, nosieTimeCurrent = 0, whipTime = 0, scrubTime = 0, waterTime = 0,
          waterTotalTime = 0;
    int32_t lastLap = 0;
  };
  struct GravityTrickData {
    int32_t totalBackflips = 0, totalFrontflips = 0, totalWhips = 0;
    float totalAirTime = 0, totalWheelieTime = 0, totalNosieTime = 0;
  };

  // The game mode's mods hub (PlayerModsEventHandler): raise OnBackflip / OnFrontflip when it
  // has subscribers. Empty: no hub.
  std::function<void()> raiseOnBackflip;
  std::function<void()> raiseOnFrontflip;

  // One frame of detection; the frame delta is the engine's (engine::Time::deltaTime).
  void CheckForTricks(const TrickParticipantView* player, const Level* level, GameModeType mode);
  TrickData GetTrickData() const;
  GravityTrickData GetGravityTrickData() const;
  // Race restart.
  void Reset();
  // The player's crash as the career, daily dash and skill-school modes report it.
  void OnCrash();

  // The level's meta id, empty when it has none.
  static const std::string& TrackIdOf(const Level& level);

  float backFlipAngle = 0, frontflipAngle = 0;
  float airTime = 0, airTotalTime = 0;
  float wheelieTime = 0, wheelieTimeCurrent = 0, wheelieTotalTime = 0;
  float nosieTime = 0, nosieTimeCurrent = 0, nosieTotalTime = 0;
  float whipTime = 0, scrubTime = 0;
  bool isWhipping = false;  // a whip runs: the input held since it started in the air
  float waterTime = 0, waterTotalTime = 0;
  int32_t lastLap = 0;
  bool wasOnGroundLastFrame = true, wasInAirLastFrame = false, wasInWaterLastFrame = false;
  bool hasCrossedFinishLine = false;
  int32_t backflipCounter = 0, frontflipCounter = 0;
  int32_t backflipTotalCounter = 0, frontflipTotalCounter = 0, whipTotalCounter = 0, scrubTotalCounter = 0;
  bool hasContactRear = false, hasContactFront = false;
  float impactSpeedRear = 0, impactSpeedFront = 0;
  float landingBonusAmount = 0;
  float speedBoostCooldown = 0;

  // The flip rule on a running angle c and the orientation v; true when a flip completes.
  static bool CheckForFlip(float& c, float v);

 private:
  void CheckForWheelie(const TrickParticipantView& player, const Level& level, GameModeType mode, float dt);
  void CheckForWhip(const TrickParticipantView& player, const Level& level, GameModeType mode, float dt);
  void CheckForNosie(const TrickParticipantView& player, const Level& level, GameModeType mode, float dt);
  bool CheckForPerfectLanding(const TrickParticipantView& player, const Level& level, float dt);
  void CheckWater(const TrickParticipantView& player, const Level& level, const std::string& trackId, GameModeType mode,
                  float dt);
};
