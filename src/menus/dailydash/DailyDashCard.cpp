#include "menus/dailydash/DailyDashCard.h"

#include "ui/widgets/FormWidgets.h"

void DailyDashCard::Init(bool unlocked, bool force) {
  if (!force && shownUnlocked == unlocked) return;
  shownUnlocked = unlocked;
  ++rebuilds;
  if (title) LocalizeLabel(*title, "Menu/GameModeMenu/DailyDash");
  if (status) LocalizeLabel(*status, unlocked ? "Menu/GameModeMenu/Open" : "Menu/GameModeMenu/Locked");
}
