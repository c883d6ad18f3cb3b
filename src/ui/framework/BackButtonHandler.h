#pragma once
// The back key (Escape, which a device's back button arrives as, and a pad's B), decided in one
// place each frame: nothing while a full-screen advert takes it, else the loading screen's menu button, the current
// popup, the running race mode, the current menu, or on the main menu a question whether to quit. With no menu, popup
// or race the game's own start does nothing (its first menu is on the way); a developer view ends. It also names the
// screen on top, which the keys and pads steer through the event system.
#include "core/GameObject.h"
#include "foundation/singleton/SceneSingleton.h"

class BackButtonHandler : public ZarnothUtils::SceneSingleton<BackButtonHandler> {
 public:
  // Escape or any pad's B went down in this frame.
  static bool WentDown();
  // One press of the back key, as a frame in which it went down handles it.
  void OnBackKey();
  // The back action outside races.
  void OnClickClose();
  // The screen the keys and pads steer: the current popup's object, else the loading screen's
  // while it shows, else the current menu's; null when none is up.
  static engine::GameObject* TopScreen();

  // A developer view: a press that no menu, popup or race takes ends the game.
  bool quitsWhereNothingTakesIt = false;

 protected:
  void Init() override;
  void Update() override;

 private:
  // The menus' part of a press, once an asset-pack download is out of the way.
  void InMenus();
};
