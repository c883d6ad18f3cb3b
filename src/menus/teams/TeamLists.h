#pragma once
// The team screens' lists and rows: each list is the data source of a recycling list (the
// records are the owner's, kept by reference) and fills a pooled row per record. Here: the team
// menu's member list and rows, the team information popup's short member list, the finder's team rows, the
// manage-members rows with their rights, and the team-type dropdown of the creation and settings forms.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/endpoints/TeamRecords.h"
#include "ui/widgets/NormalizedButton.h"
#include "ui/widgets/Selectors.h"
#include "ui/widgets/WidgetArt.h"

class FriendCounter;
class OnlineDot;
class TeamLogo;
class TeamMenu;
class TeamFinderMenu;
class ManageTeamMembersPopup;
namespace engine {
class Dropdown;
class RecyclingList;
class ScrollRect;
}  // namespace engine

namespace TeamRows {

using Team = ZarnNet::API::Keltrin::Team;
using Member = ZarnNet::API::Keltrin::KeltrinTeamMember;

// A member's online or last-seen text: red offline without a status or time, green online, else
// "N ago" without colour.
std::string OnlineText(const Member& member);
// The finder row's button: "Join" (Proceed) for an open joinable team, "Apply" (Proceed) for a
// request-only joinable one, else "View" (Tertiary).
struct FinderButton {
  std::string text;
  NormalizedButton::Status style = NormalizedButton::Status::Tertiary;
};
FinderButton FinderButtonOf(const Team& team);
// What the viewer (of rank viewerRank, allowed to manage or not) may do on a member's row.
struct Rights {
  bool promote = false, demote = false, kick = false;
  bool operator==(const Rights&) const = default;
};
Rights RightsOf(int memberRank, int viewerRank, bool isYou, bool allowed);
// The tickets a member donated and received for the team menu's current event id (0: none).
std::pair<std::string, std::string> TicketTexts(const Member& member, std::int64_t currentEventId);
// The team-type terms: option text and description of type 0..2; empty for another.
const char* TypeOptionTerm(int type);
const char* TypeDescriptionTerm(int type);
bool IsSignedInPlayer(const std::string& userId);

// A pooled list on `box`: a clamped vertical scroll view with a recycling list of rows this tall.
engine::RecyclingList* MakeList(engine::RectTransform& box, float rowHeight);

// The team forms' choosers, each a dropdown on a box of its own (named as the chooser), the
// nation and language ones with their "any" entry first, their entries built at once (the
// settings tab selects the team's own before their first frame).
NationSelector* MakeNationSelector(engine::RectTransform& parent, const widgets::BoxDef& at);
LanguageSelector* MakeLanguageSelector(engine::RectTransform& parent, const widgets::BoxDef& at);
BikePowerSelector* MakeBikePowerSelector(engine::RectTransform& parent, const widgets::BoxDef& at);

}  // namespace TeamRows

// The team menu's member row.
class TeamMember : public engine::Component {
 public:
  engine::Text* nameText = nullptr;
  engine::Text* rankText = nullptr;
  engine::Text* onlineText = nullptr;
  engine::Text* ticketsDonatedText = nullptr;
  engine::Text* ticketsReceivedText = nullptr;
  OnlineDot* onlineDot = nullptr;
  engine::Button* addFriendButton = nullptr;
  engine::GameObject* pendingFriendRequest = nullptr;
  engine::Button* duelButton = nullptr;
  engine::Button* inspectButton = nullptr;
  TeamRows::Member member;
  TeamMenu* teamMenu = nullptr;

  void Init(TeamMenu* menu, const TeamRows::Member& shown);
  // The row is gone, hidden or under another screen.
  bool areRequestsCanceled() const;
  static engine::RectTransform* Make(engine::RectTransform& content, float height);
};

// The team menu's member list; reloading keeps the scroll position.
class TeamMemberList : public engine::Component {
 public:
  engine::RecyclingList* list = nullptr;
  const std::vector<TeamRows::Member>* members = nullptr;
  TeamMenu* teamMenu = nullptr;
  float rowHeight = 90;

