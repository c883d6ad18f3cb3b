#pragma once
// The shared effects canvas above the HUD, until the UI's comes: races switch it off while they
// run. Nothing is drawn.
class FXCanvas {
 public:
  static void ActivateCanvas() { active_ = true; }
  static void DeactivateCanvas() { active_ = false; }
  static bool isActive() { return active_; }

 private:
  static inline bool active_ = true;
};
