#pragma once
// The settings' options popup, until the front end's comes: only its two trail switches. A switch
// sets its toggle in the settings section, saves the section when it is loaded and raises
// onTrailOptionClicked, so the sleds of a running race apply the toggles again.
#include "race/mods/PlayerModsEventHandler.h"

class OptionsPopup {
 public:
  // Raised after a trail option changed; subscribe with a lifetime token so that a destroyed
  // subscriber is never called.
  static inline ModsEvent<> onTrailOptionClicked;

  // "Disable trails": no cosmetic or speed trail unless "only normal trails" is on.
  static void SetDisableTrails(bool on);
  // "Only normal trails": the speed trail instead of the equipped cosmetic trail.
  static void SetOnlyNormalTrails(bool on);
};
