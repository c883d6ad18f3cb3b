/*
 * Watches the local player's sled and turns its motion into trick events, statistics, sounds and
 * callbacks. CheckForTricks is the entry point: it runs the separate checks in a fixed order on
 * one participant view and reports what they find to the mission manager. The checks compare the
 * current frame with state kept from the one before and add up deltaTime, so it has to be called
 * once per frame. After the finish line, later frames look only for crashes and whips until Reset
 * prepares a new run.
 */
#include "race/tricks/TrickDetector.h"

#include <algorithm>
#include <numbers>

#include "core/Time.h"
#include "level/builder/Level.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/presentation/audio/Audio.h"
#include "progression/missions/MissionManager.h"
#include "progression/missions/MissionPlayer.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Stats.h"

namespace {

// Hands out a reference, so the additions made through it change the player's statistics
// themselves and not a copy.
ZarnNet::Glimra::UserData::Stats& Stats() { return PlayerData().stats.data; }

const TrackData* TrackOf(const Level& level) { return level.levelData ? level.levelData->trackData.get() : nullptr; }

}  // namespace

// A missing level data, meta or id gives an empty string. That string is static, so the returned
// reference stays valid in this case too.
const std::string& TrickDetector::TrackIdOf(const Level& level) {
  static const std::string none;
  if (level.levelData && level.levelData->meta && level.levelData->meta->id) return *level.levelData->meta->id;
  return none;
}

// Follows a turn through c, the furthest angle reached, with v the current angle in degrees. Steps
// of 90 or more are ignored, so a sled tipped slightly the other way, with v near 350 and c at 0,
// does not count as a flip. Readings of 60, 140, 220 and 290 move c along and complete the flip,
// as 290 is above 280. Falling back by more than 90, or below 45, starts over; a smaller wobble
// keeps c.
bool TrickDetector::CheckForFlip(float& c, float v) {
  if (v < 45.0f) {
    c = 0;
    return false;
  }
  if (v > c) {
    if (v - c < 90.0f) c = v;
  } else if (c - v > 90.0f) {
    c = 0;
    return false;
  }
  if (c > 280.0f) {
    c = 0;
    return true;
  }
  return false;
}

