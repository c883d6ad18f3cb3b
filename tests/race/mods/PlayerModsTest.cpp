// Each sled mod under the conditions it reacts to, and level 10 beating level 1 on a figure the
// mod changes.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "ModsTestKit.h"
#include "core/Engine.h"
#include "engine/input/Input.h"
#include "race/mods/ModsDevKeys.h"
#include "shared/FreshUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Nitro.h"

namespace {

using modstest::ModsRig;
using TrackMod = PlayerModsManager::TrackMod;
using SkiMod = PlayerModsManager::SkiMod;
using FrameMod = PlayerModsManager::FrameMod;
using Kind = PlayerModVisualKind;
constexpr double kStep = ModsRig::kStep;

// The entries of a mod whose effect is on with strength s.
void ExpectNear(const BikePartAttributes& a, const BikePartAttributes& b) {
  // The tolerance leaves room for strengths worked out in single precision, such as 0.3f - 0.1f.
  EXPECT_NEAR(a.speed, b.speed, 1e-6);
  EXPECT_NEAR(a.acceleration, b.acceleration, 1e-6);
  EXPECT_NEAR(a.traction, b.traction, 1e-6);
  EXPECT_NEAR(a.weight, b.weight, 1e-6);
  EXPECT_NEAR(a.handling, b.handling, 1e-6);
}
// The strength scales the effect alone. The passive bonus is added unscaled to the multiplicative
// entry, and the additive entry has no passive share.
void ExpectEffect(ModsRig& rig, PlayerModCommon& mod, double s) {
  EXPECT_TRUE(mod.isBoostOn);
  ExpectNear(rig.Multiplicative(mod.key()),
             mod.effectMultiplicativeBikePartAttributes * s + mod.attributeBonusPercentages);
  ExpectNear(rig.Additive(mod.key()), mod.effectAdditiveBikePartAttributes * s);
}
// With the effect off the entries remain: the multiplicative one falls back to the passive bonus,
// the additive one to zeros. No sums are involved, so the comparison is exact.
void ExpectOff(ModsRig& rig, PlayerModCommon& mod) {
  EXPECT_FALSE(mod.isBoostOn);
  EXPECT_EQ(rig.Multiplicative(mod.key()), mod.attributeBonusPercentages);
  EXPECT_EQ(rig.Additive(mod.key()), BikePartAttributes{});
}

TEST(PlayerModCommon, InitComputesTheThreeRecordsFromTheLevelScales) {
  ModsRig rig;
  rig.Start(TrackMod::FastTrack, 10);
  auto& mod = rig.Mod<PlayerModFastTrack>();
  // Level 10 is the top of both of this mod's ranges, 0.5 to 1.5, so all three records scale by
  // 1.5.
  EXPECT_EQ(mod.attributeBonusPercentages, rig.settings.fastTrackPassiveAttributeBonus * 1.5);
  EXPECT_EQ(mod.effectMultiplicativeBikePartAttributes, rig.settings.fastTrackEffectAttributePercentage * 1.5);
  EXPECT_EQ(mod.effectAdditiveBikePartAttributes, rig.settings.fastTrackEffectAttributeAdditive * 1.5);
  ExpectOff(rig, mod);
  // Setting an entry to the value it has changes nothing.
  rig.physics->settingsChanged = false;
  rig.mode.hub->CallOnRampLeave();
  EXPECT_FALSE(rig.physics->settingsChanged);
  rig.mode.hub->CallOnRampEnter();
  EXPECT_TRUE(rig.physics->settingsChanged);
}

// --- slopes ---------------------------------------------------------------------------------------

TEST(PlayerModUphillBoost, AClimbCountsTowardsTheStartTimeUntilAnActiveEffectEnds) {
  ModsRig rig;
  // One second is 60 steps, which makes the step counts below easy to follow.
  rig.settings.uphillBoostStartTimer = 1.0f;
  rig.Start(TrackMod::UphillBoost, 5);
  auto& mod = rig.Mod<PlayerModUphillBoost>();
  rig.slope = 0.3f;
  rig.Steps(36);  // 0.6 s
  ExpectOff(rig, mod);
  // Level ground neither adds to the timer nor resets it, so the 0.6 s are still there after half
  // a second.
  rig.slope = 0;
  rig.Steps(30);
  ExpectOff(rig, mod);
  EXPECT_NEAR(mod.uphillTimer, 0.6, 1e-9);
  rig.slope = 0.3f;
  rig.Steps(23);  // 0.98 s in all: not yet above the start time
  EXPECT_FALSE(mod.isBoostOn);
  // Now 36 + 23 + 6 = 65 climbing steps, 1.083 s, which is past the start time.
  rig.Steps(6);
  ExpectEffect(rig, mod, 0.5);  // (0.3 - 0.1) / 0.4
  EXPECT_TRUE(rig.VisualShown(Kind::Track));
  // (0.9 - 0.1) / 0.4 would be 2, which is held at 1.
  rig.slope = 0.9f;
  rig.Steps(1);
  ExpectEffect(rig, mod, 1.0);  // capped
  // The slope is still steep, so the crash alone switches the effect off. Ending an active effect
  // clears the timer, unlike the pause on level ground above.
  rig.snapshot.isCrashing = true;
  rig.Steps(1);
  ExpectOff(rig, mod);
  EXPECT_EQ(mod.uphillTimer, 0);
  EXPECT_FALSE(rig.VisualShown(Kind::Track));
}

TEST(PlayerModUphillBoost, RestartSwitchesOffAndRestartsTheTimer) {
  ModsRig rig;
  rig.settings.uphillBoostStartTimer = 0.2f;
  rig.Start(TrackMod::UphillBoost, 5);
  auto& mod = rig.Mod<PlayerModUphillBoost>();
  rig.slope = 0.5f;
  // 20 steps are 0.333 s, past the shortened start time of 0.2 s.
  rig.Steps(20);
  EXPECT_TRUE(mod.isBoostOn);
  // No step follows, so the event itself has to restore the entries and clear the timer.
  rig.mode.hub->CallOnRestart();
  ExpectOff(rig, mod);
  EXPECT_EQ(mod.uphillTimer, 0);
}

TEST(PlayerModDownhillBoost, StrengthFollowsTheFallAndNeedsTheSkiOnTheGround) {
  ModsRig rig;
  rig.Start(SkiMod::DownhillBoost, 5);
  auto& mod = rig.Mod<PlayerModDownhillBoost>();
  rig.slope = -0.3f;
  // There is no start time to wait for, unlike uphill: the first step on the slope switches the
  // effect on.
  rig.Steps(1);
  // (-0.3 + 0.1) / -0.4 = 0.5, computed in float as the slope is.
  ExpectEffect(rig, mod, static_cast<float>((-0.3f + 0.1f) / -0.4f));
  EXPECT_TRUE(rig.VisualShown(Kind::Skis));
  // The slope stays the same, so the lost ski contact alone ends the effect.
  rig.snapshot.hasFrontSkiContact = false;
  rig.Steps(1);
  ExpectOff(rig, mod);
  EXPECT_FALSE(rig.VisualShown(Kind::Skis));
  rig.snapshot.hasFrontSkiContact = true;
  // Shallower than the 0.1 at which the strength starts: (-0.05 + 0.1) / -0.4 is negative, so the
  // effect stays off even with contact.
  rig.slope = -0.05f;
  rig.Steps(1);
  ExpectOff(rig, mod);
}

// --- race position, ramps, flips ------------------------------------------------------------------

TEST(PlayerModComebackBoost, ActsBehindTheLeaderUntilTheFinishLine) {
  ModsRig rig;
  rig.Start(TrackMod::ComebackBoost, 5);
  auto& mod = rig.Mod<PlayerModComebackBoost>();
  rig.Steps(1);
  ExpectOff(rig, mod);  // no position yet
  // Third of eight. The event only reports the position; the effect is checked after the steps
  // that follow.
  rig.mode.hub->CallOnPositionChanged(3, 8);
  rig.Steps(7);
  ExpectEffect(rig, mod, 1);
  EXPECT_TRUE(rig.VisualShown(Kind::Track));  // refreshed after 0.1 s
  rig.mode.hub->CallOnPositionChanged(1, 8);
  rig.Steps(1);
  ExpectOff(rig, mod);
  rig.mode.hub->CallOnPositionChanged(4, 8);
  // Fourth place would switch the effect on, so only the finish flag holds it off.
  rig.snapshot.hasCrossedFinishLine = true;
  rig.Steps(3);
  ExpectOff(rig, mod);
  // The fourth place was remembered meanwhile, and no new event is needed for the effect to come
  // on.
  rig.snapshot.hasCrossedFinishLine = false;
  rig.Steps(1);
  EXPECT_TRUE(mod.isBoostOn);
  rig.mode.hub->CallOnRestart();
  // -999 stands for no position yet, so after a restart the mod waits for the next position event.
  EXPECT_EQ(mod.currentPosition, -999);
  ExpectOff(rig, mod);
}

TEST(PlayerModFastTrack, OnWhileOnARamp) {
  ModsRig rig;
  rig.Start(TrackMod::FastTrack, 1);
  auto& mod = rig.Mod<PlayerModFastTrack>();
  auto& hub = *rig.mode.hub;
  hub.CallOnRampEnter();
  // The entries change in the event itself, with no step in between; only the visual waits for its
  // refresh.
  ExpectEffect(rig, mod, 1);
  rig.Steps(5);
  EXPECT_FALSE(rig.VisualShown(Kind::Track));  // 0.083 s: not refreshed yet
  rig.Steps(2);
  EXPECT_TRUE(rig.VisualShown(Kind::Track));
  hub.CallOnRampLeave();
  ExpectOff(rig, mod);
  // The sled enters the ramp again before each event, so that there is an active effect for the
  // event to end.
  for (auto raise : {&PlayerModsEventHandler::CallOnRestart, &PlayerModsEventHandler::CallOnStartRace}) {
    hub.CallOnRampEnter();
    (hub.*raise)();
    ExpectOff(rig, mod);
  }
}

TEST(PlayerModFlipBoost, FlipsOfAJumpBoostFromTheLandingAndTheNextJumpReplacesTheTime) {
  ModsRig rig;
  rig.Start(SkiMod::FlipBoost, 5);
  auto& mod = rig.Mod<PlayerModFlipBoost>();
  auto& hub = *rig.mode.hub;
  const double single = rig.settings.flipBoostSingleFlipTime;
  auto& sled = *rig.physics->snowmobile;
  // Set by hand, and it stays because Steps doesn't run the physics.
  sled.isAirborne = true;
  // Two backflips and one frontflip: both directions count the same, so three flips are saved up
  // for the landing.
  hub.CallOnBackflip();
  hub.CallOnBackflip();
  hub.CallOnFrontflip();
  rig.Steps(10);
  ExpectOff(rig, mod);  // still in the air
  sled.isAirborne = false;
  // The landing step starts the timer and already takes its own length off: 3 * single - 1/60.
  rig.Steps(1);
  ExpectEffect(rig, mod, 1);
  EXPECT_TRUE(mod.hasActivatedBoost);
  EXPECT_NEAR(mod.flipBoostTimer, 3 * single - kStep, 1e-9);
  // Half a second passes first, so the second jump starts with part of the earlier boost time used
  // up.
  rig.Steps(30);
  sled.isAirborne = true;
  hub.CallOnFrontflip();
  rig.Steps(5);
  sled.isAirborne = false;
  rig.Steps(1);
  // One flip in the second jump leaves one flip's time, whatever remained from the first.
  EXPECT_NEAR(mod.flipBoostTimer, single - kStep, 1e-9);  // replaced, not added
  // What remains is one step short of a flip's time. The cast cuts off a fraction of a step, and
  // the extra step makes up for it.
  rig.Steps(static_cast<int>(single * 60) + 1);
  ExpectOff(rig, mod);
  EXPECT_FALSE(rig.VisualShown(Kind::Skis));
}

TEST(PlayerModFlipBoost, ACrashDropsTheFlipsOfTheCrashedJump) {
  ModsRig rig;
  rig.Start(SkiMod::FlipBoost, 5);
  auto& mod = rig.Mod<PlayerModFlipBoost>();
  rig.physics->snowmobile->isAirborne = true;
  rig.mode.hub->CallOnBackflip();
  // The crash comes before the landing, so the landing step finds no flips and must not start a
  // boost.
  rig.mode.hub->CallOnCrash();
  rig.physics->snowmobile->isAirborne = false;
  rig.Steps(1);
  ExpectOff(rig, mod);
  EXPECT_EQ(mod.flipBoostTimer, 0);
}

TEST(PlayerModLandingBoost, ScalesTheFlatLandingBonusAndShowsDuringASpeedBoost) {
  for (int level : {1, 10}) {
    ModsRig rig;
    rig.Start(SkiMod::LandingBoost, level);
    const double pct = rig.settings.landingBoostEffectMultiplierPercentage;
    // The scale applies only to the part above 1: a multiplier of 1.2 would give 1.1 at level 1
    // and 1.3 at level 10. Init sets it, so no step is needed.
    EXPECT_DOUBLE_EQ(rig.physics->lean2DFlatLandingBonusModsMultiplierViaLandingBoost,
                     1 + (pct - 1) * (level == 1 ? 0.5 : 1.5));
    auto& mod = rig.Mod<PlayerModLandingBoost>();
    rig.mode.hub->CallSpeedBoostEnter();
    // Visuals are refreshed every 0.1 s; 7 steps are 0.117 s and so include a refresh.
    rig.Steps(7);
    EXPECT_TRUE(rig.VisualShown(Kind::Skis));
    // The boost's leave event was never raised, so the start of a race has to clear the flag
    // itself.
    rig.mode.hub->CallOnStartRace();
    EXPECT_FALSE(mod.isInSpeedBoost);
    rig.Steps(7);
    EXPECT_FALSE(rig.VisualShown(Kind::Skis));
  }
}

// --- materials ------------------------------------------------------------------------------------

struct MaterialCase {
  const char* name;
  TrackMaterialProportions ground;
  // Fits the mod on the given rig at the given level.
  std::function<void(ModsRig&, int)> start;
  // The blended material under the part the mod changes.
  std::function<const TrackMaterialSettings&(const PlayerPhysics&)> under;
  // A figure of that material that the mod raises.
  std::function<double(const TrackMaterialSettings&)> figure;
};

TEST(PlayerModMaterials, LevelTenChangesTheMaterialMoreThanLevelOne) {
  // FromBytes takes the shares in material order, so each ground is entirely ice, water or powder.
  // The second lambdas name their reference return type; without it they would return a copy and
  // leave std::function with a dangling reference. Sink depth is negated because the wide skis
  // lower it.
  const MaterialCase cases[] = {
      {"studded track on ice", TrackMaterialProportions::FromBytes(0, 0, 255, 0, 0),
       [](ModsRig& r, int l) { r.Start(TrackMod::StuddedTrack, l); },
       [](const PlayerPhysics& p) -> const TrackMaterialSettings& { return p.rearMaterialSettings; },
       [](const TrackMaterialSettings& m) { return m.friction; }},
      {"floating skis on water", TrackMaterialProportions::FromBytes(0, 0, 0, 0, 255),
       [](ModsRig& r, int l) { r.Start(SkiMod::FloatingSkis, l); },
       [](const PlayerPhysics& p) -> const TrackMaterialSettings& { return p.frontMaterialSettings; },
       [](const TrackMaterialSettings& m) { return m.surfaceTension; }},
      {"wide skis in powder", TrackMaterialProportions::FromBytes(0, 255, 0, 0, 0),
       [](ModsRig& r, int l) { r.Start(SkiMod::WideSkis, l); },
       [](const PlayerPhysics& p) -> const TrackMaterialSettings& { return p.frontMaterialSettings; },
       [](const TrackMaterialSettings& m) { return -m.maxSinkDepth; }},
  };
  for (const auto& c : cases) {
    double figures[3];
    // Run 0 has no mod at all, run 1 has level 1 and run 2 level 10; each gets a new rig, so no
    // override carries over.
    for (int i = 0; i < 3; ++i) {
      ModsRig rig(c.ground);
      if (i > 0) c.start(rig, i == 1 ? 1 : 10);
      rig.Steps(1);
      // The blend under the sled is recomputed only here, so it has to come after the mods have
      // set their overrides.
      rig.physics->UpdateMaterial();
      figures[i] = c.figure(c.under(*rig.physics));
    }
    EXPECT_LT(figures[0], figures[1]) << c.name << ": level 1 against no mod";
    EXPECT_LT(figures[1], figures[2]) << c.name << ": level 10 against level 1";
  }
}

TEST(PlayerModMaterials, EachRewritesItsEntryAndSetsTheOverridesItUses) {
  ModsRig rig;
  // The two mods sit at opposite ends of their ranges: studs at level 1, the skis at level 10.
  rig.Start(ModsRig::Record{static_cast<int32_t>(TrackMod::StuddedTrack), static_cast<int32_t>(SkiMod::WideSkis), 0, 1,
                            10, 0});
  const auto& m = *rig.manager;
  // Studded track, level 1: a fifth of the way to the override.
  TrackMaterialSettings ice;
  // The expected entry is built by the same blend from the untouched original table, so the
  // friction can be compared exactly.
  ice.LerpAssign(m.originalTrackMaterials.physicsSettings[2], rig.settings.studdedTrackOverrideIceMaterial, 0.2f);
  EXPECT_EQ(m.studdedTrackTrackMaterials.physicsSettings[2].friction, ice.friction);
  EXPECT_EQ(m.studdedTrackTrackMaterials.physicsSettings[2].name, "Ice");
  // Wide skis, level 10: the override itself.
  EXPECT_FLOAT_EQ(static_cast<float>(m.wideSkisTrackMaterials.physicsSettings[1].maxSinkDepth),
                  static_cast<float>(rig.settings.wideSkisOverridePowderMaterial.maxSinkDepth));
  // Only powder was rewritten; packed snow, index 0, still has the original friction.
  EXPECT_EQ(m.wideSkisTrackMaterials.physicsSettings[0].friction, m.originalTrackMaterials.physicsSettings[0].friction);
  // Both act together: the band rides studs, the ski the wide skis.
  EXPECT_EQ(rig.physics->overrideTracksMaterialSettings, &m.studdedTrackTrackMaterials);
  EXPECT_EQ(rig.physics->overrideSkiMaterialSettings, &m.wideSkisTrackMaterials);

  // The visual flags follow the hub's material events.
  rig.mode.hub->CallOnIceEnter();
  rig.Steps(7);
  EXPECT_TRUE(rig.manager->isTrackVisualsActive());
  EXPECT_FALSE(rig.manager->isSkiVisualsActive());
  // Powder is entered before ice is left, as when the sled spans both. Each mod follows its own
  // material, so the overlap confuses neither.
  rig.mode.hub->CallOnPowderEnter();
  rig.mode.hub->CallOnIceLeave();
  rig.Steps(7);
  EXPECT_FALSE(rig.manager->isTrackVisualsActive());
  EXPECT_TRUE(rig.manager->isSkiVisualsActive());
  // Powder was never left, so the restart has to clear the flag.
  rig.mode.hub->CallOnRestart();
  rig.Steps(7);
  EXPECT_FALSE(rig.manager->isSkiVisualsActive());
}

TEST(PlayerModMaterials, FloatingSkisRewriteWaterOnEveryStepForSkiAndBand) {
  ModsRig rig;
  rig.Start(SkiMod::FloatingSkis, 10);
  auto& m = *rig.manager;
  // One table serves both: this mod takes over the band as well as the skis, unlike the wide skis.
  EXPECT_EQ(rig.physics->overrideSkiMaterialSettings, &m.floatingSkisTrackMaterials);
  EXPECT_EQ(rig.physics->overrideTracksMaterialSettings, &m.floatingSkisTrackMaterials);
  // A value written by the test that the next step has to replace; had Init alone filled the
  // entry, the zero would stay.
  m.floatingSkisTrackMaterials.physicsSettings[4].surfaceTension = 0;
  rig.Steps(1);
  EXPECT_FLOAT_EQ(static_cast<float>(m.floatingSkisTrackMaterials.physicsSettings[4].surfaceTension),
                  static_cast<float>(rig.settings.floatingSkisOverrideWaterMaterial.surfaceTension));
}

// --- frame mods -----------------------------------------------------------------------------------

TEST(PlayerModXlNitroTank, ATankMultiplierLivesAsLongAsTheParticipant) {
  using ZarnNet::Glimra::UserData::Nitro;
  float multipliers[2];
  for (int i = 0; i < 2; ++i) {
    glimra::testkit::FreshUserData();  // the tank and its boost start afresh
    ModsRig rig;
    // A tank as full as the bigger tank holds: neither taken from the wallet nor given back.
    PlayerData().nitro.data.nitroLeftInTank = i == 0 ? 105.5f : 150.5f;
    int refreshed = 0;
    // Has to be set before Start, because the gauge is refreshed while the mod is fitted.
    rig.view.refreshNitroGauge = [&] { ++refreshed; };
    rig.Start(FrameMod::XlNitroTank, i == 0 ? 1 : 10);
    multipliers[i] = Nitro::GetNitroMultiplier();
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(PlayerData().nitro.data.nitroLeftInTank, i == 0 ? 105.5f : 150.5f);
    // The multiplier is shared state outside the rig. Destroying the participant has to return it
    // to 1, which is why it was read beforehand.
    engine::Destroy(rig.object.Get());
    EXPECT_EQ(Nitro::GetNitroMultiplier(), 1.0f);
    // Stops the rig's destructor from destroying the participant a second time.
    rig.object = nullptr;
  }
  glimra::testkit::FreshUserData();
  // The part above 1 grows tenfold from level 1 to 10, 0.05 to 0.5, just as the effect scale goes
  // from 0.1 to 1.
  EXPECT_FLOAT_EQ(multipliers[0], 1.05f);
  EXPECT_FLOAT_EQ(multipliers[1], 1.5f);
}

TEST(PlayerModCarbonFiberChassis, LeanDragRunsFromTheMinLevelToTheMaxLevelMultiplier) {
  for (int level : {1, 10}) {
    ModsRig rig;
    rig.Start(FrameMod::CarbonFiberChassis, level);
    // The multiplier is written when the mod is stepped and not by Init, so without this step it
    // would still be 1.
    rig.Steps(1);
    EXPECT_FLOAT_EQ(static_cast<float>(rig.physics->gyro->lean2DLeanDragMultiplierViaModCarbonFiberChassis),
                    level == 1 ? rig.settings.carbonFiberChassisMinLevelLeanDragMultiplier
                               : rig.settings.carbonFiberChassisMaxLevelLeanDragMultiplier);
  }
}

TEST(PlayerModAerodynamicChassis, TheStartBoostFadesOverTheBonusSecondsThenStopsUntilARestart) {
  ModsRig rig;
  rig.settings.aerodynamicChassisStartBonusSeconds = 3;
  rig.Start(FrameMod::AerodynamicChassis, 10);
  auto& sled = *rig.physics->snowmobile;
  auto& mod = rig.Mod<PlayerModAerodynamicChassis>();
  // Clears the sled's boost before the step, so the result is what the mod gave in this one step
  // and not a leftover.
  auto boostOfStep = [&] {
    sled.boostMagnitude = 0;
    rig.Steps(1);
    return sled.boostMagnitude;
  };
  EXPECT_EQ(boostOfStep(), 0);  // before the gate opens
  rig.mode.started = true;
  const double full = rig.settings.aerodynamicChassisBoostMagnitude * 1.0;
  // The first step after the gate opens still counts as time 0, so it gives the full boost.
  EXPECT_DOUBLE_EQ(boostOfStep(), full);
  // With the step above these make 90 steps, so the next one sees 1.5 s of 3: 1 - 1.5 / 3 = 0.5.
  for (int i = 1; i < 90; ++i) boostOfStep();
  EXPECT_NEAR(boostOfStep(), full * 0.5, 1e-9);  // at 1.5 s
  // By now 181 steps have passed, 3.017 s, which is beyond the bonus time.
  for (int i = 0; i < 90; ++i) boostOfStep();
  EXPECT_EQ(boostOfStep(), 0);
  EXPECT_TRUE(mod.hasWornOff);
  EXPECT_EQ(boostOfStep(), 0);
  // The mode still reports a started race, so the boost runs again from time 0 on the next step.
  rig.mode.hub->CallOnRestart();
  EXPECT_DOUBLE_EQ(boostOfStep(), full);
}

TEST(PlayerModAerodynamicChassis, LevelTenPushesHarderOverTheStartThanLevelOne) {
  double impulse[2];
  for (int i = 0; i < 2; ++i) {
    ModsRig rig;
    rig.mode.started = true;
    rig.Start(FrameMod::AerodynamicChassis, i == 0 ? 1 : 10);
    // Sums boost times step length over 300 steps, 5 s. Both levels use the same shipped settings,
    // so the ratio of the sums shows only the level's scale.
    impulse[i] = 0;
    for (int step = 0; step < 300; ++step) {
      rig.physics->snowmobile->boostMagnitude = 0;
      rig.Steps(1);
      impulse[i] += rig.physics->snowmobile->boostMagnitude * kStep;
    }
  }
  EXPECT_GT(impulse[0], 0);
  EXPECT_NEAR(impulse[1] / impulse[0], 2.0, 0.01);  // bonus scales 0.5 and 1
}

TEST(PlayerModFastTrack, LevelTenRaisesTheSledsSpeedOnARampMoreThanLevelOne) {
  double speed[3];
  for (int i = 0; i < 3; ++i) {
    ModsRig rig(TrackMaterialProportions::AllRamp());
    if (i > 0) {
      rig.Start(TrackMod::FastTrack, i == 1 ? 1 : 10);
      // The ground is all ramp, but the mod acts on the hub's event, so the test raises it.
      rig.mode.hub->CallOnRampEnter();
    }
    // One step is enough: the attributes are recomputed in it. What is compared is the speed
    // attribute, not how fast the sled goes.
    rig.Ride(kStep);
    speed[i] = rig.physics->finalBikePartAttributes.speed;
  }
  EXPECT_LT(speed[0], speed[1]);
  EXPECT_LT(speed[1], speed[2]);
}

// --- roll cage ------------------------------------------------------------------------------------

TEST(PlayerModRollCage, HitPointsRoundHalfToEvenWithinOneToTheMaximum) {
  struct Case {
    float scale;
    int maximum, expected;
  };
  // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Then the limits apply: 0.2
  // rounds to 0 and is raised to 1, and 9 is cut to the maximum of 3.
  const Case cases[] = {{2.5f, 4, 2}, {3.5f, 4, 4}, {1.5f, 3, 2}, {2.49f, 4, 2},
                        {0.2f, 3, 1}, {9.0f, 3, 3}, {1.0f, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(PlayerModRollCage::HitPointsFor(c.scale, c.maximum), c.expected) << c.scale;
  for (int level : {1, 10}) {
    ModsRig rig;
    rig.settings.rollCageMaximumHitPoints = 3;
    rig.Start(FrameMod::RollCage, level);
    EXPECT_EQ(rig.Mod<PlayerModRollCage>().maximumHitPoints, level == 1 ? 1 : 3);
  }
}

// Hits until the cage breaks: each a 2 s contact, then 2 s clear of the ground.
int HitsTaken(int level) {
  ModsRig rig;
  rig.Start(FrameMod::RollCage, level);
  int hits = 0;
  // The bound of 20 ends the loop even if the cage never breaks.
  while (rig.physics->snowmobile->isRollCageEnabled() && hits < 20) {
    ++hits;
    for (int i = 0; i < 120; ++i) {
      // Raised on each of the 120 steps, as by a sled lying on its cage, yet it has to count as
      // one hit.
      rig.mode.hub->CallOnRollCageCollision();
      rig.Steps(1);
    }
    // The pause lets the cool-down run out, so the next contact counts as a new hit.
    rig.Steps(120);
  }
  return hits;
}

TEST(PlayerModRollCage, ALastingContactCountsOnceAndTheLastHitBreaksTheCage) {
  ModsRig rig;
  rig.settings.rollCageMaximumHitPoints = 3;
  rig.Start(FrameMod::RollCage, 10);
  auto& cage = rig.Mod<PlayerModRollCage>();
  auto& sled = *rig.physics->snowmobile;
  EXPECT_TRUE(sled.isRollCageEnabled());
  EXPECT_TRUE(rig.VisualShown(Kind::RollCage));
  // Start has already put the ragdoll in place once, so the restart at the end makes it two.
  EXPECT_EQ(rig.ragdollResets, 1);
  rig.Steps(31);  // the start's cool-down runs out
  for (int i = 0; i < 120; ++i) {
    rig.mode.hub->CallOnRollCageCollision();
    rig.Steps(1);
  }
  EXPECT_EQ(cage.currentCollisions, 1);
  // A hit the cage survives shakes the camera at half strength, and only once for the whole
  // contact.
  EXPECT_EQ(rig.shakes, (std::vector<float>{0.5f}));
  // 61 steps, just over a second without contact, are enough for the next event to count again.
  rig.Steps(61);
  rig.mode.hub->CallOnRollCageCollision();
  rig.Steps(61);
  rig.mode.hub->CallOnRollCageCollision();
  EXPECT_EQ(cage.currentCollisions, 3);
  EXPECT_TRUE(sled.isRollCageEnabled());  // breaks once the cool-down has run out
  // Set before the cage breaks, because the thrown ragdoll takes over the frame's velocity at that
  // moment.
  rig.snapshot.snowmobile.frame.velocity = {4, -2};
  rig.Steps(61);
  EXPECT_FALSE(sled.isRollCageEnabled());
  EXPECT_FALSE(rig.VisualShown(Kind::RollCage));
  // The break shakes at full strength, against 0.5 for an ordinary hit.
  EXPECT_EQ(rig.shakes.back(), 1.0f);
  EXPECT_EQ(rig.graphicsCollisionCleared, 1);
  ASSERT_EQ(rig.thrown.size(), 1u);
  EXPECT_EQ(rig.thrown[0].x, 4);
  EXPECT_EQ(rig.thrown[0].y, -2);

  rig.mode.hub->CallOnRestart();
  EXPECT_TRUE(sled.isRollCageEnabled());
  EXPECT_EQ(cage.currentCollisions, 0);
  EXPECT_EQ(rig.ragdollResets, 2);

  // Uses new rigs with the shipped settings, not the maximum of 3 set above.
  EXPECT_LT(HitsTaken(1), HitsTaken(10));
}

TEST(PlayerModRollCage, ACrashThrowsTheCageAwayWithoutAShake) {
  ModsRig rig;
  rig.Start(FrameMod::RollCage, 10);
  // A crash needs neither the hits to be used up nor a step: the cage goes in the event itself.
  rig.mode.hub->CallOnCrash();
  EXPECT_FALSE(rig.physics->snowmobile->isRollCageEnabled());
  EXPECT_TRUE(rig.shakes.empty());
  EXPECT_EQ(rig.thrown.size(), 1u);
  rig.mode.hub->CallOnCrash();
  EXPECT_EQ(rig.thrown.size(), 1u);  // already gone
}

TEST(PlayerModRollCage, KeyKTogglesTheCageOnlyWithDeveloperKeys) {
  auto pressK = [](ModsRig& rig) {
    // The injected key takes effect with the next frame, so StepFrame comes before the mod is
    // stepped. The release gets its own frame, so that the next call counts as a new press.
    engine::Input::InjectKey(static_cast<engine::KeyCode>(SDLK_k), true);
    engine::Engine::StepFrame();
    rig.Steps(1);
    engine::Input::InjectKey(static_cast<engine::KeyCode>(SDLK_k), false);
    engine::Engine::StepFrame();
  };
  ModsRig rig;
  rig.Start(FrameMod::RollCage, 10);
  auto& sled = *rig.physics->snowmobile;
  // The flag is shared by the whole process; if another test had left it on, the first press would
  // prove nothing.
  ASSERT_FALSE(ModsDevKeys::enabled);
  pressK(rig);
  EXPECT_TRUE(sled.isRollCageEnabled());
  ModsDevKeys::enabled = true;
  pressK(rig);
  EXPECT_FALSE(sled.isRollCageEnabled());
  EXPECT_FALSE(rig.VisualShown(Kind::RollCage));
  // The same key brings the cage back, and the visual follows it both ways.
  pressK(rig);
  EXPECT_TRUE(sled.isRollCageEnabled());
  EXPECT_TRUE(rig.VisualShown(Kind::RollCage));
  // Switched off again for the tests that run after this one.
  ModsDevKeys::enabled = false;
}

}  // namespace
