#pragma once
// The player's team home: four tabs (chat, team info, team jam, about) that fade 10 a second, the
// management and ticket button pairs that slide with them, the header and team info section, the
// member list, the race tickets with their 5 s refill, the next-ticket and request texts, the
// ticket request through the chat and a ticket gift to a team mate. It chooses the current and
// next team jam from the event list. The team itself is downloaded only when a developer start's
// answers cover that request; otherwise the screen stays on its loading indicator.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Math.h"
#include "core/Object.h"
#include "menus/teams/TeamLists.h"
#include "net/CancelableRequest.h"
#include "ui/framework/Menu.h"
#include "userdata/RaceEvent.h"

class TeamLogo;
class ManageTeamMembersPopup;
class TeamJamTab;
class GroupChatWidget;
namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

// A tab button of the team screens: the frame and colour of its state, and a taller size selected.
class TeamMenuTabButton : public engine::Component {
 public:
  bool isSelected = false;
  engine::Color selectedColor{0.2f, 0.45f, 0.8f, 1};
  engine::Color normalColor{0.16f, 0.2f, 0.28f, 1};
  float selectedHeight = 0;
  engine::Image* innerBackground = nullptr;
  engine::GameObject* selectionFrame = nullptr;
  engine::Button* button = nullptr;

  void SetSelected(bool selected);
  bool IsSelected() const { return isSelected; }
  static TeamMenuTabButton* Make(engine::RectTransform& parent, const widgets::BoxDef& at, const char* term);

 private:
  std::optional<engine::Vector2> initialSize_;
};

class TeamMenu : public Menu<TeamMenu> {
 public:
  using Team = ZarnNet::API::Keltrin::Team;
  using Member = ZarnNet::API::Keltrin::KeltrinTeamMember;
  enum class Tab { Chat = 0, TeamInfo = 1, TeamJam = 2, About = 3 };
  enum class Screen { Loading, Team, Retry };
  static constexpr float fadeSpeedDefault = 10;
  static constexpr float slideSeconds = 0.35f;
  static constexpr float slideOutDistance = 800;
  static constexpr double ticketCheckSeconds = 5;
  static constexpr double teamDownloadTimeLimit = 20;
  static constexpr int ticketIconsPerHolder = 5;

  // The window of one team jam, as the event list gives it (server milliseconds).
  struct EventWindow {
    std::int64_t id = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    int trackCount = 0;
    std::string firstTrackBoardId;
    bool activeAt(std::int64_t now) const { return start < now && now < end; }
  };
  struct EventChoice {
    std::optional<EventWindow> current, next;
  };
  // One event of the event list's answer, read as its window.
  static EventWindow ReadEventWindow(const nlohmann::json& event);
  // The current and next team jam of an event list at `now`.
  static EventChoice ChooseEvents(const std::vector<EventWindow>& events, std::int64_t now,
                                  std::int64_t lastTeamEventId);
  // A term with its localisation parameters, as the ticket labels show them.
  struct TermText {
    std::string term;
    std::map<std::string, std::string> params;
    bool interactable = false;
  };
  // The next-ticket label: s the seconds until the next ticket (raw, maybe negative).
  static TermText NextTicketText(bool activeJam, std::int64_t secondsUntilNext);
  // The request-tickets button for r seconds until a request is allowed.
  static TermText RequestButtonText(bool activeJam, std::int64_t secondsUntilRequest);
  // The header's and team info section's rank texts.
  static std::pair<std::string, std::string> RankTexts(std::int64_t rank);
  // The progress of the first and second button of a sliding pair, t seconds in.
  static std::pair<float, float> SlideProgress(float t);

  std::string teamId;
  std::optional<Team> team;
  std::optional<std::vector<Member>> members;
  std::optional<EventWindow> currentRaceEvent, nextRaceEvent;
  // The same jams as the event list gave them.
  std::optional<RaceEvent> currentJam, nextJam;
  TeamJamTab* jamTab = nullptr;
  GroupChatWidget* groupChat = nullptr;
  bool didDownloadEvents = false;
  Tab currentlySelectedTab = Tab::Chat;
  float fadeSpeed = fadeSpeedDefault;
  double ticketTimer = 0;
  std::vector<std::string> friendsList;
  double timeAtLastTeamDownload = 0;
  engine::Handle<CancelableRequest> eventRequest, giftRequest, teamRequest;
  Screen screen = Screen::Loading;
  // Opens the member management once the team is known (the developer menu's "Manage").
  bool openManagementWhenShown = false;
  // The tab chosen once the team is known (the developer menu's "Jam").
  std::optional<Tab> openTabWhenShown;
  // Opens the team goals once the team is known (the developer menu's "Goals").
  bool openGoalsWhenShown = false;

