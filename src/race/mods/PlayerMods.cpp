/*
 * Runs the sled mods: Init gives each mod its passive bonus, its event subscriptions and its
 * visual, and UpdateMod then drives its effect step by step. Hub events mostly just set flags,
 * counters and timers, which the next UpdateMod turns into attribute changes, forces or visuals; a
 * few handlers switch an effect directly. SwitchOn and SwitchOff are the common way to the physics
 * attributes, while the material, landing, nitro and chassis mods write their own physics or user
 * data values. UpdateMod in several mods reads the stored settings without a check, so Init must
 * have run first.
 */
#include "race/mods/PlayerMods.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/mods/ModsDevKeys.h"
#include "race/mods/PlayerModsManager.h"
#include "race/sled/PlayerPhysics.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Nitro.h"

namespace {

// Mods that use VisualRefreshDue change their visual at most this often, so a flag that flips from
// step to step does not make it flicker at the step rate.
constexpr double kVisualRefreshSeconds = 0.1;
// Starts the cooldown after a reset, so that collisions in the first half second are not counted
// as hits.
constexpr double kRollCageResetCooldown = 0.5;
constexpr float kSmallCollisionShake = 0.5f, kBreakShake = 1.0f;

// The slope under the band: its front and rear wheel, the track's top surface at each.
float SlopeUnderBand(const ModsParticipantView& player, const PlayerSnapshot& s) {
  // Wheel positions in the snapshot are relative to the start line, while the surface lookup
  // expects a scene x.
  const float xf = s.snowmobile.rearBand.frontWheelPosition.x + player.startLinePosition;
  const float xr = s.snowmobile.rearBand.rearWheelPosition.x + player.startLinePosition;
  const float hf = player.cachedTopSurfaceLevel ? player.cachedTopSurfaceLevel(xf) : 0.0f;
  const float hr = player.cachedTopSurfaceLevel ? player.cachedTopSurfaceLevel(xr) : 0.0f;
  // The height difference keeps its sign and the distance does not, so the slope is positive when
  // the front wheel's ground is higher, whichever way the sled faces. Heights 2.0 and 1.5 at a
  // distance of 2 give 0.25. The floor of 0.1 avoids a division by zero when the wheels stand one
  // above the other.
  return (hf - hr) / std::max(std::abs(xf - xr), 0.1f);
}

}  // namespace

// --- the family's common part -------------------------------------------------------------------

float PlayerMod::LevelScale(float min, float max, int level) {
  // Levels outside 1 to 10 are held at the ends. Level 4 gives t = 3/9, so a range of 0.5 to 1.5
  // yields about 0.83.
  const float t = std::clamp(static_cast<float>(level - 1) / 9.0f, 0.0f, 1.0f);
  return min + (max - min) * t;
}

// The order matters. The references are stored first because some mods take their effect scale
// from the settings, and the visual is fetched before OnInit because a mod may show it there.
// Settings and manager are kept as plain pointers, so both must outlive the mod.
void PlayerModCommon::Init(ModsParticipantView* participant, PlayerPhysics* playerPhysics,
                           const PlayerModSettings& modSettings, PlayerModsManager* modsManager) {
  player = participant;
  physics = playerPhysics;
  settings = &modSettings;
  manager = modsManager;
  // The manager's game mode is the current one in a race; its hub is asked first so that a mode
  // not (yet) installed as current still reaches its mods.
  std::shared_ptr<PlayerModsEventHandler> hub;
  if (manager && manager->gameMode) hub = manager->gameMode->playerModsEventHandler();
  if (!hub) hub = PlayerModsEventHandler::instance();
  Subscribe(*hub);
  // A mod without sled graphics simply runs without a visual; ShowVisual and isVisualActive both
  // allow for null.
  if (hasVisual() && player && player->getPlayerModVisual) {
    visuals = player->getPlayerModVisual(visualKind());
    if (visuals) visuals->Init(player);
  }
  attributeBonusPercentages = GetAttributeBonusPercentages(modSettings);
  const double effect = effectLevelScale();
  // The member pointer is applied before the multiplication, so this scales the whole effect
  // record by the level. Strength is applied later, in SwitchOn.
  if (EffectPercentage()) effectMultiplicativeBikePartAttributes = modSettings.*EffectPercentage() * effect;
  if (EffectAdditive()) effectAdditiveBikePartAttributes = modSettings.*EffectAdditive() * effect;
  if (physics) physics->SetMultiplicativeBikePartAttributes(key(), attributeBonusPercentages);
  // Mods with an effect start with it off, which also writes an empty additive entry under their
  // key. Mods without one never touch the additive entries here.
  if (EffectPercentage() || EffectAdditive()) SwitchOff();
  OnInit();
}

