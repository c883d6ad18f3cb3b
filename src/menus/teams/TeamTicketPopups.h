#pragma once
// The team race ticket popups: the get-more-tickets popup shown when a team jam race wants a
// ticket the player lacks (five icons, why, the inbox, and a restart once a ticket is back), and
// the ticket inbox of gifts from team mates, each collected for one more ticket (at most 5).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "menus/teams/TeamLists.h"
#include "net/CancelableRequest.h"
#include "ui/framework/Popup.h"
#include "userdata/RaceEvent.h"

class TeamMenu;
class TeamManageTicketsPopup;

// A ticket flying on real time: it waits 0.4 s, then travels along a spherical path for 0.45 s,
// and is gone 1 s after it appeared.
class TeamTicketFlight : public engine::Component {
 public:
  static constexpr float waitSeconds = 0.4f;
  static constexpr float flightSeconds = 0.45f;
  static constexpr float lifeSeconds = 1.0f;
  engine::Vector3 from, to;
  std::function<void()> onArrived;
  float elapsed = 0;
  bool arrived = false;

  static engine::Vector3 Slerp(engine::Vector3 a, engine::Vector3 b, float t);
  // A flight under `holder` from `from` to `to` (world points).
  static TeamTicketFlight* Start(engine::Transform& holder, engine::Vector3 from, engine::Vector3 to,
                                 std::function<void()> arrivedAction);

 protected:
  void Update() override;
};

class TeamGetMoreTicketsPopup : public Popup<TeamGetMoreTicketsPopup> {
 public:
  static constexpr int icons = ZarnNet::API::Keltrin::TeamTicket::maxTeamTickets;
  static inline const engine::Color onColor{0, 1, 0, 1};
  static inline const engine::Color offColor{0.65f, 0.65f, 0.65f, 1};

  std::function<void(bool)> onCloseCallback;
  RaceEvent currentRace;
  engine::Handle<TeamTicketFlight> effect;
  engine::RectTransform* ticketHolder = nullptr;
  engine::Text* mainText = nullptr;
  engine::Text* descriptionText = nullptr;
  NormalizedButton* restartButton = nullptr;
  engine::GameObject* inboxNotification = nullptr;
  engine::RectTransform* effectHolder = nullptr;
  engine::GameObject* loading = nullptr;

  // Callers open it only with fewer than 1 ticket; the action runs once, true for a restart.
  void Init(const RaceEvent& race, std::function<void(bool)> onClose);
  void Refresh();
  void OnClickRestart();
  void OnClickClose();
  void OnClickTicketInbox();
  void ShowLoading(bool shown);
  const RaceEvent& GetCurrentRace() const { return currentRace; }
  void OnClickBackButton() override;
  // The terms of the main and description texts for this many held tickets.
  static std::pair<const char*, const char*> TextTerms(int held, bool giftsWaiting);
  // Makes a holder's icons exactly five: the surplus removed, copies of the first added.
  static void MakeFiveIcons(engine::RectTransform& holder);

  // "tickets restart on|off TERM held N/5".
  std::string StatusLine() const;
  static TeamGetMoreTicketsPopup* current();
  static void RegisterTemplate();

 private:
  void Call(bool restart);
  std::string mainTerm_;
};

class TeamTicketEntry : public engine::Component {
 public:
  engine::Text* nameText = nullptr;
  engine::Text* dateText = nullptr;
  NormalizedButton* collectButton = nullptr;
  engine::Text* collectText = nullptr;
  TeamManageTicketsPopup* teamManageTicketsPopup = nullptr;
  ZarnNet::API::Keltrin::TeamTicket ticket;

  void Init(TeamManageTicketsPopup* inbox, const ZarnNet::API::Keltrin::TeamTicket& shown);
  void RefreshCollectButton(bool atMax);
  void OnClickedCollectButton();
  void OnClickInspectTicketGiver();
  const ZarnNet::API::Keltrin::TeamTicket& GetTicket() const { return ticket; }
  static engine::RectTransform* Make(engine::RectTransform& content, float height);
};

class TeamManageTicketsPopup : public Popup<TeamManageTicketsPopup> {
 public:
  using Ticket = ZarnNet::API::Keltrin::TeamTicket;
  static constexpr float watchSeconds = 2;

  TeamMenu* teamMenu = nullptr;
  TeamGetMoreTicketsPopup* getMoreTicketsPopup = nullptr;
  std::optional<std::vector<Ticket>> ticketList;
  bool isWaitingResponse = false;
  engine::Handle<CancelableRequest> cancelTeamRequest;
  int ticketCountAtLastCheck = 0;
  float timer = 0;
  engine::Handle<TeamTicketFlight> effect;
  engine::Text* statisticsText = nullptr;
  engine::RecyclingList* list = nullptr;
  float rowHeight = 110;
  engine::RectTransform* effectHolder = nullptr;
  engine::GameObject* loading = nullptr;

  void Init(TeamMenu* menu, TeamGetMoreTicketsPopup* moreTickets);
  void DownloadTicketsList();
  void RefreshTexts();
  void RefreshEntries();
  void ShowLoading(bool shown);
  void OnClickedCollectTicketButton(TeamTicketEntry& row);
  void OnClickedClose();
  int GetNumberOfCells() const { return ticketList ? static_cast<int>(ticketList->size()) : 0; }
  void OnClickBackButton() override;
  // In a team and holding more than 4.
  static bool IsAtMaxTickets();
  // "<color=#FFD02E>N</color> uncollected | yours <color=#00FF00>H/5</color>".
  static std::string StatisticsText(int uncollected, int held);

  // "ticket NAME Proceed|Disabled" per shown row.
  std::vector<std::string> StatusLines() const;
  static TeamManageTicketsPopup* current();
  static void RegisterTemplate();

 protected:
  void Update() override;
};
