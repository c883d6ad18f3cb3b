#pragma once
// The three-dimensional menu background, until the front end's comes: an additive scene
// ("MenuBackground") with one root object carrying this component. Load adds it (or finds it
// still loaded), Unload removes it; current is none while it is unloaded.
#include "core/Component.h"
#include "foundation/promise/Promise.h"

class MenuBackground : public engine::Component {
 public:
  static constexpr const char* sceneName = "MenuBackground";

  static MenuBackground* current();
  static bool isLoading() { return false; }  // the scene loads within the call
  static Tessolt::Promise<> Load();
  static Tessolt::Promise<> Unload();

  // Shows the rider and the player's current sled tier, clamped to 1..10.
  void ReturnToCurrentBike();
  int shownBikeTier() const { return shownBikeTier_; }

 private:
  int shownBikeTier_ = 0;
};