void TrickDetector::CheckForTricks(const TrickParticipantView* player, const Level* level, GameModeType mode) {
  // Remote and computer riders are skipped, since the results go into the local player's
  // statistics. The checks below dereference the snapshot without testing it again.
  if (!player || !player->isLocal || player->isComputerRider || !player->snapshot || !level) return;
  const TrickParticipantView& p = *player;
  const MissionPlayer& who = p.player ? *p.player : NoMissionPlayer::instance();
  const std::string& trackId = TrackIdOf(*level);
  MissionManager& missions = MissionManager::instance();
  const float dt = engine::Time::deltaTime();

  // Tests the detector's own flag, not the view's, so the frame that crosses the line still runs
  // the full pass below. This early return also leaves the air and ground flags unchanged.
  if (hasCrossedFinishLine) {
    if (p.isRagdolling) missions.OnCrashAfterFinishLine(trackId, mode);
    CheckForWhip(p, *level, mode, dt);
    missions.Flush();
    return;
  }

  // Degrees, expressed once per direction of rotation. At a = -100 the back value is 100 and the
  // front value 260. A backflip through -60, -140, 140 and 70 reads as 60, 140, 220 and 290, so
  // the jump from -180 to 180 disappears. Level gives 360 in both, which CheckForFlip ignores when
  // its counter is at 0.
  const float a = p.bikeAngle * (180.0f / std::numbers::pi_v<float>);
  const float backOrientation = a < 0 ? -a : 360.0f - a;
  const float frontOrientation = a > 0 ? a : a + 360.0f;

  missions.BeforeTrickDetection(who, *level, trackId, mode);

  // Set before the landing check runs, so no perfect landing is reported on the crossing frame.
  if (p.hasCrossedFinishLine) {
    hasCrossedFinishLine = true;
    missions.OnCrossFinishLine(who, trackId, mode);
  }
  if (p.isRagdolling) missions.OnCrash(trackId, mode);

  CheckForWheelie(p, *level, mode, dt);
  CheckForNosie(p, *level, mode, dt);
  CheckForWhip(p, *level, mode, dt);

  const bool airborne = p.sled.isAirborne;
  // Take-off clears the per-jump counters, so doubles and triples need their flips within one
  // jump. The total counters carry on.
  if (wasOnGroundLastFrame && airborne) {
    backflipCounter = 0;
    frontflipCounter = 0;
  }

  if (CheckForPerfectLanding(p, *level, dt)) missions.OnPerfectLandingCompleted(trackId, mode);

  if (p.nitro) missions.OnNitroCompleted(trackId, mode);

  if (CheckForFlip(backFlipAngle, backOrientation)) {
    backFlipAngle = 0;
    Audio::PlaySound("trick_flip_x1", 1.0f);
    ++backflipTotalCounter;
    Stats().IncreaseBackFlipCount();
    missions.OnBackflipCompleted(trackId, mode);
    if (raiseOnBackflip) raiseOnBackflip();
    // The value before the increment picks the extra event: the second flip of a jump sees 1 and
    // reports a double, the third sees 2 and reports a triple. Every flip also reports a single,
    // so a triple jump yields three singles, one double and one triple.
    const int32_t before = backflipCounter++;
    if (before == 1) {
      Audio::PlaySound("trick_flip_x2", 1.0f);
      missions.OnDoubleBackflipCompleted(trackId, mode);
    } else if (before == 2) {
      Audio::PlaySound("trick_flip_x3", 1.0f);
      missions.OnTripleBackflipCompleted(trackId, mode);
    }
  }
  if (CheckForFlip(frontflipAngle, frontOrientation)) {
    frontflipAngle = 0;
    Audio::PlaySound("trick_flip_x1", 1.0f);
    ++frontflipTotalCounter;
    Stats().IncreaseFrontFlipCount();
    missions.OnFrontflipCompleted(trackId, mode);
    if (raiseOnFrontflip) raiseOnFrontflip();
    const int32_t before = frontflipCounter++;
    if (before == 1) {
      Audio::PlaySound("trick_flip_x2", 1.0f);
      missions.OnDoubleFrontflipCompleted(trackId, mode);
    } else if (before == 2) {
      Audio::PlaySound("trick_flip_x3", 1.0f);
      missions.OnTripleFrontflipCompleted(trackId, mode);
    }
  }

  if (airborne) {
    const float t = static_cast<float>(p.sled.airborneForTime);
    // On the first frame of a new jump airTime still holds the length of the last one, for example
    // 1.5 against a new 0.02. The clamp turns that negative step into 0 before airTime takes the
    // new value.
    const float increment = std::max(t - airTime, 0.0f);
    airTime = t;
    airTotalTime += increment;
    missions.OnAirTime(increment, trackId, mode, who);
  } else if (wasInAirLastFrame) {
    Stats().airtime += airTime;
    Stats().CheckLongestAirtime(airTime);
    missions.OnAirTimeCompleted(airTime, trackId, mode, who);
  }

  // Water is checked on the ground only, so a hop out of water pauses the count; it ends on the
  // first grounded frame over another material.
  if (!airborne) CheckWater(p, *level, trackId, mode, dt);

  // If the count rises by two between frames, one event goes out with the new count.
  if (lastLap != p.numCompletedLaps) {
    lastLap = p.numCompletedLaps;
    const int32_t levelLaps = level->levelData && level->levelData->meta ? level->levelData->meta->laps : 0;
    missions.OnLap(lastLap, levelLaps, trackId, mode);
  }

  // Updated after the checks, which need the previous frame's values to notice take-off and
  // landing.
  wasInAirLastFrame = airborne;
  wasOnGroundLastFrame = !airborne;

  missions.AfterTrickDetection(trackId, mode);
  missions.Flush();
}

