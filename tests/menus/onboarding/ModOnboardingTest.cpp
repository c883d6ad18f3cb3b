// The mod tutorials' start conditions and decisions as tables: every gate alone keeps a tutorial
// from starting, and each screen state starts the step that fits it.
#include <gtest/gtest.h>

#include <string>

#include "menus/onboarding/ModBoxOnboarding.h"
#include "menus/onboarding/ModGarageOnboarding.h"

namespace {

// Starts from a set of gates that lets the tutorial begin, then shuts one gate at a time. A gate
// that WantsToStartGiven ignored would leave its row returning true and fail under that row's
// name.
TEST(ModBoxOnboardingGates, StartsOnlyWithEveryGateOpen) {
  // Open does not mean true throughout: the first four fields must be true, the last three false.
  const ModBoxOnboarding::Gates open{.serverTime = true,
                                     .mainAssets = true,
                                     .garageTutorialDone = true,
                                     .chest = true,
                                     .unboxingDone = false,
                                     .running = false,
                                     .overlay = false};
  // Checked before the loop, because a function that always answered false would pass every row
  // below.
  EXPECT_TRUE(ModBoxOnboarding::WantsToStartGiven(open));
  // A pointer to member lets one loop reach each field. A gate added to Gates is covered only once
  // it has a row here; the name describes the shut state, as a failure prints it.
  const struct {
    const char* name;
    bool ModBoxOnboarding::Gates::*field;
  } gates[] = {{"no server time", &ModBoxOnboarding::Gates::serverTime},
               {"no main assets", &ModBoxOnboarding::Gates::mainAssets},
               {"garage tutorial not done", &ModBoxOnboarding::Gates::garageTutorialDone},
               {"no onboarding chest", &ModBoxOnboarding::Gates::chest},
               {"unboxing already done", &ModBoxOnboarding::Gates::unboxingDone},
               {"already running", &ModBoxOnboarding::Gates::running},
               {"an overlay on screen", &ModBoxOnboarding::Gates::overlay}};
  for (const auto& g : gates) {
    // A new copy per row, so the gates shut by earlier rows are open again.
    ModBoxOnboarding::Gates shut = open;
    // Negating the open value shuts a gate of either sense: serverTime goes from true to false,
    // running from false to true.
    shut.*g.field = !(open.*g.field);
    EXPECT_FALSE(ModBoxOnboarding::WantsToStartGiven(shut)) << g.name;
  }
}

// The chest is weighed before the unboxing flag: with the chest there, an unboxing of true still
// gives PresentModBox outside daily goals. Only without a chest does unboxing choose between the
// garage and the end, and then dailyGoals makes no difference.
TEST(ModBoxOnboardingDecision, EachScreenStartsItsStep) {
  using N = ModBoxOnboarding::Next;
  const struct {
    ModBoxOnboarding::Screen screen;
    N next;
  } rows[] = {
      // Outside the daily goals menu the chest is presented, whatever its state or popup.
      {{.chest = true, .dailyGoals = false, .unlocking = false, .openable = false, .unboxing = false},
       N::PresentModBox},
      {{.chest = true, .dailyGoals = false, .unlocking = true, .openable = true, .unboxing = true}, N::PresentModBox},
      {{.chest = true, .dailyGoals = true, .unlocking = false, .openable = false, .unboxing = false},
       N::TellPlayerToStartUnlock},
      {{.chest = true, .dailyGoals = true, .unlocking = true, .openable = false, .unboxing = false},
       N::TellPlayerToPayToUnlock},
      // Already openable: still the pay step (it grants nothing), not an idle tutorial.
      {{.chest = true, .dailyGoals = true, .unlocking = true, .openable = true, .unboxing = false},
       N::TellPlayerToPayToUnlock},
      {{.chest = false, .dailyGoals = true, .unlocking = false, .openable = false, .unboxing = true},
       N::GoToGarageAfterUnboxing},
      {{.chest = false, .dailyGoals = false, .unlocking = false, .openable = false, .unboxing = true},
       N::GoToGarageAfterUnboxing},
      {{.chest = false, .dailyGoals = true, .unlocking = false, .openable = false, .unboxing = false}, N::End},
      {{.chest = false, .dailyGoals = false, .unlocking = false, .openable = false, .unboxing = false}, N::End},
  };
  // The rows have no names, so a failure prints the index, counted from 0: row 4 is the chest that
  // is already openable.
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(ModBoxOnboarding::Decide(rows[i].screen), rows[i].next) << "row " << i;
}

TEST(ModGarageOnboardingGates, StartsOnlyWithEveryGateOpen) {
  // unboxingDone has the opposite sense here: the garage tutorial needs it true, while the chest
  // tutorial starts only with it false.
  const ModGarageOnboarding::Gates open{.serverTime = true,
                                        .garageTutorialDone = true,
                                        .rollCageOwned = true,
                                        .unboxingDone = true,
                                        .garageDone = false,
                                        .running = false,
                                        .overlay = false};
  EXPECT_TRUE(ModGarageOnboarding::WantsToStartGiven(open));
  const struct {
    const char* name;
    bool ModGarageOnboarding::Gates::*field;
  } gates[] = {{"no server time", &ModGarageOnboarding::Gates::serverTime},
               {"garage tutorial not done", &ModGarageOnboarding::Gates::garageTutorialDone},
               {"roll cage not owned", &ModGarageOnboarding::Gates::rollCageOwned},
               {"chest opened outside its tutorial", &ModGarageOnboarding::Gates::unboxingDone},
               {"already done", &ModGarageOnboarding::Gates::garageDone},
               {"already running", &ModGarageOnboarding::Gates::running},
               {"the chest tutorial's overlay still up", &ModGarageOnboarding::Gates::overlay}};
  // The same one-gate-at-a-time flip as for the chest tutorial, with each row starting again from
  // the open set.
  for (const auto& g : gates) {
    ModGarageOnboarding::Gates shut = open;
    shut.*g.field = !(open.*g.field);
    EXPECT_FALSE(ModGarageOnboarding::WantsToStartGiven(shut)) << g.name;
  }
}

// Decide works like a ladder: garage, mods view, tab, selection, fitting, then the upgrade. Each
// row breaks a rung of a screen that is otherwise ready and expects the step that mends it.
TEST(ModGarageOnboardingDecision, TheFirstStepThatNoLongerHoldsIsLedTo) {
  using N = ModGarageOnboarding::Next;
  // Everything done up to the upgrade: level 1, upgradable and affordable.
  const ModGarageOnboarding::Screen ready{.inGarage = true,
                                          .modsStatus = true,
                                          .chassiTab = true,
                                          .rollCageSelected = true,
                                          .rollCageEquipped = true,
                                          .rollCageLevel = 1,
                                          .canUpgrade = true,
                                          .canAfford = true,
                                          .garageDone = false};
  // Builds a row's screen from a copy, so ready itself stays intact for the next row. The
  // parameter is auto because every lambda passed in has its own type.
  auto with = [&](auto change) {
    ModGarageOnboarding::Screen s = ready;
    change(s);
    return s;
  };
  const struct {
    const char* name;
    ModGarageOnboarding::Screen screen;
    N next;
  } rows[] = {
      {"left the garage", with([](auto& s) { s.inGarage = false; }), N::End},
      {"parts shown", with([](auto& s) { s.modsStatus = false; }), N::GotoModsTab},
      {"parts shown on another tab", with([](auto& s) {
         // Two rungs are broken at once, which fixes their order: the mods view is asked for
         // before the tab, so the answer is GotoModsTab and not GotoFrames.
         s.modsStatus = false;
         s.chassiTab = false;
       }),
       N::GotoModsTab},
      {"another tab", with([](auto& s) { s.chassiTab = false; }), N::GotoFrames},
      {"another mod selected", with([](auto& s) { s.rollCageSelected = false; }), N::SelectRollCage},
      {"not fitted", with([](auto& s) { s.rollCageEquipped = false; }), N::EquipRollcage},
      {"upgradable", ready, N::UpgradeRollcage},
      {"level 2 already", with([](auto& s) { s.rollCageLevel = 2; }), N::GainFreeChest},
      {"too few cards", with([](auto& s) { s.canUpgrade = false; }), N::GainFreeChest},
      {"too few coins", with([](auto& s) { s.canAfford = false; }), N::GainFreeChest},
      {"chest given", with([](auto& s) {
         // Being short of coins alone leads to GainFreeChest, as in the row above; garageDone
         // turns the same screen into End, so the chest is not offered again.
         s.canAfford = false;
         s.garageDone = true;
       }),
       N::End},
  };
  for (const auto& r : rows) EXPECT_EQ(ModGarageOnboarding::Decide(r.screen), r.next) << r.name;
}

TEST(ModGarageOnboardingDecision, ARollCageCardPastThirdPlaceMovesToTheFront) {
  // Places count from 0. The first three stay where they are, and 3 is the first place that moves,
  // to 0.
  const struct { int place, moved; } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {7, 0}};
  for (const auto& c : cases) EXPECT_EQ(ModGarageOnboarding::CardPlace(c.place), c.moved) << c.place;
}

}  // namespace
