#include "app/dev/DevTeams.h"

#include "app/dev/DevMenuScreens.h"
#include "core/Log.h"
#include "menus/teams/CreateTeamPopup.h"
#include "menus/teams/ManageTeamMembersPopup.h"
#include "menus/teams/TeamFinderMenu.h"
#include "menus/teams/TeamMenu.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Teams.h"

namespace {

engine::Handle<engine::GameObject> Build() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevTeams>(root, "DevTeams");
  engine::GameObject* card = DevMenuScreens::AddPanel(
      root->transform(), {.name = "Card", .position = {0, -40}, .size = {1300, 400}}, DevMenuScreens::kPanelColor);
  const char* names[] = {DevTeams::kFinder, DevTeams::kMenu, DevTeams::kCreate, DevTeams::kManage};
  for (int i = 0; i < 4; ++i) {
    const std::string action = names[i];
    DevMenuScreens::AddButton(
        card->transform(),
        {.name = action, .position = {-465.0f + 310.0f * static_cast<float>(i), 0}, .size = {280, 100}},
        [menu, action] { menu->OnClickAction(action); });
  }
  return root;
}

}  // namespace

void DevTeams::BeforeEnter() {
  Menu<DevTeams>::BeforeEnter();
  TopBarView::Activate(true);
  if (TopBarView* bar = TopBarView::Existing()) bar->Show();
}

void DevTeams::OnClickAction(const std::string& action) {
  engine::Log::Debug("Developer teams menu: " + action);
  if (action == kFinder) {
    if (TeamFinderMenu* finder = TeamFinderMenu::Open()) finder->Init();
  } else if (action == kMenu || action == kManage) {
    if (TeamMenu* team = TeamMenu::Open()) {
      team->openManagementWhenShown = action == kManage;
      team->Init(PlayerData().teams.data.teamId.str());
    }
  } else if (action == kCreate) {
    CreateTeamPopup::Open();
  }
}

std::vector<std::string> DevTeams::Lines(const std::string& which) {
  if (which == "teamfinder") {
    if (const TeamFinderMenu* finder = TeamFinderMenu::current()) return finder->StatusLines();
  } else if (which == "teammenu") {
    if (const TeamMenu* team = TeamMenu::current()) return {team->StatusLine()};
  } else if (which == "createteam") {
    if (const CreateTeamPopup* popup = CreateTeamPopup::current()) return {popup->StatusLine()};
  } else if (which == "manage") {
    if (const ManageTeamMembersPopup* popup = ManageTeamMembersPopup::current()) return popup->StatusLines();
  }
  return {which + " none"};
}

void DevTeams::Register() { UIResources::RegisterMenu<DevTeams>(&Build); }