  void Init(const std::vector<TeamRows::Member>& records, TeamMenu* menu);
  int GetNumberOfCells() const { return members ? static_cast<int>(members->size()) : 0; }
  static TeamMemberList* Make(engine::RectTransform& parent, const widgets::BoxDef& at);
};

// The team information popup's short member row: name and rank; a tap opens the member's profile.
class TeamMemberShortEntry : public engine::Component {
 public:
  engine::Text* nameText = nullptr;
  engine::Text* rankText = nullptr;
  TeamRows::Member member;
  TeamRows::Team team;

  void Init(const TeamRows::Member& shown, const TeamRows::Team& of);
  void OnClickProfile();
  static engine::RectTransform* Make(engine::RectTransform& content, float height);
};

// The team information popup's member list; reloads at the top.
class TeamMemberListShortEntries : public engine::Component {
 public:
  engine::RecyclingList* list = nullptr;
  const std::vector<TeamRows::Member>* members = nullptr;
  TeamRows::Team team;
  float rowHeight = 70;

  void Init(const std::vector<TeamRows::Member>& records, const TeamRows::Team& of);
  int GetNumberOfCells() const { return members ? static_cast<int>(members->size()) : 0; }
  static TeamMemberListShortEntries* Make(engine::RectTransform& parent, const widgets::BoxDef& at);
};

// The finder's team row.
class TeamFinderItem : public engine::Component {
 public:
  engine::Text* rankText = nullptr;
  engine::Text* nameText = nullptr;
  engine::Text* languageText = nullptr;
  engine::Text* memberCountText = nullptr;
  engine::Text* powerText = nullptr;
  engine::Text* buttonText = nullptr;
  TeamLogo* teamLogo = nullptr;
  NormalizedButton* joinButton = nullptr;
  FriendCounter* friendCounter = nullptr;
  engine::GameObject* applicationPending = nullptr;
  TeamRows::Team team;
  std::optional<std::vector<std::string>> friends;
  TeamFinderMenu* finderMenu = nullptr;

  void Init(const TeamRows::Team& shown, const std::optional<std::vector<std::string>>& friendIds,
            TeamFinderMenu* menu);
  void OnClickView();
  void OnClickLogo();
  static engine::RectTransform* Make(engine::RectTransform& content, float height);
};

// The manage-members popup's row with its promote, demote and kick buttons.
class TeamMemberItem : public engine::Component {
 public:
  engine::Text* playerName = nullptr;
  engine::Text* memberRank = nullptr;
  engine::Text* lastActivity = nullptr;
  engine::Text* ticketsGiven = nullptr;
  OnlineDot* onlineDot = nullptr;
  engine::Image* background = nullptr;
  std::vector<engine::GameObject*> youMarks;
  engine::Button* promoteButton = nullptr;
  engine::Button* demoteButton = nullptr;
  engine::Button* kickButton = nullptr;
  engine::Image* promoteIcon = nullptr;
  engine::Image* demoteIcon = nullptr;
  engine::Image* kickIcon = nullptr;
  engine::SpriteRef disabledBtnSprite, enabledBtnSprite;
  engine::Color youColor{0.25f, 0.35f, 0.2f, 1};
  engine::Color normalColor{0.14f, 0.17f, 0.24f, 1};
  TeamRows::Member member;
  ManageTeamMembersPopup* popup = nullptr;
  bool isYou = false;
  TeamRows::Rights rights;

  void Init(const TeamRows::Member& shown, ManageTeamMembersPopup* owner, bool allowedToManageMembers, int userRank);
  void SetAllowedToInteract(bool allowed, int userRank);
  const TeamRows::Member& GetTeamMember() const { return member; }
  static engine::RectTransform* Make(engine::RectTransform& content, float height);
};

// The team type dropdown: open, request only, closed.
class TeamTypeSelector : public engine::Component {
 public:
  static constexpr int kTypes = 3;
  engine::Dropdown* dropdown = nullptr;
  engine::Text* description = nullptr;

  // The dropdown's value, 0 for one past the types.
  int selectedTeamType() const;
  void SelectTeamType(int index);
  void OnTeamTypeChanged(int value);
  // Localises the options and runs the change handler once.
  void Setup();
  static TeamTypeSelector* Make(engine::RectTransform& parent, const widgets::BoxDef& at, bool withDescription);
};
