#pragma once
// The management popup of the player's own team: the members tab lists every member with promote,
// demote and kick by the viewer's rights; the settings tab edits the team's country, language,
// type, minimum power, message and recruitment message; and the player may leave the team. Buttons stay busy while
// their request runs.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "menus/teams/TeamLists.h"
#include "net/CancelableRequest.h"
#include "ui/framework/Popup.h"

class TeamManagement;
class TeamMenu;
class TeamMenuTabButton;
namespace engine {
class CanvasGroup;
class InputField;
}  // namespace engine

class ManageTeamMembersPopup : public Popup<ManageTeamMembersPopup> {
 public:
  using Team = ZarnNet::API::Keltrin::Team;
  using Member = ZarnNet::API::Keltrin::KeltrinTeamMember;
  static constexpr float fadeSpeed = 3.5f;

  Team currentlySelectedTeam;
  std::vector<Member>* members = nullptr;
  TeamMenu* teamMenu = nullptr;
  bool allowedToManageTeamMembers = false;
  std::vector<TeamMemberItem*> teamMemberItemList;
  std::map<engine::Selectable*, bool> loadingButtonList;
  bool isWaitingResponse = false;
  engine::Handle<CancelableRequest> cancelTeamRequest;
  int currentlySelectedTab = 0;  // 0 members, 1 settings

  engine::RecyclingList* list = nullptr;
  float rowHeight = 110;
  std::array<engine::CanvasGroup*, 2> tabPanels{};
  std::array<TeamMenuTabButton*, 2> tabButtons{};
  engine::Text* teamNameText = nullptr;
  engine::Text* membersText = nullptr;
  engine::Text* powerText = nullptr;
  TeamTypeSelector* teamTypeSelector = nullptr;
  NationSelector* nationSelector = nullptr;
  LanguageSelector* languageSelector = nullptr;
  BikePowerSelector* bikePowerSelector = nullptr;
  engine::InputField* messageInput = nullptr;
  engine::InputField* recruitmentInput = nullptr;
  engine::Text* messageCharsLeft = nullptr;
  engine::Text* recruitmentCharsLeft = nullptr;
  NormalizedButton* updateButton = nullptr;
  NormalizedButton* leaveButton = nullptr;
  engine::GameObject* closeButton = nullptr;
  engine::GameObject* loading = nullptr;
  TeamManagement* teamManagement = nullptr;

  void Init(const Team& team, std::vector<Member>& memberList, TeamMenu* menu);
  void OnClickShowManageMembersTab();
  void OnClickShowManageTeamInfoTab();
  void OnClickUpdateTeamInfo();
  void OnClickLeave();
  void OnClickPromotePlayer(TeamMemberItem& row);
  void OnClickDemotePlayer(TeamMemberItem& row);
  void OnClickKickPlayer(TeamMemberItem& row);
  void OnTeamMessageChanged(const std::string& text);
  void OnTeamRecruitmentMessageChanged(const std::string& text);
  const Team& GetCurrentlySelectedTeam() const { return currentlySelectedTeam; }
  int GetNumberOfCells() const { return members ? static_cast<int>(members->size()) : 0; }
  void ShowLoading(bool show, engine::Selectable* button);
  void OnClickBackButton() override;
  int viewerRank() const;
  void Reload();

  // "manage NAME promote on|off demote on|off kick on|off" per shown row.
  std::vector<std::string> StatusLines() const;
  static ManageTeamMembersPopup* current();
  static void RegisterTemplate();

 protected:
  void Update() override;

 private:
  void StartFade(int tab);
  bool fading_ = false;
};
