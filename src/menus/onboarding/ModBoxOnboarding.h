#pragma once
// The first mod chest's tutorial: once the garage tutorial is done and the onboarding chest sits
// in a slot, the guide announces it, leads the player to the chest slots of the daily goals menu,
// has them start its countdown, hands out the hard currency to open it at once, has them open it
// and sends them to the sled garage, where the mod garage tutorial follows. It runs on a scene
// object of its own; one decision reads the open menu, popup and chest and starts the step that
// fits, and every step ends by asking it again.
#include <memory>
#include <string>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Object.h"
#include "garage/mods/ModChestInstance.h"

namespace engine {
class Button;
}  // namespace engine
class ModBoxCard;

class ModBoxOnboarding : public engine::Component {
 public:
  static constexpr const char* kObjectName = "mod_box_onboarding";
  static constexpr const char* kSource = "mods_onboarding";

  // What the decision does with the screen it reads.
  enum class Next { PresentModBox, TellPlayerToStartUnlock, TellPlayerToPayToUnlock, GoToGarageAfterUnboxing, End };
  struct Screen {
    bool chest = false;       // an onboarding chest is in a slot
    bool dailyGoals = false;  // the daily goals menu is current
    bool unlocking = false;   // its countdown runs
    bool openable = false;    // it can be opened now
    bool unboxing = false;    // the chest unboxing popup is the current popup
  };
  // A chest that is already openable goes to the pay step too (granting nothing), so that the
  // tutorial still ends with its unboxing rather than idling.
  static Next Decide(const Screen& screen);

  struct Gates {
    bool serverTime = false;
    bool mainAssets = false;
    bool garageTutorialDone = false;
    bool chest = false;
    bool unboxingDone = false;
    bool running = false;
    bool overlay = false;
  };
  static bool WantsToStartGiven(const Gates& gates);

  static engine::Handle<engine::GameObject> onboardingObj;
  // The step routine running ("" when none).
  static std::string runningStep;

  static bool WantsToStart();
  static void StartOnboarding();
  static void EndOnboarding();
  static std::shared_ptr<ModChestInstance> FindOnboardingChest();

  void DoNextState();
  // Forgets the run-time state (a new session).
  static void Reset();

 private:
  void Begin(const char* step, engine::Routine routine);
};
