#pragma once
// The team finder: a player without a team searches the team list by name, nation, language and
// joinability, sorts
// it, joins an open team, starts creating a team, and is taken to the team menu once the server
// says the player belongs to one (a list answer naming the player's team, or the membership check
// every 5 s while an application is pending).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "foundation/time/DateTime.h"
#include "menus/teams/TeamLists.h"
#include "net/CancelableRequest.h"
#include "ui/framework/Menu.h"

namespace engine {
class InputField;
class Toggle;
}  // namespace engine

class TeamFinderMenu : public Menu<TeamFinderMenu> {
 public:
  using Team = ZarnNet::API::Keltrin::Team;
  static constexpr double membershipCheckSeconds = 5;
  static constexpr int minimumLevelToCreate = 10;

  std::vector<Team> teams;
  std::vector<Team> friendTeams;
  std::map<std::string, std::vector<std::string>> friendTeamsUserIds;
  std::string searchName;
  std::optional<std::string> seachNation;
  std::optional<std::string> searchLanguage;
  bool onlyShowJoinableTeams = true;
  bool searchedOnce = false;
  int currentTeamSortOrder = 1;
  std::optional<ZarnothUtils::DateTime> lastCheckIfJoinedTeam;
  bool isWaitingResponse = false;
  engine::Handle<CancelableRequest> searchRequest, joinRequest, checkRequest;

  engine::RecyclingList* list = nullptr;
  float rowHeight = 130;
  engine::GameObject* loading = nullptr;
  engine::GameObject* noTeamsFound = nullptr;
  engine::GameObject* retryPanel = nullptr;
  engine::InputField* searchField = nullptr;
  engine::GameObject* searchHint = nullptr;
  engine::Toggle* joinableToggle = nullptr;
  engine::Toggle* friendsToggle = nullptr;
  NationSelector* nationSelector = nullptr;
  LanguageSelector* languageSelector = nullptr;

  std::string localizedTitle() const override;
  void Init();
  void DownloadTeams(bool force);
  void OnSearchSubmitted();
  void OnJoinableToggled();
  void OnClickRetry() { DownloadTeams(true); }
  void OnClickSort(int key);
  void OnClickCreateTeam();
  void OnClickJoin(const Team& team, bool skipAnalyticsEvent, std::function<void(bool)> onDone);
  void EnterMyTeam(const Team& team);
  void ShowApplicationPendingOnTeamEntryInList(const std::string& teamId);
  bool HasTeamPendingApplicationRequest(const std::string& teamId) const;
  const std::vector<Team>& currentList() const;
  int GetNumberOfCells() const { return static_cast<int>(currentList().size()); }
  void Reload();

  // Sorts by key 1..6 (rank, name, language, members, power, friends) and steps the stored order:
  // the same positive key again reverses. 0 does nothing.
  static void SortTeams(std::vector<Team>& list, int key, int& order,
                        const std::map<std::string, std::vector<std::string>>& friendIds);
  // Friends' teams that meet the search, appended, then friends first.
  static void MergeFriendTeams(std::vector<Team>& list, const std::vector<Team>& friends,
                               const std::map<std::string, std::vector<std::string>>& friendIds,
                               const std::optional<std::string>& language, const std::optional<std::string>& nation,
                               bool joinableOnly);

  // "teamfinder loading|retry|list|empty rows N order K", then "team NAME M/50 BUTTON STYLE" per row.
  std::vector<std::string> StatusLines() const;
  static TeamFinderMenu* current();
  static void Register();

 protected:
  void Update() override;

 private:
  void CheckIfJoinedTeam();
  void SetScreen(bool loadingShown, bool retryShown);
  bool downloadWhenActive_ = false;
};
