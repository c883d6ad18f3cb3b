/*
 * Installs the duel functions into the service records of the backend client, the interface, the
 * progression, the race and the player data, which can then reach duel menus, matchmaking and
 * deletion without naming them. The entries look up the current mode, matchmaker or popup when
 * they are called, so none of these has to exist while the wiring runs. Each record is changed
 * through its own Edit call, and entries not named here keep what they had.
 */
#include "app/DuelsWiring.h"

#include <optional>
#include <string>

#include "menus/duels/PlayVersusFriendPopup.h"
#include "menus/duels/VersusDeleter.h"
#include "menus/duels/VersusEndRaceMenu.h"
#include "menus/duels/VersusLoadingScreen.h"
#include "menus/duels/VersusMatchmaker.h"
#include "menus/garage/BikesMenu.h"
#include "net/NetServices.h"
#include "net/endpoints/DuelEndpoints.h"
#include "progression/ProgressionServices.h"
#include "progression/duels/VersusBotNames.h"
#include "race/RaceServices.h"
#include "race/modes/versus/VersusMode.h"
#include "ui/UIServices.h"
#include "ui/framework/Menu.h"
#include "ui/framework/Popup.h"
#include "userdata/UserDataServices.h"

namespace glimra::app {

void WireDuelServices() {
  ZarnNet::NetServices::Edit([](ZarnNet::NetServices& s) {
    // A fixed name per bot; bot 0 has no seed and draws one.
    s.botName = [](int seed) { return VersusBotNames::GetRandomName(seed != 0, seed); };
  });
  UIServices::Edit([](UIServices& s) { s.duelMatchmakingShowing = [] { return VersusLoadingScreen::isShowing(); }; });
  ProgressionServices::Edit([](ProgressionServices& s) {
    s.isFriendlyDuel = [] {
      const VersusMode* mode = VersusMode::current();
      // Without a running versus mode the answer is false, so callers need not check for a duel
      // first.
      return mode && mode->isFriendlyChallenge();
    };
    s.startDuelMatchmaking = [] {
      // A request made while a matchmaker exists is dropped, so asking twice does not start a
      // second search.
      if (!VersusMatchmaker::current()) VersusMatchmaker::Matchmake();
    };
  });
  RaceServices::Edit([](RaceServices& s) {
    s.duelAbortCancel = [] { VersusDeleter::Abort(); };
    s.duelDeleteChallenge = [](const std::string& mine, const std::string& theirs) {
      VersusDeleter::DeleteChallenge(mine, theirs);
    };
    s.duelDeleteBotChallenge = [](const std::string& mine) { VersusDeleter::DeleteBotChallenge(mine); };
    s.duelCancelChallenge = [](const std::string& mine, const std::string& theirs) {
      VersusDeleter::CancelChallenge(mine, theirs, std::nullopt);
    };
    s.duelOpenGarage = [] { Menu<BikesMenu>::Open(); };
    s.duelOpenFriendPopup = [](const std::string& social, const std::string& userId, const std::string& name) {
      // The popup may fail to open, in which case the request ends without effect.
      if (auto* popup = Popup<PlayVersusFriendPopup>::Open()) popup->Init(social, userId, name, true, nullptr);
    };
    s.createVersusEndRaceScreen = [](GameMode& mode) -> VersusEndRaceScreen* {
      return VersusEndRaceMenu::CreateEndRaceMenu(mode);
    };
  });
  UserDataServices::Edit([](UserDataServices& s) {
    s.isDebuggingChallengeSeconds = [] {
      return ZarnNet::API::Keltrin::Versus::Challenge::isDebuggingChallengeSeconds();
    };
  });
}

}  // namespace glimra::app
