/*
 * Passes the race's daily dash screen calls on to the shared EndRaceMenu, which holds the actual
 * state.
 */
#include "menus/endrace/DailyDashEndRaceMenu.h"

#include <memory>

#include "menus/endrace/EndRaceMenu.h"

namespace {
// The one screen the race holds at a time.
std::unique_ptr<DailyDashEndRaceMenu>& Single() {
  static std::unique_ptr<DailyDashEndRaceMenu> single;
  return single;
}
}  // namespace

DailyDashEndRaceScreen* DailyDashEndRaceMenu::Create() {
  // Replaces and destroys the previous screen, so a pointer from an earlier Create must no longer
  // be used.
  Single() = std::make_unique<DailyDashEndRaceMenu>();
  return Single().get();
}

Tessolt::Promise<> DailyDashEndRaceMenu::InitDailyDash(const DailyDashEndRace& race) {
  return EndRaceMenu::Open().InitDailyDash(race);
}

void DailyDashEndRaceMenu::SetInteractable(bool interactable) {
  if (EndRaceMenu* menu = EndRaceMenu::instance()) menu->SetInteractable(interactable);
}

void DailyDashEndRaceMenu::Close() {
  // An end-of-race menu of another kind stays open.
  if (EndRaceMenu* menu = EndRaceMenu::instance(); menu && menu->kind() == EndRaceMenu::Kind::DailyDash) menu->Close();
}
