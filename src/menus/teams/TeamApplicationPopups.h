/*
 * Couples an inbox popup with the rows it shows. A row keeps a copy of one application and a plain
 * pointer to the popup, and forwards accept and decline clicks to it. The popup holds the list,
 * sends the requests and changes the data. A caller opens it, then calls Init with the team, the
 * viewer's right and two callbacks that report a finished accept or decline.
 */
#pragma once
// The applications inbox of the player's team: the pending applications, accepted (the applicant
// joins) or declined by an owner or manager, one at a time.
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "menus/teams/TeamLists.h"
#include "net/CancelableRequest.h"
#include "ui/framework/Popup.h"

class TeamManageApplicationsPopup;

class TeamApplicationEntry : public engine::Component {
 public:
  using Application = ZarnNet::API::Keltrin::TeamApplication;
  engine::Text* nameText = nullptr;
  engine::Text* powerText = nullptr;
  engine::Text* dateText = nullptr;
  engine::Text* messageText = nullptr;
  NormalizedButton* acceptButton = nullptr;
  NormalizedButton* declineButton = nullptr;
  TeamManageApplicationsPopup* teamManageApplicationsMenu = nullptr;
  Application applicationUser;

  void Init(TeamManageApplicationsPopup* inbox, const Application& application, bool mayManage);
  void SetAllowedToManageApplications(bool allowed);
  void OnClickProfilePicture();
  void OnClickedAcceptApplication();
  void OnClickedDeclineApplication();
  const Application& GetTeamApplication() const { return applicationUser; }
  static engine::RectTransform* Make(engine::RectTransform& content, float height);
};

class TeamManageApplicationsPopup : public Popup<TeamManageApplicationsPopup> {
 public:
  using Application = ZarnNet::API::Keltrin::TeamApplication;
  // Compared by content with the failure's error message, so it has to match that text exactly.
  static constexpr const char* alreadyJoinedOtherTeam = "ALREADY_JOINED_OTHER_TEAM";

  std::string teamId, teamName;
  bool allowedToHandleApplications = false;
  std::function<void()> onAcceptApplication;
  // Receives the number of applications left, 0 after the last one was declined.
  std::function<void(int)> onDeclineApplication;
  bool isWaitingResponse = false;
  engine::Handle<CancelableRequest> cancelTeamRequest;
  std::vector<Application> applications;
  engine::RecyclingList* list = nullptr;
  // Used for the list and for its rows alike, so that both stay in step.
  float rowHeight = 150;
  engine::Text* pendingText = nullptr;
  engine::GameObject* loading = nullptr;

  void Init(const std::string& id, const std::string& name, bool mayHandle, std::function<void()> onAccept,
            std::function<void(int)> onDecline);
  void DownloadApplicationsList();
  void OnClickedAcceptApplicationButton(TeamApplicationEntry& row);
  void OnClickedDeclineApplicationButton(TeamApplicationEntry& row);
  void ShowLoading(bool shown);
  int GetNumberOfCells() const { return static_cast<int>(applications.size()); }
  void OnClickBackButton() override;

  // "applications pending N", then "application NAME accept STYLE decline STYLE" per shown row.
  std::vector<std::string> StatusLines() const;
  static TeamManageApplicationsPopup* current();
  static void RegisterTemplate();
  void SetPending(int count);

 private:
  void Remove(const Application& application);
  // The last count given to SetPending. It does not follow applications by itself, so a change of
  // that list has to be followed by a call.
  int pending_ = 0;
};
