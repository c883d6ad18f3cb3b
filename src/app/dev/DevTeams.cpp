/*
 * Opens the team screens in chosen states and reports what they show. A button press comes to
 * OnClickAction with its action name, which opens the screen and initialises it from the saved
 * Teams section, the text field or fixed sample data. Lines goes the other way: it finds the
 * screen that is currently up and returns its status lines, without opening anything. The two
 * share no state of their own; they meet only in the screens and the saved team data.
 */
#include "app/dev/DevTeams.h"

#include <charconv>
#include <cstdio>
#include <iterator>

#include "app/dev/DevMenuScreens.h"
#include "core/Log.h"
#include "engine/ui/InputField.h"
#include "menus/teams/ApplyToJoinTeamPopup.h"
#include "menus/teams/CreateTeamPopup.h"
#include "menus/teams/ManageTeamMembersPopup.h"
#include "menus/teams/TeamFinderMenu.h"
#include "menus/teams/TeamApplicationPopups.h"
#include "menus/teams/TeamChat.h"
#include "menus/teams/TeamGoalsPopup.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "menus/teams/TeamJamPopups.h"
#include "menus/teams/TeamJamTab.h"
#include "menus/teams/TeamMenu.h"
#include "menus/teams/TeamTicketPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Teams.h"

namespace {

engine::Handle<engine::GameObject> Build() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevTeams>(root, "DevTeams");
  menu->field = DevMenuScreens::AddBackdropAndField(root->transform());
  engine::GameObject* card = DevMenuScreens::AddPanel(
      root->transform(), {.name = "Card", .position = {0, -40}, .size = {1300, 400}}, DevMenuScreens::kPanelColor);
  const char* names[] = {DevTeams::kFinder,   DevTeams::kMenu,         DevTeams::kCreate,      DevTeams::kManage,
                         DevTeams::kInfo,     DevTeams::kInfoDownload, DevTeams::kMoreTickets, DevTeams::kApplications,
                         DevTeams::kJam,      DevTeams::kGoals,        DevTeams::kBoard,       DevTeams::kChat,
                         DevTeams::kChatLines};
  // Taken from the array, so a new name gets its button without a count to keep in step.
  constexpr int kCount = static_cast<int>(std::size(names));
  for (int i = 0; i < kCount; ++i) {
    const std::string action = names[i];
    // Seven buttons to a row: number 9 is in column 2 of the lower row, at x = -180, y = -80.
    // Names past the fourteenth would land on the lower row's buttons, since there are only two
    // heights.
    DevMenuScreens::AddButton(card->transform(),
                              {.name = action,
                               .position = {-540.0f + 180.0f * static_cast<float>(i % 7), i < 7 ? 80.0f : -80.0f},
                               .size = {170, 100}},
                              [menu, action] { menu->OnClickAction(action); });
  }
  return root;
}

}  // namespace

void DevTeams::BeforeEnter() {
  Menu<DevTeams>::BeforeEnter();
  TopBarView::Activate(true);
  // The bar may not exist even after Activate, hence the check before it is shown.
  if (TopBarView* bar = TopBarView::Existing()) bar->Show();
}