void PlayerModCommon::SwitchOn(double strength) {
  isBoostOn = true;
  if (!physics) return;
  // Passive bonus and effect share one entry under the mod's key, so the bonus has to be added in
  // again. An effect of 0.10 at strength 0.5 with a bonus of 0.03 gives 0.08.
  physics->SetMultiplicativeBikePartAttributes(
      key(), effectMultiplicativeBikePartAttributes * strength + attributeBonusPercentages);
  physics->SetAdditiveBikePartAttributes(key(), effectAdditiveBikePartAttributes * strength);
}

void PlayerModCommon::SwitchOff() {
  isBoostOn = false;
  if (!physics) return;
  // Goes back to the passive bonus rather than to nothing, as the bonus lasts whether or not the
  // effect is on.
  physics->SetMultiplicativeBikePartAttributes(key(), attributeBonusPercentages);
  physics->SetAdditiveBikePartAttributes(key(), BikePartAttributes{});
}

void PlayerModCommon::ShowVisual(bool shown) {
  if (visuals) visuals->SetVisualActive(shown);
}

bool PlayerModCommon::VisualRefreshDue(double deltaTime) {
  visualTimer += deltaTime;
  // The time must exceed 0.1 s. With steps of 0.04 s that is the third step, at 0.12; the surplus
  // is dropped, not carried over.
  if (visualTimer <= kVisualRefreshSeconds) return false;
  visualTimer = 0;
  return true;
}

// Falls back to the zero snapshot without a participant or a current snapshot, so the update code
// can read its flags without null checks.
const PlayerSnapshot& PlayerModCommon::snapshot() const {
  return player && player->snapshot ? *player->snapshot : PlayerSnapshot::zero();
}

// --- comeback boost -----------------------------------------------------------------------------

void PlayerModComebackBoost::Subscribe(PlayerModsEventHandler& hub) {
  // Only the position is noted here; UpdateMod decides about the boost.
  On(hub.OnPositionChanged, [this](int position, int) { currentPosition = position; });
  On(hub.OnRestart, [this] {
    // Any value below 2 keeps the boost off, so after a restart it stays off until a new position
    // is reported.
    currentPosition = -999;
    SwitchOff();
  });
}

void PlayerModComebackBoost::UpdateMod(double deltaTime) {
  const PlayerSnapshot& s = snapshot();
  if (VisualRefreshDue(deltaTime)) ShowVisual(isBoostOn && s.hasRearBandContact);
  // The attributes are written only on a change of state. From second place back the boost is on;
  // taking the lead or crossing the finish line ends it.
  if (isBoostOn && (currentPosition < 2 || s.hasCrossedFinishLine)) {
    SwitchOff();
  } else if (!isBoostOn && currentPosition >= 2 && !s.hasCrossedFinishLine) {
    SwitchOn();
  }
}

// --- material mods ------------------------------------------------------------------------------

void PlayerModMaterial::Subscribe(PlayerModsEventHandler& hub) {
  On(EnterEvent(hub), [this] { isOnMaterial = true; });
  On(LeaveEvent(hub), [this] { isOnMaterial = false; });
  // Restart and race start clear the flag themselves, so the visual does not depend on a leave
  // event for the material the sled was on.
  On(hub.OnRestart, [this] { isOnMaterial = false; });
  On(hub.OnStartRace, [this] { isOnMaterial = false; });
}

void PlayerModMaterial::OnInit() { RewriteMaterial(); }

void PlayerModMaterial::RewriteMaterial() {
  if (!manager || !settings) return;
  const auto i = static_cast<size_t>(MaterialIndex());
  // The blend starts from the untouched original entry, not from the working one, so repeating it
  // does not add up. At a scale of 0.2 the entry moves a fifth of the way to the override.
  WorkingTable().physicsSettings[i].LerpAssign(manager->originalTrackMaterials.physicsSettings[i], OverrideMaterial(),
                                               effectLevelScale());
  HandTableOver();
}

void PlayerModMaterial::UpdateMod(double deltaTime) {
  if (rewritesEveryStep()) RewriteMaterial();
  if (VisualRefreshDue(deltaTime)) ShowVisual(isOnMaterial);
}

