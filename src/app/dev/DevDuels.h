#pragma once
// The developer menu of the duels (`--dev-menu DevDuels`): "Matchmake" starts a duel's
// matchmaking as the duel goal does; "Resume" the same with the saved duel in place (the
// matchmaker resumes whenever the duel section holds a current challenge).
#include <string>

#include "ui/framework/Menu.h"

class DevDuels : public Menu<DevDuels> {
 public:
  static constexpr const char* kMatchmake = "Matchmake";
  static constexpr const char* kResume = "Resume";

  std::string localizedTitle() const override { return "Duels"; }
  // The developer start asks for no server time; human matchmaking waits for one.
  void BeforeEnter() override;
  void OnClickAction(const std::string& action);

  // Registers "Menu/Menus/DevDuels".
  static void Register();
};
