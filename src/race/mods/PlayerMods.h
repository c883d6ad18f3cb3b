/*
 * Gives the mods one shared life cycle and leaves each mod to fill in what differs.
 * PlayerModCommon::Init is final: it asks the virtual functions for the mod's key, records, visual
 * and event handlers, applies the passive bonus and ends with OnInit. After that the hub's events
 * and the fixed-step UpdateMod change the state kept in the mod. PlayerModMaterial adds a second
 * layer for mods that blend one entry of a material table. The settings, the manager and the
 * participant are shared and not owned.
 */
#pragma once
// The thirteen sled mods. Each may give a passive attribute bonus for the whole race, an effect
// that a race situation switches on (further attribute changes or forces), and a change of a
// physics value or material table; most show a visual on the sled while their effect is on.
// Each writes only the attribute entries under its own key.
#include "race/mods/PlayerMod.h"
#include "race/mods/PlayerModsEventHandler.h"
#include "race/sled/TrackMaterials.h"

// What the family shares: the stored references, the three attribute records, the effect
// switch and the visual.
class PlayerModCommon : public PlayerMod {
 public:
  using PlayerMod::PlayerMod;

  // Filled by Init with the level scale already applied. The two effect records are still at full
  // strength; SwitchOn multiplies them by the strength of the moment.
  BikePartAttributes attributeBonusPercentages, effectMultiplicativeBikePartAttributes,
      effectAdditiveBikePartAttributes;
  // Follows SwitchOn and SwitchOff even when there is no physics to write to, so the mods can use
  // it to detect a change of state.
  bool isBoostOn = false;

  // Reports what the sled shows, not whether the effect is on; the two can differ by up to a
  // refresh interval.
  bool isVisualActive() const override { return visuals && visuals->isVisualActive(); }
  // Final, so a mod cannot skip or reorder the common steps; its own work belongs in OnInit.
  void Init(ModsParticipantView* player, PlayerPhysics* playerPhysics, const PlayerModSettings& settings,
            PlayerModsManager* manager) final;
  // Works from the settings passed in, not from the stored pointer, so it gives the bonus before
  // Init as well. A bonus of 0.04 at level 1, where the default scale is 0.5, gives 0.02.
  BikePartAttributes GetAttributeBonusPercentages(const PlayerModSettings& settings) const override {
    return settings.*PassiveBonus() * static_cast<double>(attributeBonusLevelScale());
  }
  // The key of the mod's attribute entries.
  virtual const char* key() const = 0;

 protected:
  using AttributeField = BikePartAttributes PlayerModSettings::*;
  // Names a member of the settings instead of returning a value, so it can be answered without any
  // settings at hand.
  virtual AttributeField PassiveBonus() const = 0;
  // Mods with an effect name its two records.
  virtual AttributeField EffectPercentage() const { return nullptr; }
  // If both records are null, Init leaves the effect switch alone and the mod has just its passive
  // bonus and whatever OnInit or UpdateMod does.
  virtual AttributeField EffectAdditive() const { return nullptr; }
  virtual bool hasVisual() const { return false; }
  // Asked only when hasVisual is true. Skis is the default, so mods shown on the skis need no
  // override.
  virtual PlayerModVisualKind visualKind() const { return PlayerModVisualKind::Skis; }
  // Runs during Init before the visual and the attribute records are set, so an override should
  // only register handlers here and not use those yet.
  virtual void Subscribe(PlayerModsEventHandler&) {}
  // The mod's own part of Init, after the common one.
  virtual void OnInit() {}

  // Strength 1 applies the full level-scaled effect and a smaller value a share of it. It may be
  // called again while on, to change the strength.
  void SwitchOn(double strength = 1);
  void SwitchOff();
  // Does nothing for mods without a visual, so callers need not ask first.
  void ShowVisual(bool shown);
  // True when the visual is due for its 0.1 s refresh (the timer then restarts).
  bool VisualRefreshDue(double deltaTime);
  // Registers a handler together with the mod's lifetime token. The handlers capture `this`, so
  // subscribing without the token could leave calls into a destroyed mod.
  template <class... A, class F>
  void On(ModsEvent<A...>& event, F&& handler) {
    event.Subscribe(lifetime(), std::forward<F>(handler));
  }
  const PlayerSnapshot& snapshot() const;