// Each material mod sets the override it uses and keeps the other one, so a track mod and a ski
// mod that change different parts both act.
TrackMaterials& PlayerModStuddedTrack::WorkingTable() const { return manager->studdedTrackTrackMaterials; }
void PlayerModStuddedTrack::HandTableOver() {
  // Passes the current ski override back unchanged and replaces only the one for the tracks.
  if (physics) physics->OverrideMaterialSettings(physics->overrideSkiMaterialSettings, &WorkingTable());
}

TrackMaterials& PlayerModFloatingSkis::WorkingTable() const { return manager->floatingSkisTrackMaterials; }
void PlayerModFloatingSkis::HandTableOver() {
  if (physics) physics->OverrideMaterialSettings(&WorkingTable(), &WorkingTable());
}

TrackMaterials& PlayerModWideSkis::WorkingTable() const { return manager->wideSkisTrackMaterials; }
void PlayerModWideSkis::HandTableOver() {
  // The mirror image of the studded track: its table goes to the skis and the current track
  // override is kept.
  if (physics) physics->OverrideMaterialSettings(&WorkingTable(), physics->overrideTracksMaterialSettings);
}

// --- fast track ---------------------------------------------------------------------------------

void PlayerModFastTrack::Subscribe(PlayerModsEventHandler& hub) {
  On(hub.OnRampEnter, [this] { SwitchOn(); });
  On(hub.OnRampLeave, [this] { SwitchOff(); });
  // Without this a restart on a ramp would keep the boost until the next ramp is left.
  On(hub.OnRestart, [this] { SwitchOff(); });
  On(hub.OnStartRace, [this] { SwitchOff(); });
}

void PlayerModFastTrack::UpdateMod(double deltaTime) {
  if (VisualRefreshDue(deltaTime)) ShowVisual(isBoostOn);
}

// --- uphill and downhill boosts -----------------------------------------------------------------

void PlayerModUphillBoost::Subscribe(PlayerModsEventHandler& hub) {
  On(hub.OnRestart, [this] {
    SwitchUphillOff();
    uphillTimer = 0;
  });
}

void PlayerModUphillBoost::SwitchUphillOff() {
  SwitchOff();
  uphillTimer = 0;
  ShowVisual(false);
}

void PlayerModUphillBoost::UpdateMod(double deltaTime) {
  const PlayerSnapshot& s = snapshot();
  if (s.hasRearBandContact && !s.isCrashing && player) {
    // The boost begins above a slope of 0.1 and is full from 0.5 on; a slope of 0.3 gives a
    // strength of 0.5.
    const float strength = std::min((SlopeUnderBand(*player, s) - 0.1f) / 0.4f, 1.0f);
    if (strength > 0) {
      uphillTimer += deltaTime;
      if (uphillTimer > settings->uphillBoostStartTimer) {
        // Called again on each step of the climb because the strength follows the slope.
        SwitchOn(strength);
        ShowVisual(true);
      }
      // Leaves before the switch-off below, also while the timer is still short of the start time.
      return;
    }
  }
  if (isBoostOn) SwitchUphillOff();
}

void PlayerModDownhillBoost::Subscribe(PlayerModsEventHandler& hub) {
  On(hub.OnRestart, [this] {
    SwitchOff();
    ShowVisual(false);
  });
}

// Mirrors the uphill boost with the slope's sign turned and no start delay: -0.1 gives nothing,
// -0.3 half and -0.5 or steeper the full strength. It asks for front ski contact instead of rear
// band contact.
void PlayerModDownhillBoost::UpdateMod(double) {
  const PlayerSnapshot& s = snapshot();
  float strength = 0;
  if (s.hasFrontSkiContact && !s.isCrashing && player)
    strength = std::min((SlopeUnderBand(*player, s) + 0.1f) / -0.4f, 1.0f);
  if (strength > 0) {
    SwitchOn(strength);
    ShowVisual(true);
  } else if (isBoostOn) {
    SwitchOff();
    ShowVisual(false);
  }
}

// --- landing and flip boosts --------------------------------------------------------------------

double PlayerModLandingBoost::landingBonusMultiplier() const {
  const float pct = settings ? settings->landingBoostEffectMultiplierPercentage : 1.0f;
  // The level scales only the part above 1. A setting of 1.5 gives 1.25 at level 1 (scale 0.5) and
  // 1.75 at level 10 (scale 1.5).
  return 1.0 + (static_cast<double>(pct) - 1.0) * static_cast<double>(effectLevelScale());
}

