#pragma once
// The developer menu of the teams (`--dev-menu DevTeams`): "Finder" opens the team finder as the
// top bar does, "Menu" the team menu on the Team save section's team id, "Create" the creation
// popup, "Manage" the team menu that opens its member management once the team is known; with a
// team id typed in the field, "Info" opens the team information popup by id as a tapped logo
// does, and "InfoDownload" over the finder as a finder row's logo does ("ID nofinder": alone);
// "MoreTickets" with a number N typed: N tickets held, the get-more-tickets popup for event 9001,
// its callback printed ("callback true|false"); "Applications" the inbox of the saved team;
// "Jam" the team menu that shows its team jam tab once the team is known, "Board" that tab with
// the team board over it once the jam is shown, "Goals" the team menu with its goals popup;
// "Chat" the one-to-one chat with "bea" (empty: the chat service is not connected), "ChatLines"
// that chat with one line of each kind put in (own "hi", bea's "yo", bea's ticket request, a
// system line, and a 200-letter line from "<b>x").
#include <string>
#include <vector>

#include "ui/framework/Menu.h"

namespace engine {
class InputField;
}  // namespace engine

class DevTeams : public Menu<DevTeams> {
 public:
  static constexpr const char* kFinder = "Finder";
  static constexpr const char* kMenu = "Menu";
  static constexpr const char* kCreate = "Create";
  static constexpr const char* kManage = "Manage";
  static constexpr const char* kInfo = "Info";
  static constexpr const char* kInfoDownload = "InfoDownload";
  static constexpr const char* kMoreTickets = "MoreTickets";
  static constexpr const char* kApplications = "Applications";
  static constexpr const char* kJam = "Jam";
  static constexpr const char* kGoals = "Goals";
  static constexpr const char* kBoard = "Board";
  static constexpr const char* kChat = "Chat";
  static constexpr const char* kChatLines = "ChatLines";

  engine::InputField* field = nullptr;

  std::string localizedTitle() const override { return "Teams"; }
  // The developer start skips the sign-in that shows the top bar; its teams button is wanted here.
  void BeforeEnter() override;
  void OnClickAction(const std::string& action);

  // The lines of "T print teamfinder|teammenu|createteam|manage|applyteam|tickets|applications|jam|
  // teamgoals|teamboard|chat" ("NAME none" without
  // that screen).
  static std::vector<std::string> Lines(const std::string& which);
  // Registers "Menu/Menus/DevTeams".
  static void Register();
};