  // These five stay null until Init and are not owned. The visual can remain null afterwards, for
  // mods without one or a sled without graphics.
  ModsParticipantView* player = nullptr;
  PlayerPhysics* physics = nullptr;
  const PlayerModSettings* settings = nullptr;
  PlayerModsManager* manager = nullptr;
  PlayerModVisual* visuals = nullptr;
  double visualTimer = 0;
};

// --- track mods ---------------------------------------------------------------------------------

class PlayerModComebackBoost : public PlayerModCommon {
 public:
  using PlayerModCommon::PlayerModCommon;
  // Race position with 1 as the lead; the start value means that none has been reported yet and
  // keeps the boost off.
  int currentPosition = -999;
  const char* key() const override { return "comebackBoost"; }
  void UpdateMod(double deltaTime) override;

 protected:
  AttributeField PassiveBonus() const override { return &PlayerModSettings::comebackBoostPassiveAttributeBonus; }
  AttributeField EffectPercentage() const override {
    return &PlayerModSettings::comebackBoostEffectAttributePercentage;
  }
  AttributeField EffectAdditive() const override { return &PlayerModSettings::comebackBoostEffectAttributeAdditive; }
  bool hasVisual() const override { return true; }
  // Other track mods use the same kind of visual, so mods of this kind on one sled would drive the
  // same object.
  PlayerModVisualKind visualKind() const override { return PlayerModVisualKind::Track; }
  void Subscribe(PlayerModsEventHandler& hub) override;
};

// Rewrites one material entry of the manager's working table and hands the table to the front
// end; the visual follows the material's enter and leave events.
class PlayerModMaterial : public PlayerModCommon {
 public:
  using PlayerModCommon::PlayerModCommon;
  // Drives only the visual. The material change itself lies in the table and applies whether or
  // not this flag is set.
  bool isOnMaterial = false;
  void UpdateMod(double deltaTime) override;

 protected:
  // Makes the first blend and hand-over, so the changed material is in force before the first
  // step.
  void OnInit() override;
  bool hasVisual() const override { return true; }
  void Subscribe(PlayerModsEventHandler& hub) override;
  // Does nothing without a manager or settings, which is what lets the functions below use both
  // pointers unchecked.
  void RewriteMaterial();
  // Refers to a table held by the manager, one per material mod, so that one mod's blend does not
  // overwrite another's. Needs the manager.
  virtual TrackMaterials& WorkingTable() const = 0;
  virtual int MaterialIndex() const = 0;
  // Read from the stored settings, so it is valid only after Init.
  virtual const TrackMaterialSettings& OverrideMaterial() const = 0;
  virtual void HandTableOver() = 0;
  // The enter and leave events must belong to the same material as MaterialIndex, or the visual
  // would show on the wrong ground.
  virtual ModsEvent<>& EnterEvent(PlayerModsEventHandler& hub) const = 0;
  virtual ModsEvent<>& LeaveEvent(PlayerModsEventHandler& hub) const = 0;
  // False means that one blend at Init is enough, as level and settings do not change through
  // these functions afterwards.
  virtual bool rewritesEveryStep() const { return false; }
};

// Moves the ice entry towards the studded override for the tracks only.
class PlayerModStuddedTrack : public PlayerModMaterial {
 public:
  using PlayerModMaterial::PlayerModMaterial;
  // The scale is the share of the way from the original ice to the override: a fifth at level 1,
  // the whole way at level 10.
  float minEffectScale() const override { return 0.2f; }
  float maxEffectScale() const override { return 1.0f; }
  const char* key() const override { return "StuddedTrack"; }

