#pragma once
// The team information popup: one team's facts, friends and a short member list, and below them
// what the player may do with it: apply to a request-only team, join an open one, or leave their
// own. Opened over the finder (a row's logo: the team downloaded first), from the team menu's
// logo (information only) or from any team logo by id.
#include <optional>
#include <string>
#include <vector>

#include "menus/teams/TeamLists.h"
#include "net/CancelableRequest.h"
#include "ui/framework/Popup.h"

class FriendCounter;
class InputValidator;
class TeamFinderMenu;
class TeamLogo;
class TeamMenu;
namespace engine {
class InputField;
}  // namespace engine

class ApplyToJoinTeamPopup : public Popup<ApplyToJoinTeamPopup> {
 public:
  using Team = ZarnNet::API::Keltrin::Team;
  using Member = ZarnNet::API::Keltrin::KeltrinTeamMember;
  using Status = NormalizedButton::Status;

  // What the lower part of the popup shows.
  struct LowerScreen {
    bool apply = false;          // the apply screen, else the info screen
    std::string infoTerm;        // the info text's term, empty for none
    std::optional<Status> info;  // the info button, none when hidden
    bool leave = false;
    bool operator==(const LowerScreen&) const = default;
  };
  // The lower screen for a team of `members` with minimum power `minimum` and this type, seen by
  // a player of highest power `power`.
  static LowerScreen LowerScreenOf(bool ownTeam, bool infoOnly, bool inTeam, bool wayBack, int members, int power,
                                   int minimum, int type);

  Team team;
  std::vector<Member> members;
  std::optional<std::vector<std::string>> friends;
  TeamFinderMenu* teamFinderMenu = nullptr;
  TeamMenu* teamMenu = nullptr;
  bool isWaitingResponse = false;
  engine::Handle<CancelableRequest> cancelTeamRequest, cancelDownloadCurrentEvent;
  // Set once an application is sent, for the rest of the run; the finder checks for acceptance
  // while it is set and clears it when the player enters a team.
  static bool didApplyToTeam();
  static void SetDidApplyToTeam(bool applied);

  TeamLogo* teamLogo = nullptr;
  engine::Text* nameText = nullptr;
  engine::Text* membersText = nullptr;
  engine::Text* countryText = nullptr;
  engine::Text* languageText = nullptr;
  engine::Text* typeText = nullptr;
  engine::Text* averagePowerText = nullptr;
  engine::Text* minimumPowerText = nullptr;
  engine::Text* recruitmentText = nullptr;
  engine::Text* rankText = nullptr;
  engine::GameObject* friendSection = nullptr;
  FriendCounter* friendCounter = nullptr;
  TeamMemberListShortEntries* memberList = nullptr;
  engine::GameObject* applyScreen = nullptr;
  engine::InputField* applicationMessage = nullptr;
  InputValidator* teamMessageValidator = nullptr;
  engine::GameObject* applicationMessageObject = nullptr;
  engine::GameObject* pendingText = nullptr;
  NormalizedButton* applyButton = nullptr;
  engine::GameObject* infoScreen = nullptr;
  engine::Text* infoText = nullptr;
  NormalizedButton* infoSectionButton = nullptr;
  NormalizedButton* leaveButton = nullptr;
  engine::GameObject* loading = nullptr;
  engine::GameObject* teamDataLoading = nullptr;
  engine::GameObject* closeButton = nullptr;

  void Init(const Team& shown, const std::optional<std::vector<std::string>>& friendIds,
            const std::vector<Member>& memberList, TeamFinderMenu* finder, TeamMenu* menu);
  void InitAsInfoOnly(const Team& shown, const std::optional<std::vector<std::string>>& friendIds,
                      const std::vector<Member>& memberList, TeamMenu* menu, TeamFinderMenu* finder);
  // Shows the team-data loading state and sends nothing: nothing fills the popup later.
  void InitButDownloadFirst(const std::string& teamId, TeamFinderMenu* finder);
  void DownloadTeamInfoAndInit(const std::string& teamId, const std::optional<std::vector<std::string>>& friendIds,
                               TeamFinderMenu* finder);
  void OnClickApplyButton();
  void OnClickJoin();
  void OnClickLeaveTeam();
  void SetLowerScreen(bool infoOnly);
  void OnClickBackButton() override;

  // "applyteam loading|apply|info info TERM|none button STATUS|hidden".
  std::string StatusLine() const;
  static ApplyToJoinTeamPopup* current();
  static void RegisterTemplate();

 protected:
  void Update() override;

 private:
  void ApplyCheck();
  void EndRequest();
  void RemoveBestTimeOfCurrentJam();
  std::string infoTerm_;
};
