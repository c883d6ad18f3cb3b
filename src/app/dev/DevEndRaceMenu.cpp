/*
 * Shows one button that opens the end-of-race leaderboard panel with real figures. The click
 * starts a chain of two requests: the player's best time on a fixed board is loaded first, then
 * the server is asked which rank that time has, and the answer opens the panel. A failure at
 * either step only logs a warning and leaves the panel as it was.
 */
#include "app/dev/DevEndRaceMenu.h"

#include <memory>

#include <fmt/format.h>

#include "app/dev/DevMenuScreens.h"
#include "core/Log.h"
#include "menus/endrace/EndRaceLeaderboard.h"
#include "net/HighscoreManager.h"
#include "net/endpoints/ScoreEndpoints.h"
#include "ui/framework/UIResources.h"

namespace {

engine::Handle<engine::GameObject> Build() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevEndRaceMenu>(root, "DevEndRaceMenu");
  engine::GameObject* card = DevMenuScreens::AddPanel(root->transform(), "Card", {0.5f, 1}, {1000, 200}, {0, -160},
                                                      DevMenuScreens::kPanelColor);
  const std::string action = DevEndRaceMenu::kLeaderboard;
  DevMenuScreens::AddButton(card->transform(), action, {0.5f, 0.5f}, {420, 100}, {0, 0},
                            [menu, action] { menu->OnClickAction(action); });
  // The panel hangs under the root beside the card, so it is laid out independently of the button.
  // It is initialised here once, and each click only calls Open on it.
  menu->leaderboard = EndRaceLeaderboard::Build(root->transform());
  engine::AsRect(menu->leaderboard->transform())->SetAnchoredPosition({0, -120});
  menu->leaderboard->Init();
  return root;
}

}  // namespace

void DevEndRaceMenu::OnClickAction(const std::string& action) {
  engine::Log::Debug("Developer end-of-race menu: " + action);
  if (action != kLeaderboard || !leaderboard) return;
  // The replies may come after the menu has been destroyed, so the handlers hold this handle and
  // not a bare pointer.
  engine::Handle<engine::Component> self(this);
  const std::string board = kBoard;
  // The rank request needs the time as its score, so it can be sent only once this one has
  // answered.
  ZarnNet::HighscoreManager::LoadLocalHighscore(self, board)
      .Then([self, board](const ZarnNet::HighscoreManager::LocalHighscore& best) {
        const double time = best.highscore.time;
        ZarnNet::API::GetLeaderboardRank::SendRequest(self,
                                                      [board, time](ZarnNet::API::GetLeaderboardRankRequest& request) {
                                                        // Boards and scores are parallel lists with one
                                                        // entry each, which is why the answer's first rank
                                                        // is the one wanted.
                                                        request.boardIds = {board};
                                                        request.scores = {time};
                                                      })
            .Then([self, board](const std::shared_ptr<ZarnNet::API::GetLeaderboardRankResponse>& answer) {
              // Get gives null once the menu is gone. The cast holds because the handle was made
              // from this very menu.
              auto* menu = static_cast<DevEndRaceMenu*>(self.Get());
              if (!menu || !answer || answer->ranks.empty()) return;
              const ZarnNet::API::BoardRank& rank = answer->ranks.front();
              engine::Log::Debug(
                  fmt::format("Developer end-of-race menu: rank {} of {} on {}", rank.rank, rank.totalPlayers, board));
              // The number of players is passed twice, as the board's size and as the earlier
              // rank: rank 12 of 340 opens with 12, 340, 340.
              menu->leaderboard->Open(board, rank.rank, rank.totalPlayers, rank.totalPlayers, false);
            })
            .Fail([](const Tessolt::Value&) {
              engine::Log::Warning("Developer end-of-race menu: the board's rank could not be had");
            });
      })
      .Fail(
          [](const Tessolt::Value&) { engine::Log::Warning("Developer end-of-race menu: no best time on the board"); });
}

void DevEndRaceMenu::Register() { UIResources::RegisterMenu<DevEndRaceMenu>(&Build); }
