#pragma once
// The league qualification's end-of-race screen until the league screens come: the run's time,
// the track's qualifier time and the racing time left, with Restart (refused once the time is
// out) and Exit. The back key exits.
#include <string>

#include "race/core/EndRaceScreen.h"
#include "ui/framework/Menu.h"

namespace engine {
class Text;
}

class LeagueQualifyEventEndRaceMenu : public Menu<LeagueQualifyEventEndRaceMenu>, public LeagueEndRaceScreen {
 public:
  engine::Text* body = nullptr;

  // The race's factory: the screen opened as the current menu; null without its template.
  static LeagueEndRaceScreen* CreateEndRaceMenu();
  // Registers the screen's template.
  static void RegisterTemplate();
  // The result lines the screen shows.
  static std::string ResultText(const LeagueEndRace& race);

  void Init(const LeagueEndRace& race) override;
  void Close() override { Menu<>::Close(); }
  std::string localizedTitle() const override;
  bool showTopbar() const override { return false; }
  void OnClickClose() override { OnClickExit(); }
  void OnClickRestart();
  void OnClickExit();

 private:
  LeagueEndRace race_;
};
