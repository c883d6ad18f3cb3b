/*
 * Gives the modes their end-of-race screens by calling the factories in RaceServices, so the race
 * needs no menu class, and remembers which EndRaceScreen is open. A missing factory, or one that
 * returns null, ends in a null pointer the caller must test.
 */
#include "race/core/EndRaceScreen.h"

#include "core/Log.h"
#include "race/RaceServices.h"

namespace {
// The open screen; it clears itself when it closes or goes.
EndRaceScreen*& Live() {
  static EndRaceScreen* live = nullptr;
  return live;
}

// Treats an empty factory and a null result alike: both are logged under the given name and return
// null.
template <class T, class F>
T* Made(const F& factory, const char* what) {
  T* made = factory ? factory() : nullptr;
  if (!made) engine::Log::Error(std::string("No ") + what + ": the race ends without it");
  return made;
}
}  // namespace

// Destroying the open screen clears the pointer, so live() does not return a dead object.
EndRaceScreen::~EndRaceScreen() { SetLive(false); }

EndRaceScreen* EndRaceScreen::OpenGeneral() {
  return Made<EndRaceScreen>(RaceServices::Get().openEndRaceScreen, "end-of-race screen");
}

EndRaceScreen* EndRaceScreen::Create() {
  return Made<EndRaceScreen>(RaceServices::Get().createEndRaceScreen, "career end-of-race screen");
}

// Unlike the screens, a missing preloader is not logged.
PodiumPreloader* EndRaceScreen::CreatePodiumPreloader() {
  const auto& factory = RaceServices::Get().createPodiumPreloader;
  return factory ? factory() : nullptr;
}

EndRaceScreen* EndRaceScreen::live() { return Live(); }

// Only the screen marked open can clear the pointer: if B opened after A, A's late closing leaves
// B live.
void EndRaceScreen::SetLive(bool isLive) {
  if (isLive)
    Live() = this;
  else if (Live() == this)
    Live() = nullptr;
}

DailyDashEndRaceScreen* DailyDashEndRaceScreen::Create() {
  return Made<DailyDashEndRaceScreen>(RaceServices::Get().createDailyDashEndRaceScreen,
                                      "daily dash end-of-race screen");
}

EventEndRaceScreen* EventEndRaceScreen::Create(GameMode& mode) {
  const auto& factory = RaceServices::Get().createEventEndRaceScreen;
  EventEndRaceScreen* made = factory ? factory(mode) : nullptr;
  if (!made) engine::Log::Error("No event end-of-race screen: the race ends without it");
  return made;
}

VersusEndRaceScreen* VersusEndRaceScreen::Create(GameMode& mode) {
  const auto& factory = RaceServices::Get().createVersusEndRaceScreen;
  VersusEndRaceScreen* made = factory ? factory(mode) : nullptr;
  if (!made) engine::Log::Error("No duel end-of-race screen: the duel ends without it");
  return made;
}

LeagueEndRaceScreen* LeagueEndRaceScreen::Open() {
  return Made<LeagueEndRaceScreen>(RaceServices::Get().openLeagueEndRaceScreen, "league end-of-race screen");
}