 protected:
  AttributeField PassiveBonus() const override { return &PlayerModSettings::studdedTrackPassiveAttributeBonus; }
  PlayerModVisualKind visualKind() const override { return PlayerModVisualKind::Track; }
  TrackMaterials& WorkingTable() const override;
  int MaterialIndex() const override { return static_cast<int>(TrackMaterial::Ice); }
  const TrackMaterialSettings& OverrideMaterial() const override { return settings->studdedTrackOverrideIceMaterial; }
  void HandTableOver() override;
  ModsEvent<>& EnterEvent(PlayerModsEventHandler& hub) const override { return hub.OnIceEnter; }
  ModsEvent<>& LeaveEvent(PlayerModsEventHandler& hub) const override { return hub.OnIceLeave; }
};

// The boost is on from entering a ramp to leaving it. The events switch it, so UpdateMod has only
// the visual to keep up.
class PlayerModFastTrack : public PlayerModCommon {
 public:
  using PlayerModCommon::PlayerModCommon;
  const char* key() const override { return "fastTrack"; }
  void UpdateMod(double deltaTime) override;

 protected:
  AttributeField PassiveBonus() const override { return &PlayerModSettings::fastTrackPassiveAttributeBonus; }
  AttributeField EffectPercentage() const override { return &PlayerModSettings::fastTrackEffectAttributePercentage; }
  AttributeField EffectAdditive() const override { return &PlayerModSettings::fastTrackEffectAttributeAdditive; }
  bool hasVisual() const override { return true; }
  PlayerModVisualKind visualKind() const override { return PlayerModVisualKind::Track; }
  void Subscribe(PlayerModsEventHandler& hub) override;
};

// Needs rear band contact, a climb steep enough and some time on it before the boost starts; its
// strength then follows the slope.
class PlayerModUphillBoost : public PlayerModCommon {
 public:
  using PlayerModCommon::PlayerModCommon;
  // Seconds of climbing so far, compared with uphillBoostStartTimer.
  double uphillTimer = 0;
  const char* key() const override { return "UphillBoost"; }
  void UpdateMod(double deltaTime) override;

 protected:
  AttributeField PassiveBonus() const override { return &PlayerModSettings::uphillBoostPassiveAttributeBonus; }
  AttributeField EffectPercentage() const override { return &PlayerModSettings::uphillBoostEffectAttributePercentage; }
  AttributeField EffectAdditive() const override { return &PlayerModSettings::uphillBoostEffectAttributeAdditive; }
  bool hasVisual() const override { return true; }
  PlayerModVisualKind visualKind() const override { return PlayerModVisualKind::Track; }
  void Subscribe(PlayerModsEventHandler& hub) override;
  // Ends the boost, its timer and its visual together, so the next climb has to wait out the start
  // time again.
  void SwitchUphillOff();
};

// --- ski mods -----------------------------------------------------------------------------------

class PlayerModFloatingSkis : public PlayerModMaterial {
 public:
  using PlayerModMaterial::PlayerModMaterial;
  // Level 1 goes half of the way to the water override, level 10 all of it.
  float minEffectScale() const override { return 0.5f; }
  float maxEffectScale() const override { return 1.0f; }
  const char* key() const override { return "FloatingSkis"; }

 protected:
  AttributeField PassiveBonus() const override { return &PlayerModSettings::floatingSkisPassiveAttributeBonus; }
  TrackMaterials& WorkingTable() const override;
  int MaterialIndex() const override { return static_cast<int>(TrackMaterial::Water); }
  const TrackMaterialSettings& OverrideMaterial() const override { return settings->floatingSkisOverrideWaterMaterial; }
  void HandTableOver() override;
  ModsEvent<>& EnterEvent(PlayerModsEventHandler& hub) const override { return hub.OnWaterEnter; }
  ModsEvent<>& LeaveEvent(PlayerModsEventHandler& hub) const override { return hub.OnWaterLeave; }
  // Repeats the blend and the hand-over on each step. The blend starts from the original table, so
  // the entry comes out the same each time.
  bool rewritesEveryStep() const override { return true; }
};

// Has no switched effect: the stronger landing bonus is set once at Init and works through the
// physics. The flag from the speed boost events only shows the visual.
class PlayerModLandingBoost : public PlayerModCommon {
 public:
  using PlayerModCommon::PlayerModCommon;
  bool isInSpeedBoost = false;
  const char* key() const override { return "LandingBoost"; }
  void UpdateMod(double deltaTime) override;
  // 1 + (landingBoostEffectMultiplierPercentage - 1) x effectLevelScale.
  double landingBonusMultiplier() const;