void DevTeams::OnClickAction(const std::string& action) {
  engine::Log::Debug("Developer teams menu: " + action);
  if (action == kFinder) {
    if (TeamFinderMenu* finder = TeamFinderMenu::Open()) finder->Init();
  } else if (action == kMenu || action == kManage || action == kJam || action == kGoals || action == kBoard) {
    if (TeamMenu* team = TeamMenu::Open()) {
      // The wishes are stored on the menu before Init, so they are in place by the time the team
      // is known. These two are written on each press, so "Menu" after "Manage" clears the earlier
      // wish.
      team->openManagementWhenShown = action == kManage;
      team->openGoalsWhenShown = action == kGoals;
      // The board belongs to the jam tab, so both actions select that tab, and "Board" also leaves
      // a wish on the tab itself.
      if (action == kJam || action == kBoard) team->openTabWhenShown = TeamMenu::Tab::TeamJam;
      if (action == kBoard && team->jamTab) team->jamTab->openBoardWhenShown = true;
      team->Init(PlayerData().teams.data.teamId.str());
    }
  } else if (action == kChat || action == kChatLines) {
    ChatPopup* popup = ChatPopup::Open();
    if (!popup) return;
    popup->Init("bea", "bea", "bea");
    // The chat widget may be missing. "Chat" ends here with the popup open; only "ChatLines" goes
    // on to put lines in.
    MessageScroller* lines = popup->chatWidget ? popup->chatWidget->messageScroller : nullptr;
    if (action != kChatLines || !lines) return;
    const auto& credential = ZarnNet::Net().credential;
    // The own line carries the signed-in user's id; "me" stands in when there is no credential.
    lines->AddMessage(credential ? credential->userId : std::string("me"), credential ? credential->username : "me",
                      "hi");
    lines->AddMessage("bea", "bea", "yo");
    lines->AddMessage("bea", "bea", ChatMessage::ticketRequestText);
    lines->AddSystemMessage("bea joined the team");
    // The name holds a tag and the text has no blank to wrap at, which the plain lines above do
    // not cover.
    lines->AddMessage("bx", "<b>x", std::string(200, 'w'));
  } else if (action == kCreate) {
    CreateTeamPopup::Open();
  } else if (action == kApplications) {
    const auto& data = PlayerData().teams.data;
    // The inbox gets the saved team's id and name, and callbacks that do nothing, as no screen
    // behind it needs to hear of changes.
    if (auto* inbox = TeamManageApplicationsPopup::Open())
      inbox->Init(
          data.teamId.str(), data.teamName.str(), true, [] {}, [](int) {});
  } else if (action == kMoreTickets) {
    const std::string text = field ? field->text() : std::string();
    int held = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), held);
    // The field must be a whole number from 0 to 5 and nothing else: "3" is taken, while "", "3 "
    // and "6" are refused before any data is touched.
    if (error != std::errc() || end != text.data() + text.size() || held < 0 || held > 5) {
      engine::Log::Warning("Developer teams menu: \"MoreTickets\" cannot read \"" + text + "\"");
      return;
    }
    // This changes the player's saved ticket count, and the value stays after the popup is closed.
    // It is set before the popup opens so that the popup finds the new count.
    PlayerData().teams.data.ticketCount = held;
    PlayerData().teams.Save();
    // Only the id is filled in; the event's other fields keep their defaults.
    RaceEvent jam;
    jam.id = 9001;
    if (auto* popup = TeamGetMoreTicketsPopup::Open())
      popup->Init(jam, [](bool restart) {
        std::printf("callback %s\n", restart ? "true" : "false");
        std::fflush(stdout);
      });
  } else if (action == kInfo || action == kInfoDownload) {
    std::string id = field ? field->text() : std::string();
    // "42 nofinder" ends with the 9-character suffix, so the 11 characters are cut to 2 and the id
    // is "42". The suffix is cut for "Info" as well, which opens no finder either way.
    const bool alone = id.ends_with(" nofinder");
    if (alone) id.resize(id.size() - std::string_view(" nofinder").size());
    if (action == kInfo) {
      if (auto* popup = ApplyToJoinTeamPopup::Open()) popup->InitButDownloadFirst(id, nullptr);
      return;
    }
    // The finder stays null when the popup is wanted alone or the finder does not open, and the
    // popup is then given null. Otherwise it opens first, so that the popup comes over it.
    TeamFinderMenu* finder = nullptr;
    if (!alone && (finder = TeamFinderMenu::Open())) finder->Init();
    if (auto* popup = ApplyToJoinTeamPopup::Open()) popup->DownloadTeamInfoAndInit(id, std::nullopt, finder);
  }
}

// A branch whose screen is not up does not return; it drops to the last line, as an unknown name
// does, so the answer is never empty for want of a screen.
std::vector<std::string> DevTeams::Lines(const std::string& which) {
  if (which == "teamfinder") {
    if (const TeamFinderMenu* finder = TeamFinderMenu::current()) return finder->StatusLines();
  } else if (which == "teammenu") {
    if (const TeamMenu* team = TeamMenu::current()) return {team->StatusLine()};
  } else if (which == "createteam") {
    if (const CreateTeamPopup* popup = CreateTeamPopup::current()) return {popup->StatusLine()};
  } else if (which == "manage") {
    if (const ManageTeamMembersPopup* popup = ManageTeamMembersPopup::current()) return popup->StatusLines();
  } else if (which == "applications") {
    if (const auto* inbox = TeamManageApplicationsPopup::current()) return inbox->StatusLines();
  } else if (which == "tickets") {
    // Two popups share this name. Their lines are joined, the get-more popup's first, and "tickets
    // none" is given only when neither adds a line.
    std::vector<std::string> lines;
    if (const auto* popup = TeamGetMoreTicketsPopup::current()) lines.push_back(popup->StatusLine());
    if (const auto* inbox = TeamManageTicketsPopup::current())
      for (std::string& line : inbox->StatusLines()) lines.push_back(std::move(line));
    if (!lines.empty()) return lines;
  } else if (which == "jam") {
    // The team menu can exist while hidden, so its being active is checked too; a hidden menu gets
    // the pending line below instead.
    if (const TeamMenu* team = TeamMenu::current(); team && team->jamTab && team->gameObject().activeInHierarchy())
      return team->jamTab->StatusLines();
    // Off the menus (a jam race loading or running): whether a team ticket waits to be spent.
    return {std::string("jam none pending ") + (PlayerData().teams.data.HasPendingTicketSpend() ? "true" : "false")};
  } else if (which == "teamgoals") {
    if (const auto* popup = TeamGoalsPopup::current()) return popup->StatusLines();
  } else if (which == "teamboard") {
    if (const auto* popup = TeamLeaderboardPopup::current()) return popup->StatusLines();
  } else if (which == "chat") {
    if (const auto* popup = ChatPopup::current(); popup && popup->chatWidget && popup->chatWidget->messageScroller)
      return popup->chatWidget->messageScroller->StatusLines();
  } else if (which == "applyteam") {
    if (const ApplyToJoinTeamPopup* popup = ApplyToJoinTeamPopup::current()) return {popup->StatusLine()};
  }
  return {which + " none"};
}

void DevTeams::Register() { UIResources::RegisterMenu<DevTeams>(&Build); }
