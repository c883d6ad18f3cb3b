#pragma once
// The mod garage tutorial, after the first mod chest's: in the sled garage it leads the player
// to the mods tab, the frame mods and the roll cage, has them fit it and, when they can afford
// it, upgrade it once, then hands out a free rare chest. It runs on a scene object of its own;
// one decision reads the garage's live state and starts the step that fits, and every step ends
// by asking it again, so a player who wanders off is led back from the first step that no longer
// holds.
#include <string>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Object.h"

class ModGarageOnboarding : public engine::Component {
 public:
  static constexpr const char* kObjectName = "mod_garage_onboarding";
  static constexpr const char* kRollCage = "RollCage";
  static constexpr const char* kFreeChest = "rare_chest";
  // A roll cage card listed after this place is moved to the front before it is pointed at.
  static constexpr int kLastCardPlaceKept = 2;

  enum class Next { GotoModsTab, GotoFrames, SelectRollCage, EquipRollcage, UpgradeRollcage, GainFreeChest, End };
  struct Screen {
    bool inGarage = false;
    bool modsStatus = false;  // the garage shows its mods
    bool chassiTab = false;   // the mods panel shows the frame mods
    bool rollCageSelected = false;
    bool rollCageEquipped = false;  // the frame slot holds the roll cage
    int rollCageLevel = 0;
    bool canUpgrade = false;  // enough cards, not at the top level
    bool canAfford = false;   // enough mod coins
    bool garageDone = false;
  };
  static Next Decide(const Screen& screen);

  struct Gates {
    bool serverTime = false;
    bool garageTutorialDone = false;
    bool rollCageOwned = false;
    bool unboxingDone = false;
    bool garageDone = false;
    bool running = false;
    bool overlay = false;
  };
  static bool WantsToStartGiven(const Gates& gates);
  // Where a card at `place` among its siblings goes before it is pointed at.
  static int CardPlace(int place) { return place > kLastCardPlaceKept ? 0 : place; }

  static engine::Handle<engine::GameObject> onboardingObj;
  static std::string runningStep;

  static bool WantsToStart();
  static void StartOnboarding();
  static void EndOnboarding();
  void DoNextState();
  // The free chest button's press: one rare chest opened, the flag saved before its popup.
  static void GainFreeChestPressed();
  static void Reset();

 private:
  void Begin(const char* step, engine::Routine routine);
};