 protected:
  AttributeField PassiveBonus() const override { return &PlayerModSettings::landingBoostPassiveAttributeBonus; }
  bool hasVisual() const override { return true; }
  void Subscribe(PlayerModsEventHandler& hub) override;
  void OnInit() override;
};

// Counts flips in the air and turns them into boost time on landing; a crash or a restart wipes
// both.
class PlayerModFlipBoost : public PlayerModCommon {
 public:
  using PlayerModCommon::PlayerModCommon;
  // Flips since the last landing, not yet turned into boost time.
  int backflips = 0, frontflips = 0;
  // Seconds of boost left. The boost is on while this is above zero at the start of a step, even
  // if that step takes it below.
  double flipBoostTimer = 0;
  bool hasActivatedBoost = false;
  const char* key() const override { return "flipBoost"; }
  void UpdateMod(double deltaTime) override;

 protected:
  AttributeField PassiveBonus() const override { return &PlayerModSettings::flipBoostPassiveAttributeBonus; }
  AttributeField EffectPercentage() const override { return &PlayerModSettings::flipBoostEffectAttributePercentage; }
  AttributeField EffectAdditive() const override { return &PlayerModSettings::flipBoostEffectAttributeAdditive; }
  bool hasVisual() const override { return true; }
  void Subscribe(PlayerModsEventHandler& hub) override;
};

// Moves the powder entry towards the wide ski override for the skis only, leaving the track
// override as it is.
class PlayerModWideSkis : public PlayerModMaterial {
 public:
  using PlayerModMaterial::PlayerModMaterial;
  // Level 1 goes three tenths of the way to the powder override; level 4, a third of the way up
  // the range, reaches about 0.53.
  float minEffectScale() const override { return 0.3f; }
  float maxEffectScale() const override { return 1.0f; }
  const char* key() const override { return "WideSkis"; }

 protected:
  AttributeField PassiveBonus() const override { return &PlayerModSettings::wideSkisPassiveAttributeBonus; }
  TrackMaterials& WorkingTable() const override;
  int MaterialIndex() const override { return static_cast<int>(TrackMaterial::Powder); }
  const TrackMaterialSettings& OverrideMaterial() const override { return settings->wideSkisOverridePowderMaterial; }
  void HandTableOver() override;
  ModsEvent<>& EnterEvent(PlayerModsEventHandler& hub) const override { return hub.OnPowderEnter; }
  ModsEvent<>& LeaveEvent(PlayerModsEventHandler& hub) const override { return hub.OnPowderLeave; }
};

// Keeps no timer or flag of its own: on each step the slope under the band alone decides whether
// the boost is on and how strong it is.
class PlayerModDownhillBoost : public PlayerModCommon {
 public:
  using PlayerModCommon::PlayerModCommon;
  const char* key() const override { return "DownhillBoost"; }
  void UpdateMod(double deltaTime) override;

 protected:
  AttributeField PassiveBonus() const override { return &PlayerModSettings::downhillBoostPassiveAttributeBonus; }
  AttributeField EffectPercentage() const override {
    return &PlayerModSettings::downhillBoostEffectAttributePercentage;
  }
  AttributeField EffectAdditive() const override { return &PlayerModSettings::downhillBoostEffectAttributeAdditive; }
  bool hasVisual() const override { return true; }
  void Subscribe(PlayerModsEventHandler& hub) override;
};

// --- frame mods ---------------------------------------------------------------------------------

class PlayerModXlNitroTank : public PlayerModCommon {
 public:
  using PlayerModCommon::PlayerModCommon;
  // Share of the extra tank size that each level grants, so even level 1 has a slightly larger
  // tank when the setting is above 1.
  float minEffectScale() const override { return 0.1f; }
  float maxEffectScale() const override { return 1.0f; }
  const char* key() const override { return "XlNitroTank"; }
  // All the work is done at Init, as the tank size does not change during the race.
  void UpdateMod(double) override {}
  // 1 + (xlNitroTankSizeMultiplier - 1) x effectLevelScale.
  float tankSizeMultiplier() const;

