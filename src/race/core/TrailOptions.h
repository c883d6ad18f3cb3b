#pragma once
// Stand-in until the options popup comes.
// The settings' options popup: a titled panel with its close button ("Menu/Popups/OptionsPopup",
// built by the menus' stand-ins) and its two trail switches. A switch sets its toggle in the
// settings section, saves the section when it is loaded and raises onTrailOptionClicked, so the
// sleds of a running race apply the toggles again.
#include "race/mods/PlayerModsEventHandler.h"
#include "ui/framework/Popup.h"

class OptionsPopup : public Popup<OptionsPopup> {
 public:
  // Fills the popup (nothing to fill in the least one).
  void Init() {}
  void OnClickBackButton() override { Close(); }

  // Raised after a trail option changed; subscribe with a lifetime token so that a destroyed
  // subscriber is never called. This run's listeners (the RaceObjects record's).
  static ModsEvent<>& onTrailOptionClicked();

  // "Disable trails": no cosmetic or speed trail unless "only normal trails" is on.
  static void SetDisableTrails(bool on);
  // "Only normal trails": the speed trail instead of the equipped cosmetic trail.
  static void SetOnlyNormalTrails(bool on);
};