void PlayerModLandingBoost::OnInit() {
  if (physics) physics->lean2DFlatLandingBonusModsMultiplierViaLandingBoost = landingBonusMultiplier();
}

void PlayerModLandingBoost::Subscribe(PlayerModsEventHandler& hub) {
  On(hub.OnSpeedBoostEnter, [this] { isInSpeedBoost = true; });
  On(hub.OnSpeedBoostLeave, [this] { isInSpeedBoost = false; });
  On(hub.OnRestart, [this] { isInSpeedBoost = false; });
  On(hub.OnStartRace, [this] { isInSpeedBoost = false; });
}

void PlayerModLandingBoost::UpdateMod(double deltaTime) {
  if (VisualRefreshDue(deltaTime)) ShowVisual(isInSpeedBoost);
}

void PlayerModFlipBoost::Subscribe(PlayerModsEventHandler& hub) {
  On(hub.OnBackflip, [this] { ++backflips; });
  On(hub.OnFrontflip, [this] { ++frontflips; });
  // Drops flips not yet paid out as well as boost time still running; UpdateMod then sees the
  // timer at zero and switches the boost off.
  auto clear = [this] {
    backflips = frontflips = 0;
    flipBoostTimer = 0;
  };
  On(hub.OnRestart, clear);
  // A crashed jump earns no boost.
  On(hub.OnCrash, clear);
}

void PlayerModFlipBoost::UpdateMod(double deltaTime) {
  const bool airborne = physics && physics->snowmobile && physics->snowmobile->isAirborne;
  if (!airborne && (backflips > 0 || frontflips > 0)) {
    // Flips are paid out on landing, front and back alike: two backflips and a frontflip at 1.5 s
    // each give 4.5 s. A new landing replaces any time left over instead of adding to it.
    flipBoostTimer = static_cast<double>(settings->flipBoostSingleFlipTime) * (backflips + frontflips);
    backflips = frontflips = 0;
  }
  if (flipBoostTimer > 0) {
    flipBoostTimer -= deltaTime;
    if (!isBoostOn) {
      SwitchOn();
      hasActivatedBoost = true;
    }
    ShowVisual(true);
  } else {
    if (isBoostOn) SwitchOff();
    ShowVisual(false);
  }
}

// --- frame mods ---------------------------------------------------------------------------------

float PlayerModXlNitroTank::tankSizeMultiplier() const {
  const float m = settings ? settings->xlNitroTankSizeMultiplier : 1.0f;
  // Scales only the extra capacity: a setting of 2 gives 1.1 times the tank at level 1 and 2 times
  // at level 10.
  return 1.0f + (m - 1.0f) * effectLevelScale();
}

void PlayerModXlNitroTank::OnInit() {
  using ZarnNet::Glimra::UserData::Nitro;
  // The multiplier is set before the refill and the gauge is redrawn last, so that both work with
  // the new tank size. User data is saved only if the refill returns true.
  Nitro::SetBoostAmountMultiplier(player ? player->sceneObject : engine::Handle<engine::Object>(),
                                  tankSizeMultiplier());
  if (PlayerData().nitro.data.RefillNitroTank(false)) PlayerData().nitro.Save();
  if (player && player->refreshNitroGauge) player->refreshNitroGauge();
}

void PlayerModCarbonFiberChassis::UpdateMod(double) {
  // Written on each step, and only while there is a gyro to write to, so a gyro that appears after
  // Init gets its value too.
  if (physics && physics->gyro) physics->gyro->lean2DLeanDragMultiplierViaModCarbonFiberChassis = effectLevelScale();
}

void PlayerModAerodynamicChassis::Subscribe(PlayerModsEventHandler& hub) {
  On(hub.OnRestart, [this] {
    raceTimer = 0;
    hasWornOff = false;
  });
}