// Counts while the rear band is down, or barely up, and the ski has been up longer than the
// threshold. With the ski still up but the condition unmet, the time is held: 0.06 s before a hop
// continues from 0.06. Once the ski is down, the wheelie is stored and reported.
void TrickDetector::CheckForWheelie(const TrickParticipantView& p, const Level& level, GameModeType mode, float dt) {
  // Cleared before anything is reported, so a wheelie that ends in a crash reaches neither the
  // statistics nor the completed event.
  if (p.sled.isCrashing) wheelieTime = 0;
  if (p.sled.rearBandInAirForTime < wheelieThreshold && p.sled.frontSkiInAirForTime > wheelieThreshold) {
    wheelieTime += dt;
    wheelieTimeCurrent = wheelieTime;
    wheelieTotalTime += dt;
    MissionManager::instance().OnWheelie(wheelieTime, dt, level, mode);
    return;
  }
  if (p.sled.isFrontSkiInAir) return;  // a jump pauses the wheelie
  if (wheelieTime > 0) {
    Stats().wheelies += wheelieTime;
    Stats().CheckLongestWheelie(wheelieTime);
    MissionManager::instance().OnWheelieCompleted(wheelieTime, TrackIdOf(level), mode);
  }
  wheelieTime = 0;
}

// The wheelie's mirror image, with ski and rear band swapped and the same threshold. Its length
// goes to the missions but not to Stats.
void TrickDetector::CheckForNosie(const TrickParticipantView& p, const Level& level, GameModeType mode, float dt) {
  if (p.sled.isCrashing) nosieTime = 0;
  if (p.sled.frontSkiInAirForTime < wheelieThreshold && p.sled.rearBandInAirForTime > wheelieThreshold) {
    nosieTime += dt;
    nosieTimeCurrent = nosieTime;
    nosieTotalTime += dt;
    MissionManager::instance().OnNosie(nosieTime, dt, level, mode);
    return;
  }
  if (p.sled.isRearBandInAir) return;
  if (nosieTime > 0) MissionManager::instance().OnNosieCompleted(nosieTime, TrackIdOf(level), mode);
  nosieTime = 0;
}

void TrickDetector::CheckForWhip(const TrickParticipantView& p, const Level& level, GameModeType mode, float dt) {
  MissionManager& missions = MissionManager::instance();
  if (p.whip && p.sled.isAirborne) {
    // whipTime is cleared when the next whip begins, not when one ends, so GetTrickData can still
    // show the last one.
    if (!isWhipping) whipTime = 0;
    isWhipping = true;
    whipTime += dt;
    missions.OnWhip(whipTime, dt, level, mode);
    return;
  }
  if (!isWhipping) return;
  // Released, or landed with the input still held: the whip is over.
  isWhipping = false;
  ++whipTotalCounter;
  Stats().whipTime += whipTime;
  missions.OnWhipCompleted(whipTime, TrackIdOf(level), mode);
}

bool TrickDetector::CheckForPerfectLanding(const TrickParticipantView& p, const Level& level, float dt) {
  const PlayerSnapshot& s = *p.snapshot;
  // The impact speed is taken only on the frame where contact begins and held until it ends, so a
  // bonus that rises a few frames later is still judged by the touchdown. Without a callback the
  // speed counts as 0.
  if (s.hasRearBandContact && !hasContactRear) {
    hasContactRear = true;
    impactSpeedRear = p.GetImpactSpeedSledBandTowardsTrack ? p.GetImpactSpeedSledBandTowardsTrack(s, level) : 0.0f;
  } else if (!s.hasRearBandContact && hasContactRear) {
    hasContactRear = false;
    impactSpeedRear = 0;
  }
  if (s.hasFrontSkiContact && !hasContactFront) {
    hasContactFront = true;
    impactSpeedFront = p.GetImpactSpeedSledSkiTowardsTrack ? p.GetImpactSpeedSledSkiTowardsTrack(s, level) : 0.0f;
  } else if (!s.hasFrontSkiContact && hasContactFront) {
    hasContactFront = false;
    impactSpeedFront = 0;
  }
  // Needs the bonus to have risen by more than the bias since the stored value, and the harder of
  // the two impacts to stay under the threshold. A hit returns before the stored bonus is updated;
  // the restarted cooldown is what keeps the next frame from reporting the same rise again.
  if (s.landingBonusAmount > landingBonusAmount + speedBoostFlankBias && !hasCrossedFinishLine &&
      s.centerOfMass.x > 10.0f && speedBoostCooldown < 0 &&
      std::max(impactSpeedRear, impactSpeedFront) < showUnderImpactSpeedThreshold) {
    speedBoostCooldown = speedBoostCooldownMax;
    return true;
  }
  landingBonusAmount = s.landingBonusAmount;
  speedBoostCooldown -= dt;
  return false;
}