 protected:
  AttributeField PassiveBonus() const override { return &PlayerModSettings::xlNitroTankPassiveAttributeBonus; }
  void OnInit() override;
};

// Uses its effect scale directly as the lean drag multiplier. The bounds come from the settings
// instead of constants, and the maximum may be the smaller one: from 0.9 to 0.6, level 4 gives
// 0.8.
class PlayerModCarbonFiberChassis : public PlayerModCommon {
 public:
  using PlayerModCommon::PlayerModCommon;
  // The lean drag multipliers of levels 1 and 10 (1 and 1 before Init).
  float minEffectScale() const override {
    return settings ? settings->carbonFiberChassisMinLevelLeanDragMultiplier : 1.0f;
  }
  float maxEffectScale() const override {
    return settings ? settings->carbonFiberChassisMaxLevelLeanDragMultiplier : 1.0f;
  }
  const char* key() const override { return "CarbonFiberChassis"; }
  void UpdateMod(double deltaTime) override;

 protected:
  AttributeField PassiveBonus() const override { return &PlayerModSettings::carbonFiberChassisPassiveAttributeBonus; }
};

// Pushes the sled after the start with a boost that fades to zero over
// aerodynamicChassisStartBonusSeconds, once per race.
class PlayerModAerodynamicChassis : public PlayerModCommon {
 public:
  using PlayerModCommon::PlayerModCommon;
  // Seconds since the race started, advanced only while the boost has not worn off.
  double raceTimer = 0;
  bool hasWornOff = false;
  // Also limits the start boost, which is multiplied by the attribute bonus scale and not by the
  // effect scale: from 0.5 at level 1 to 1.0 at level 10.
  float maxAttributeBonusScale() const override { return 1.0f; }
  const char* key() const override { return "AerodynamicChassis"; }
  void UpdateMod(double deltaTime) override;

 protected:
  AttributeField PassiveBonus() const override { return &PlayerModSettings::aerodynamicChassisPassiveAttributeBonus; }
  void Subscribe(PlayerModsEventHandler& hub) override;
};

// Takes a number of collisions that grows with the level, then breaks off; a crash breaks it at
// once and a restart puts it back. Whether the cage is on is kept by the sled, not here, while
// this class holds the hits and the cooldown.
class PlayerModRollCage : public PlayerModCommon {
 public:
  using PlayerModCommon::PlayerModCommon;
  // Set from the level at Init, for example 1 hit at level 1, 3 at level 5 and 5 at level 10 with
  // a setting of 5.
  int maximumHitPoints = 1;
  int currentCollisions = 0;
  // Runs down on every step and may go below zero. Contacts are counted only when it is at or
  // below zero.
  double collisionCooldownTimer = 0.5;
  // From 1 to rollCageMaximumHitPoints (1 before Init).
  float minEffectScale() const override { return 1.0f; }
  float maxEffectScale() const override {
    return settings ? static_cast<float>(settings->rollCageMaximumHitPoints) : 1.0f;
  }
  const char* key() const override { return "RollCage"; }
  void UpdateMod(double deltaTime) override;
  // The scale rounded to the nearest whole number, ties to the even one, within 1..maximum.
  static int HitPointsFor(float effectLevelScale, int maximum);
  // Used both at Init and on restart: clears the hits, starts the short grace time and puts the
  // cage and its ragdoll back on the sled.
  void Reset();
  // Does nothing if the cage is already off. `shake` is false for a crash and true when the hits
  // have been used up.
  void Break(bool shake);

 protected:
  AttributeField PassiveBonus() const override { return &PlayerModSettings::rollCagePassiveAttributeBonus; }
  bool hasVisual() const override { return true; }
  PlayerModVisualKind visualKind() const override { return PlayerModVisualKind::RollCage; }
  void Subscribe(PlayerModsEventHandler& hub) override;
  void OnInit() override;
  void OnCollision();
  // False without physics or a sled, so callers can rely on both pointers once it has returned
  // true.
  bool cageEnabled() const;
};