void PlayerModAerodynamicChassis::UpdateMod(double deltaTime) {
  if (hasWornOff) return;
  ModsGameMode* mode = manager ? manager->gameMode : nullptr;
  if (!mode && player) mode = player->gameMode;
  // The timer stands still until the race has started, so waiting at the start line costs no boost
  // time.
  if (!mode || !mode->hasRaceStarted()) return;
  Snowmobile* sled = physics ? physics->snowmobile.get() : nullptr;
  const float seconds = settings->aerodynamicChassisStartBonusSeconds;
  // Writes a final zero and then leaves the boost magnitude alone until a restart clears
  // hasWornOff.
  if (raceTimer > seconds) {
    if (sled) sled->SetBoostMagnitude(0);
    hasWornOff = true;
    return;
  }
  // The boost fades linearly: with 4 s set, 1 s into the race leaves 0.75 of it. A setting of 0 s
  // is taken apart to avoid dividing 0 by 0.
  const double fade = seconds == 0 ? 0.0 : std::clamp(1.0 - raceTimer / seconds, 0.0, 1.0);
  if (sled) sled->SetBoostMagnitude(fade * settings->aerodynamicChassisBoostMagnitude * attributeBonusLevelScale());
  raceTimer += deltaTime;
}

int PlayerModRollCage::HitPointsFor(float scale, int maximum) {
  const int rounded = static_cast<int>(std::nearbyint(scale));  // the default rounding: ties to even
  // The inner max keeps the upper bound from falling below 1, since std::clamp needs ordered
  // bounds. Scale 2.5 rounds to 2 and 3.5 to 4.
  return std::clamp(rounded, 1, std::max(1, maximum));
}

bool PlayerModRollCage::cageEnabled() const {
  return physics && physics->snowmobile && physics->snowmobile->isRollCageEnabled();
}

void PlayerModRollCage::OnInit() {
  maximumHitPoints = HitPointsFor(effectLevelScale(), settings->rollCageMaximumHitPoints);
  Reset();
}

void PlayerModRollCage::Reset() {
  currentCollisions = 0;
  collisionCooldownTimer = kRollCageResetCooldown;
  if (physics && physics->snowmobile) physics->snowmobile->isRollCageEnabled(true);
  // Reads the state back from the sled, so without a sled the visual is hidden rather than shown.
  ShowVisual(cageEnabled());
  if (player && player->resetRollCageRagdoll) player->resetRollCageRagdoll();
}

void PlayerModRollCage::Subscribe(PlayerModsEventHandler& hub) {
  On(hub.OnRestart, [this] { Reset(); });
  On(hub.OnRollCageCollision, [this] { OnCollision(); });
  // The crash throws the cage away, without a shake.
  On(hub.OnCrash, [this] {
    // Sets the count to the maximum as if all hits had been taken, so it agrees with the broken
    // cage until the next Reset.
    currentCollisions = maximumHitPoints;
    Break(false);
  });
}

void PlayerModRollCage::OnCollision() {
  const double oldCooldown = collisionCooldownTimer;
  // Each contact restarts the cooldown, counted or not, so a long scrape is one hit. With 1 s set,
  // contacts at 0, 0.8 and 1.6 s count once.
  collisionCooldownTimer = settings->rollCageCollisionCooldownTimer;
  if (oldCooldown > 0) return;
  ++currentCollisions;
  if (player && player->shakeCamera) player->shakeCamera(kSmallCollisionShake);
}

void PlayerModRollCage::UpdateMod(double deltaTime) {
  if (ModsDevKeys::enabled && engine::Input::GetKeyDown(static_cast<engine::KeyCode>(SDLK_k)) && physics &&
      physics->snowmobile) {
    physics->snowmobile->isRollCageEnabled(!cageEnabled());
    ShowVisual(cageEnabled());
  }
  collisionCooldownTimer -= deltaTime;
  // The cage does not break at the last hit itself but once the cooldown after it has run out, and
  // further contacts put that off.
  if (settings->rollCageMaximumHitPoints != 0 && currentCollisions >= maximumHitPoints && collisionCooldownTimer <= 0)
    Break(true);
}

void PlayerModRollCage::Break(bool shake) {
  // The count stays at the maximum after a break, so UpdateMod calls this again on later steps;
  // the test makes those calls do nothing. It also guarantees the sled pointer used below.
  if (!cageEnabled()) return;
  if (player && player->clearGraphicsCollision) player->clearGraphicsCollision();
  physics->snowmobile->isRollCageEnabled(false);
  ShowVisual(false);
  if (shake && player && player->shakeCamera) player->shakeCamera(kBreakShake);
  // The cage flies off with the frame's velocity from the current snapshot.
  if (player && player->throwRollCageRagdoll) player->throwRollCageRagdoll(snapshot().snowmobile.frame.velocity);
}