void TrickDetector::CheckWater(const TrickParticipantView& p, const Level& level, const std::string& trackId,
                               GameModeType mode, float dt) {
  const TrackData* track = TrackOf(level);
  if (!track) return;
  MissionManager& missions = MissionManager::instance();
  const MissionPlayer& who = p.player ? *p.player : NoMissionPlayer::instance();
  // Track lookups count from the beginning of the start extent: a centre at 30 with an extent of
  // 20 is looked up at 50.
  const float x = p.snapshot->centerOfMass.x + track->startExtentLength();
  if (track->GetMaterial(x) == TrackMaterial::Water) {
    wasInWaterLastFrame = true;
    waterTime += dt;
    waterTotalTime += dt;
    missions.OnWaterTime(dt, trackId, mode, who);
    // Measured from the surface to the lower of ski and wheel: surface 2.0, ski 1.7 and wheel 1.5
    // give 0.5. Above the surface it is 0, and then only the water time is reported.
    const float depth = std::max(track->GetWaterSurfaceLevel(x) - std::min(p.frontSkiCenterY, p.rearWheelY), 0.0f);
    if (depth > 0) missions.OnWaterSubmerge(depth, trackId, mode, who);
  } else if (wasInWaterLastFrame) {
    Stats().CheckLongestWatertime(waterTime);
    missions.OnWaterTimeCompleted(waterTime, trackId, mode, who);
    waterTime = 0;
    wasInWaterLastFrame = false;
  }
}

TrickDetector::TrickData TrickDetector::GetTrickData() const {
  // Values go in by position. The two flip angles are both floats, so swapping them would compile
  // and mix up the directions.
  return TrickData{backFlipAngle,      frontflipAngle,   airTime,        airTotalTime,     wheelieTime,
                   wheelieTimeCurrent, wheelieTotalTime, nosieTime,      nosieTimeCurrent, whipTime,
                   scrubTime,          waterTime,        waterTotalTime, lastLap};
}

TrickDetector::GravityTrickData TrickDetector::GetGravityTrickData() const {
  return GravityTrickData{backflipTotalCounter, frontflipTotalCounter, whipTotalCounter,
                          airTotalTime,         wheelieTotalTime,      nosieTotalTime};
}

// The ground and air flags start as if the sled had been standing: a take-off on the first frame
// counts as a new jump, and a first frame on the ground does not report a landing.
void TrickDetector::Reset() {
  scrubTime = 0;
  backFlipAngle = frontflipAngle = 0;
  airTime = airTotalTime = 0;
  wheelieTime = wheelieTotalTime = 0;
  nosieTime = nosieTotalTime = 0;
  whipTime = 0;
  isWhipping = false;
  backflipTotalCounter = frontflipTotalCounter = whipTotalCounter = scrubTotalCounter = 0;
  backflipCounter = frontflipCounter = 0;
  lastLap = 0;
  hasContactRear = hasContactFront = false;
  impactSpeedRear = impactSpeedFront = 0;
  hasCrossedFinishLine = false;
  wasOnGroundLastFrame = true;
  wasInAirLastFrame = false;
}

// Drops unfinished tricks, so a half-turned flip cannot complete after the crash; the flip totals
// stay. CheckForTricks does not call this itself, it only reports the crash to the missions.
void TrickDetector::OnCrash() {
  backflipCounter = frontflipCounter = 0;
  backFlipAngle = frontflipAngle = 0;
  airTime = airTotalTime = 0;
  wheelieTime = 0;
}