  engine::GameObject* loadingScreen = nullptr;
  engine::GameObject* teamScreen = nullptr;
  engine::GameObject* retryPanel = nullptr;
  engine::GameObject* myTeamPanel = nullptr;
  std::array<engine::CanvasGroup*, 4> tabGroups{};
  std::array<TeamMenuTabButton*, 4> tabButtons{};
  TeamLogo* headerLogo = nullptr;
  engine::Text* headerName = nullptr;
  engine::Text* headerMembers = nullptr;
  engine::Text* headerRank = nullptr;
  engine::Text* sectionMembers = nullptr;
  engine::Text* sectionName = nullptr;
  engine::Text* sectionRank = nullptr;
  engine::Text* sectionCountry = nullptr;
  engine::Text* sectionLanguage = nullptr;
  engine::Text* sectionType = nullptr;
  engine::Text* sectionPower = nullptr;
  engine::Text* sectionMessage = nullptr;
  TeamMemberList* memberList = nullptr;
  std::vector<std::vector<engine::Image*>> ticketHolders;
  std::vector<engine::Text*> nextTicketLabels;
  engine::Button* requestTicketsButton = nullptr;
  engine::Text* requestTicketsLabel = nullptr;
  // The management pair (applications inbox, manage members) and the ticket pair (tickets inbox,
  // request tickets).
  std::array<engine::RectTransform*, 2> managementPair{}, ticketPair{};
  engine::GameObject* editMessageButton = nullptr;
  engine::GameObject* applicationsDot = nullptr;
  engine::GameObject* ticketsDot = nullptr;
  engine::GameObject* goalsDot = nullptr;
  // Where the chat command goes: the team chat.
  std::function<void(const std::string&)> sendChatCommand;

  std::string localizedTitle() const override;
  void Init(const std::string& id);
  void DownloadTeamEvents();
  void DownloadTeam();
  void RefreshCurrentlyShownTeam();
  void ShowTab(Tab tab);
  void GoToChatTab() { ShowTab(Tab::Chat); }
  void GoToJamTab() { ShowTab(Tab::TeamJam); }
  void OnClickTab(Tab tab);
  int GetMyMemberRank() const;
  bool IsFriend(const Member& member) const;
  bool FindUser(const std::string& userId) const;
  void UpdateTeamRank(std::int64_t rank);
  void RefreshTicketsDisplay();
  void RefreshNextTicketText();
  void RefreshRequestButton();
  void OnClickRequestTickets();
  void OnClickRetry() { ShowScreen(Screen::Loading); }
  void OnClickManageMembers(bool editMessage);
  // The applications inbox, handled by owners and managers.
  void OnClickApplications();
  // The team's weekly goals.
  void OnClickGoals();
  // The team's information popup, information only, with the friends who are members.
  void OnClickTeamLogo();
  void GiftTicket(const std::string& receiverUserId, engine::Vector2 buttonPosition,
                  std::int64_t ticketRequestCreationTime, std::function<void(bool)> succeeded);
  void ShowNoLongerInATeamPopup();
  bool isReadyToDownloadEventData() const { return members.has_value() && didDownloadEvents; }
  bool activeJam() const;
  std::int64_t currentEventId() const { return currentRaceEvent ? currentRaceEvent->id : 0; }
  void ShowScreen(Screen shown);
  // The tickets refill: due tickets added and the section saved; then the labels.
  void CheckTickets();

  // "teammenu loading|team|retry tab chat|info|jam|about rank TEXT tickets N".
  std::string StatusLine() const;
  static TeamMenu* current();
  static void Register();

 protected:
  void Start() override;
  void OnEnter() override;
  void Update() override;

 private:
  void StepFade(float dt);
  void StepSlide(float dt);
  void RemoveFinderBelow();
  bool fading_ = false, sliding_ = false;
  float slideTime_ = 0;
  std::array<engine::Vector2, 2> managementHome_{}, ticketHome_{};
  std::array<engine::Vector2, 2> managementStart_{}, ticketStart_{};
  bool managementIn_ = false;
  bool started_ = false;
  bool downloadWhenActive_ = false;
};
