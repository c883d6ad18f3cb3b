#pragma once
// The league qualification's end-of-race screen: the player's picture and name, the raced
// track, the racing time left and the track's stored qualifying time, with Restart (refused once
// the time is out) and the way back to the menus. The back key goes to the menus.
#include <optional>
#include <string>

#include "race/core/EndRaceScreen.h"
#include "ui/framework/Menu.h"

namespace engine {
class Text;
}
class ProfilePicture;

class LeagueQualifyEventEndRaceMenu : public Menu<LeagueQualifyEventEndRaceMenu>, public LeagueEndRaceScreen {
 public:
  engine::Text* trackNameLabel = nullptr;
  engine::Text* playerBestTimeLabel = nullptr;
  engine::Text* timeLeftLabel = nullptr;
  engine::Text* username = nullptr;
  ProfilePicture* yourAvatar = nullptr;

  // The race's factory: the screen opened as the current menu; null without its template.
  static LeagueEndRaceScreen* CreateEndRaceMenu();
  // Registers the screen's template.
  static void RegisterTemplate();
  // "m:ss.fff" of a stored qualifying time, "N/A" without one.
  static std::string BestTimeText(std::optional<float> seconds);
  // Two-digit minutes and seconds, a started second counted whole.
  static std::string TimeLeftText(float seconds);

  void Init(const LeagueEndRace& race) override;
  void Close() override { Menu<>::Close(); }
  std::string localizedTitle() const override;
  bool showTopbar() const override { return false; }
  void OnClickClose() override { OnClickGoToMenu(); }
  void OnClickRestart();
  void OnClickGoToMenu();

 private:
  LeagueEndRace race_;
};
