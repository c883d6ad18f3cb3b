/*
 * Builds and fills the rows and lists of the team screens and the dropdowns of the team forms.
 * Each row type has a Make that lays out its widgets once and an Init that fills them from a
 * record. The two member lists pass these to a recycling list as createItem and bindItem, so one
 * row serves many records and Init must reset what an earlier record left. Rows keep copies of
 * their records for later clicks, while the member lists only point at the caller's vector.
 * Helpers in TeamRows derive the texts, button styles and rights that the rows show.
 */
#include "menus/teams/TeamLists.h"

#include "core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/popups/ProfilePopup.h"
#include "menus/teams/ApplyToJoinTeamPopup.h"
#include "menus/teams/ManageTeamMembersPopup.h"
#include "menus/teams/TeamFinderMenu.h"
#include "menus/teams/TeamMenu.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/NetObjects.h"
#include "ui/UIServices.h"
#include "ui/framework/Popup.h"
#include "ui/framework/MenuTransition.h"
#include "ui/teams/FriendCounter.h"
#include "ui/teams/OnlineDot.h"
#include "ui/teams/TeamLogo.h"
#include "ui/widgets/DropdownBox.h"
#include "ui/widgets/ButtonTemplates.h"

namespace {

using Member = TeamRows::Member;

// The label gets a box of its own, so position and size belong to the box while font size and
// alignment belong to the text.
engine::Text* Text(engine::RectTransform& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                   float fontSize = 30, engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
  return widgets::Label(*widgets::Box(parent, {.name = name, .position = at, .size = size}),
                        {.fontSize = fontSize, .alignment = align});
}

// Makes a plain labelled button. A caller that passes icon also gets a 24 by 24 image on top of it
// and receives that image through the pointer, to recolour it later.
engine::Button* SmallButton(engine::RectTransform& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                            const std::string& text, engine::Image** icon = nullptr) {
  engine::Button* b =
      widgets::Button(parent, {.box = {.name = name, .position = at, .size = size},
                               .panel = {.color = {0.25f, 0.3f, 0.4f, 1}, .raycastTarget = true, .plain = true},
                               .label = {.fontSize = 26, .bold = true, .text = text}});
  if (icon) {
    engine::RectTransform* box = widgets::Box(*engine::AsRect(b->transform()), {.name = "Icon", .size = {24, 24}});
    *icon = widgets::Panel(*box, {.color = engine::Color::white(), .plain = true});
  }
  return b;
}

// The component sits on the outer box and the picture on an inner one, so hiding the picture
// leaves the component's own object active.
OnlineDot* Dot(engine::RectTransform& parent, engine::Vector2 at) {
  engine::RectTransform* box = widgets::Box(parent, {.name = "OnlineDot", .position = at, .size = {22, 22}});
  auto* dot = box->gameObject().AddComponent<OnlineDot>();
  engine::RectTransform* image = widgets::Box(*box, {.name = "Dot", .size = {22, 22}});
  dot->dotImage = widgets::Panel(*image, {.sprite = "dot", .color = dot->offlineColor});
  // Starts hidden, so a row shows no dot before a status is given to it.
  image->gameObject().SetActive(false);
  return dot;
}

// Copies the member's optional status into a shared object for OnlineDot::SetStatus. Null stands
// for a member without a status, and the copy stays valid when the row is bound to another member.
std::shared_ptr<const ZarnNet::LastOnline::LastOnlineStatus> StatusOf(const Member& member) {
  if (!member.onlineStatus) return nullptr;
  return std::make_shared<ZarnNet::LastOnline::LastOnlineStatus>(*member.onlineStatus);
}

// Tint for the icon of a management button that can't be pressed.
const engine::Color kGrey{0.6f, 0.6f, 0.6f, 1};

}  // namespace

namespace TeamRows {

// The checks run from least to most information: no status, online now, no usable timestamp, then
// elapsed time. The status is optional, so its null check has to come before the reads through it.
std::string OnlineText(const Member& member) {
  const auto red = [] {
    return "<color=#FF0000>" + LocalizationManager::GetTranslation("Teams/Teams_teamMenu_Offline");
  };
  if (!member.onlineStatus) return red();
  if (member.isOnline()) return "<color=#00FF00>" + LocalizationManager::GetTranslation("Teams/Teams_teamMenu_Online");
  if (!member.onlineStatus->timestampExists) return red();
  // The age is the status's own now minus its last-online time, so the device clock plays no part.
  // With now at 5000 and last online at 4400, 600 goes to the formatter.
  return ZarnothUtils::TimeUtil::ToDaysHoursMinutesAgo_localized(member.onlineStatus->nowTimestamp -
                                                                 member.onlineStatus->lastOnlineTimestamp);
}

// The label promises what TeamFinderItem::OnClickView does, so the two must change together:
// "Join" joins directly, while "Apply" and "View" both open the popup. A joinable team of neither
// listed type falls through to "View".
FinderButton FinderButtonOf(const Team& team) {
  if (team.isJoinable()) {
    if (team.type == static_cast<int>(Team::Type::Open)) return {"Join", NormalizedButton::Status::Proceed};
    if (team.type == static_cast<int>(Team::Type::RequestOnly)) return {"Apply", NormalizedButton::Status::Proceed};
  }
  return {"View", NormalizedButton::Status::Tertiary};
}

// Lower numbers are higher ranks: 0 owner, 1 manager, 2 member. Nobody gets rights on their own
// row or without permission to manage. An owner viewing a manager (1, 0) gets kick and demote; a
// manager viewing a member (2, 1) gets kick and promote; a manager viewing another manager (1, 1)
// gets nothing.
Rights RightsOf(int memberRank, int viewerRank, bool isYou, bool allowed) {
  Rights r;
  if (isYou || !allowed) return r;
  // Rows ranked below manager are open to any viewer who is allowed to manage; managers and the
  // owner need a viewer of rank 0.
  if (memberRank > 1 || viewerRank == 0) {
    // Keeps an owner's row free of kick even for a viewer of rank 0. Demote and promote exclude it
    // by their own rank tests.
    r.kick = memberRank != 0;
    r.demote = memberRank == 1;
    r.promote = memberRank == 2;
  }
  return r;
}

// The counts belong to the event stored in the member's record, so they are shown only while that
// event is the current one. With current event 12, a record from event 11 holding 5 gifted tickets
// still reads "0".
std::pair<std::string, std::string> TicketTexts(const Member& member, std::int64_t currentEventId) {
  if (currentEventId != member.teamRaceEventId) return {"0", "0"};
  return {std::to_string(member.giftedTickets), std::to_string(member.collectedTickets)};
}

// The numbers double as option indices in the team type dropdown, so this order is the order in
// which Setup lists the types.
const char* TypeOptionTerm(int type) {
  switch (type) {
    case 0:
      return "Teams/Teams_create_open";
    case 1:
      return "Teams/Teams_create_request";
    case 2:
      return "Teams/Teams_create_closed";
    default:
      return "";
  }
}

// Has to stay in step with TypeOptionTerm, since the same dropdown value picks the option's text
// there and its description here.
const char* TypeDescriptionTerm(int type) {
  switch (type) {
    case 0:
      return "Teams/Teams_create_anyoneCanJoin";
    case 1:
      return "Teams/Teams_create_requestToJoin";
    case 2:
      return "Teams/Teams_create_playersCantJoin";
    default:
      return "";
  }
}

// False while there is no credential, and for an empty id, so a record without a user id is never
// taken for the player even if the credential's id were empty too.
bool IsSignedInPlayer(const std::string& userId) {
  const auto& credential = ZarnNet::Net().credential;
  return credential && !userId.empty() && credential->userId == userId;
}

// The box serves as both viewport and mask, and the content is its child. The caller still has to
// set createItem and bindItem and give an item count before rows can appear.
engine::RecyclingList* MakeList(engine::RectTransform& box, float rowHeight) {
  widgets::Panel(box, {.color = {0.06f, 0.08f, 0.12f, 0.9f}, .raycastTarget = true, .plain = true});
  // Clips the rows to the box; without it, rows scrolled past the edge would be drawn over the
  // rest of the screen.
  box.gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", &box));
  auto* scroll = box.gameObject().AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->viewport = &box;
  scroll->horizontal = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  auto* list = box.gameObject().AddComponent<engine::RecyclingList>();
  list->itemHeight = rowHeight;
  return list;
}

}  // namespace TeamRows

// ---------------------------------------------------------------- member row

void TeamMember::Init(TeamMenu* menu, const TeamRows::Member& shown) {
  // The record is copied first because the rest of Init, and clicks that come later, read the
  // row's own member.
  member = shown;
  teamMenu = menu;
  if (nameText) nameText->SetText(member.username);
  if (rankText) rankText->SetText(member.GetTranslatedRank());
  if (onlineText) onlineText->SetText(TeamRows::OnlineText(member));
  if (onlineDot) onlineDot->SetStatus(StatusOf(member));
  // Without a menu the event id falls back to 0, which is then compared with the record's event
  // like any other id.
  const auto [donated, received] = TeamRows::TicketTexts(member, menu ? menu->currentEventId() : 0);
  if (ticketsDonatedText) ticketsDonatedText->SetText(donated);
  if (ticketsReceivedText) ticketsReceivedText->SetText(received);
  // A reused row may still show the marker of the member it held before.
  if (pendingFriendRequest) pendingFriendRequest->SetActive(false);
  if (addFriendButton) {
    addFriendButton->gameObject().SetActive(true);
    // Starts disabled and is enabled only for a user the menu can find who isn't a friend yet.
    // With a null menu it stays disabled.
    addFriendButton->SetInteractable(false);
    // The team menu knows no users yet, so no friend request can be asked from here.
    if (menu && menu->FindUser(member.userId)) addFriendButton->SetInteractable(!menu->IsFriend(member));
  }
  if (duelButton) duelButton->SetInteractable(true);
  if (inspectButton) inspectButton->SetInteractable(true);
  // Must come after the general button setup, which has just enabled the duel button: the player
  // can't befriend or duel themselves. Inspecting one's own row stays possible.
  if (TeamRows::IsSignedInPlayer(member.userId)) {
    if (addFriendButton) addFriendButton->SetInteractable(false);
    if (duelButton) duelButton->SetInteractable(false);
  }
}

// Tells whether a request made from this row has lost its audience. It is also true before Init
// has set a menu, while any popup is showing, and during a menu transition.
bool TeamMember::areRequestsCanceled() const {
  if (!gameObject().activeInHierarchy()) return true;
  if (!teamMenu || Menu<>::current() != teamMenu) return true;
  return Popup<>::isShowingPopup() || MenuTransition::isTransitioning();
}

// Builds the empty row, 8 units shorter than the list's row height so that a gap stays between
// rows: a height of 90 gives a cell of 82. Texts and button states come later from Init.
engine::RectTransform* TeamMember::Make(engine::RectTransform& content, float height) {
  engine::RectTransform* cell = widgets::Box(content, {.name = "TeamMember", .size = {1100, height - 8}});
  widgets::Panel(*cell, {.color = {0.14f, 0.17f, 0.24f, 1}, .plain = true});
  auto* row = cell->gameObject().AddComponent<TeamMember>();
  row->nameText = Text(*cell, "Name", {-340, 18}, {380, 40}, 32);
  row->rankText = Text(*cell, "Rank", {-340, -22}, {380, 36}, 26);
  row->onlineText = Text(*cell, "Online", {40, 0}, {300, 40}, 26);
  row->ticketsDonatedText = Text(*cell, "TicketsDonated", {240, 0}, {80, 40}, 28, engine::TextAnchor::MiddleCenter);
  row->ticketsReceivedText = Text(*cell, "TicketsReceived", {320, 0}, {80, 40}, 28, engine::TextAnchor::MiddleCenter);
  row->onlineDot = Dot(*cell, {-530, 0});
  row->addFriendButton = SmallButton(*cell, "AddFriend", {410, 0}, {70, 60}, "+");
  // Takes the same place and size as the add-friend button, and starts hidden.
  engine::RectTransform* pending =
      widgets::Box(*cell, {.name = "PendingFriendRequest", .position = {410, 0}, .size = {70, 60}, .active = false});
  widgets::Label(*pending, {.fontSize = 24, .text = "..."});
  row->pendingFriendRequest = &pending->gameObject();
  row->duelButton = SmallButton(*cell, "Duel", {480, 0}, {60, 60}, "VS");
  row->inspectButton = SmallButton(*cell, "Inspect", {540, 0}, {50, 60}, "i");
  return cell;
}

// Keeps the address of the caller's vector, not a copy, so that vector must stay alive while the
// list can bind rows. Call this again after the records change, so that the item count follows.
void TeamMemberList::Init(const std::vector<TeamRows::Member>& records, TeamMenu* menu) {
  members = &records;
  teamMenu = menu;
  if (!list) return;
  // Read before the item count changes and put back afterwards, so a refresh doesn't throw the
  // player back to the top.
  const float at = list->scrollPosition();
  list->SetItemCount(GetNumberOfCells());
  list->SetScrollPosition(at);
}

TeamMemberList* TeamMemberList::Make(engine::RectTransform& parent, const widgets::BoxDef& at) {
  engine::RectTransform* box = widgets::Box(parent, at);
  auto* memberList = box->gameObject().AddComponent<TeamMemberList>();
  memberList->list = TeamRows::MakeList(*box, memberList->rowHeight);
  // Both callbacks read rowHeight, members and teamMenu through the component when they run, so a
  // later Init takes effect without setting them again. The raw capture relies on the component
  // and its list sharing one object.
  memberList->list->createItem = [memberList](engine::RectTransform& content) {
    return TeamMember::Make(content, memberList->rowHeight);
  };
  memberList->list->bindItem = [memberList](engine::RectTransform& cell, int index) {
    // The list can ask for a row before Init has supplied records, or with an index past the end
    // once the vector has shrunk; either way the cell is left as it is.
    if (!memberList->members || index >= memberList->GetNumberOfCells()) return;
    if (auto* row = cell.gameObject().GetComponent<TeamMember>())
      row->Init(memberList->teamMenu, (*memberList->members)[static_cast<size_t>(index)]);
  };
  return memberList;
}

// ---------------------------------------------------------------- short member row

void TeamMemberShortEntry::Init(const TeamRows::Member& shown, const TeamRows::Team& of) {
  // Member and team are both copied into the row, as a tap needs them long after binding.
  member = shown;
  team = of;
  if (nameText) nameText->SetText(member.username);
  if (rankText) rankText->SetText(member.GetTranslatedRank());
}

void TeamMemberShortEntry::OnClickProfile() {
  // A record without a user id has no profile to look up, so the tap does nothing.
  if (member.userId.empty()) return;
  // The popup gets a team copy of its own, which doesn't change when this row is bound again.
  if (auto* popup = Popup<ProfilePopup>::Open())
    popup->InitOtherUserWithID(member.userId, member.username, 1, std::make_shared<TeamRows::Team>(team));
}

engine::RectTransform* TeamMemberShortEntry::Make(engine::RectTransform& content, float height) {
  engine::RectTransform* cell = widgets::Box(content, {.name = "TeamMemberShortEntry", .size = {560, height - 6}});
  widgets::Panel(*cell, {.color = {0.14f, 0.17f, 0.24f, 1}, .raycastTarget = true, .plain = true});
  auto* row = cell->gameObject().AddComponent<TeamMemberShortEntry>();
  row->nameText = Text(*cell, "Name", {-90, 0}, {340, 44}, 28);
  row->rankText = Text(*cell, "Rank", {190, 0}, {160, 44}, 24);
  // The listener holds a handle and looks the row up at click time, so a click arriving after the
  // row is destroyed does nothing.
  engine::Handle<TeamMemberShortEntry> self(row);
  cell->gameObject().AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* r = self.Get()) r->OnClickProfile();
  });
  return cell;
}

// Points at the caller's records as TeamMemberList does, but copies the team, which every row then
// receives from here.
void TeamMemberListShortEntries::Init(const std::vector<TeamRows::Member>& records, const TeamRows::Team& of) {
  members = &records;
  team = of;
  if (!list) return;
  list->SetItemCount(GetNumberOfCells());
  // Goes to the top on purpose, as a new call may show a different team's members.
  list->SetScrollPosition(0);
}

TeamMemberListShortEntries* TeamMemberListShortEntries::Make(engine::RectTransform& parent, const widgets::BoxDef& at) {
  engine::RectTransform* box = widgets::Box(parent, at);
  auto* shortList = box->gameObject().AddComponent<TeamMemberListShortEntries>();
  shortList->list = TeamRows::MakeList(*box, shortList->rowHeight);
  shortList->list->createItem = [shortList](engine::RectTransform& content) {
    return TeamMemberShortEntry::Make(content, shortList->rowHeight);
  };
  // Uses the same guards as the member list: no records yet, or an index beyond the present size.
  shortList->list->bindItem = [shortList](engine::RectTransform& cell, int index) {
    if (!shortList->members || index >= shortList->GetNumberOfCells()) return;
    if (auto* row = cell.gameObject().GetComponent<TeamMemberShortEntry>())
      row->Init((*shortList->members)[static_cast<size_t>(index)], shortList->team);
  };
  return shortList;
}

// ---------------------------------------------------------------- finder row

void TeamFinderItem::Init(const TeamRows::Team& shown, const std::optional<std::vector<std::string>>& friendIds,
                          TeamFinderMenu* menu) {
  // Team and friend ids are copied, so the click handlers work on what the row shows even if the
  // finder's results are replaced meanwhile. The menu is kept as a plain pointer.
  team = shown;
  friends = friendIds;
  finderMenu = menu;
  if (nameText) nameText->SetText(team.teamName);
  if (languageText) languageText->SetText(team.language.empty() ? "Any" : team.language);
  if (powerText) powerText->SetText(std::to_string(team.avgBikePower));
  // Ranks count from 1, so 0 or less means the team is unranked and reads "N/A".
  if (rankText) rankText->SetText(team.teamRank < 1 ? "N/A" : std::to_string(team.teamRank));
  if (applicationPending) applicationPending->SetActive(team.hasPendingApplicationForRequestingUser);
  if (joinButton) {
    // The button and the pending label occupy the same spot, and this flag shows exactly one of
    // them. The button's text and style are still updated while it is hidden.
    joinButton->gameObject().SetActive(!team.hasPendingApplicationForRequestingUser);
    const auto button = TeamRows::FinderButtonOf(team);
    if (buttonText) buttonText->SetText(button.text);
    joinButton->SetStatus(button.style);
  }
  if (memberCountText)
    memberCountText->SetText(std::to_string(team.memberCount) + "/" + std::to_string(TeamRows::Team::maxMembers));
  if (teamLogo) teamLogo->Init(team);
  if (friendCounter) friendCounter->Init(engine::Handle<engine::Component>(menu), friends);
}

// Opens the popup with only the team's id, from which it downloads the details, plus the friend
// ids and the finder menu.
void TeamFinderItem::OnClickLogo() {
  if (auto* popup = ApplyToJoinTeamPopup::Open()) popup->DownloadTeamInfoAndInit(team.teamId, friends, finderMenu);
}

// Joins at once only if the team is open and joinable. Request-only, closed and unjoinable teams
// go to the popup instead; an open team that can't be joined therefore shows "View" and opens it.
void TeamFinderItem::OnClickView() {
  if (team.type != static_cast<int>(TeamRows::Team::Type::Open) || !team.isJoinable()) {
    OnClickLogo();
    return;
  }
  if (finderMenu) finderMenu->OnClickJoin(team, false, {});
}

engine::RectTransform* TeamFinderItem::Make(engine::RectTransform& content, float height) {
  engine::RectTransform* cell = widgets::Box(content, {.name = "TeamFinderItem", .size = {1300, height - 10}});
  widgets::Panel(*cell, {.color = {0.14f, 0.17f, 0.24f, 1}, .plain = true});
  auto* row = cell->gameObject().AddComponent<TeamFinderItem>();
  row->rankText = Text(*cell, "Rank", {-590, 0}, {90, 50}, 30, engine::TextAnchor::MiddleCenter);
  row->teamLogo = TeamLogo::Make(*cell, {.name = "TeamLogo", .position = {-480, 0}, .size = {90, 90}});
  row->nameText = Text(*cell, "Name", {-220, 0}, {380, 50}, 34);
  row->languageText = Text(*cell, "Language", {60, 0}, {160, 50}, 28);
  row->memberCountText = Text(*cell, "MemberCount", {200, 0}, {120, 50}, 30, engine::TextAnchor::MiddleCenter);
  row->powerText = Text(*cell, "AveragePower", {320, 0}, {120, 50}, 30, engine::TextAnchor::MiddleCenter);
  // The text and style here are placeholders until Init applies FinderButtonOf.
  auto parts = WidgetTemplates::BuildNormalizedButton(*cell, "JoinButton", "View", NormalizedButton::Status::Tertiary,
                                                      {200, 90});
  engine::AsRect(parts.button->transform())->SetAnchoredPosition({530, 0});
  row->joinButton = parts.button;
  row->buttonText = parts.label;
  // Shares position {530, 0} and size with the join button, which it replaces while an application
  // is pending.
  engine::RectTransform* pending =
      widgets::Box(*cell, {.name = "ApplicationPending", .position = {530, 0}, .size = {200, 90}, .active = false});
  widgets::Label(*pending, {.fontSize = 24, .term = "Teams/Teams_teamFinder_applicationPending"});
  row->applicationPending = &pending->gameObject();
  engine::RectTransform* friends =
      widgets::Box(*cell, {.name = "FriendCounter", .position = {410, 0}, .size = {60, 60}});
  row->friendCounter = friends->gameObject().AddComponent<FriendCounter>();
  engine::RectTransform* more =
      widgets::Box(*friends, {.name = "MoreFriends", .position = {20, -20}, .size = {40, 30}, .active = false});
  row->friendCounter->moreFriendsRoot = &more->gameObject();
  row->friendCounter->friendCountLabel = widgets::Label(*more, {.fontSize = 22});
  // A handle rather than the raw row, for the same reason as in the short member row.
  engine::Handle<TeamFinderItem> self(row);
  row->joinButton->onClick.AddListener([self] {
    if (auto* r = self.Get()) r->OnClickView();
  });
  return cell;
}

// ---------------------------------------------------------------- manage-members row

void TeamMemberItem::Init(const TeamRows::Member& shown, ManageTeamMembersPopup* owner, bool allowedToManageMembers,
                          int userRank) {
  // The order matters here: SetAllowedToInteract below reads both member and isYou, so each must
  // already hold the new record's values.
  member = shown;
  if (playerName) playerName->SetText(member.username);
  if (memberRank) {
    // Any rank other than 0 or 1 is shown as an ordinary member.
    const int rank = static_cast<int>(member.memberRank);
    memberRank->SetText(LocalizationManager::GetTranslation(rank == 0   ? "Teams/Teams_teamMenu_teamOwner"
                                                            : rank == 1 ? "Teams/Teams_teamMenu_manager"
                                                                        : "Teams/Teams_teamMenu_member"));
  }
  isYou = TeamRows::IsSignedInPlayer(member.userId);
  if (background) background->color = isYou ? youColor : normalColor;
  if (ticketsGiven)
    ticketsGiven->SetText("<size=56><sprite name=ticket_white> </size> " + std::to_string(member.giftedTickets));
  if (onlineDot) onlineDot->SetStatus(StatusOf(member));
  SetAllowedToInteract(allowedToManageMembers, userRank);
  if (lastActivity) lastActivity->SetText(TeamRows::OnlineText(member));
  popup = owner;
}

// Recomputes the rights from the stored member and repaints the buttons. It can be called again on
// its own when the viewer's permission or rank changes, without another Init.
void TeamMemberItem::SetAllowedToInteract(bool allowed, int userRank) {
  rights = TeamRows::RightsOf(static_cast<int>(member.memberRank), userRank, isYou, allowed);
  const auto paint = [this](engine::Button* b, engine::Image* icon, bool on) {
    if (!b) return;
    b->SetInteractable(on);
    if (auto* image = dynamic_cast<engine::Image*>(b->targetGraphic)) {
      // Swaps the sprite only if the one for this state is set; otherwise the button keeps its
      // current picture and the change shows through interactability and the icon's tint.
      if (on ? enabledBtnSprite : disabledBtnSprite) image->sprite = on ? enabledBtnSprite : disabledBtnSprite;
    }
    if (icon) icon->color = on ? engine::Color::white() : kGrey;
  };
  paint(promoteButton, promoteIcon, rights.promote);
  paint(demoteButton, demoteIcon, rights.demote);
  paint(kickButton, kickIcon, rights.kick);
  // The kick button alone also colours its background: red when usable, white when not.
  if (kickButton)
    if (auto* image = dynamic_cast<engine::Image*>(kickButton->targetGraphic))
      image->color = rights.kick ? engine::Color{1, 0, 0, 1} : engine::Color::white();
  // On the player's own row the buttons are hidden rather than just disabled, because the "YOU"
  // mark takes their space.
  for (engine::Button* b : {promoteButton, demoteButton, kickButton})
    if (b) b->gameObject().SetActive(!isYou);
  for (engine::GameObject* mark : youMarks)
    if (mark) mark->SetActive(isYou);
}

engine::RectTransform* TeamMemberItem::Make(engine::RectTransform& content, float height) {
  engine::RectTransform* cell = widgets::Box(content, {.name = "TeamMemberItem", .size = {1100, height - 8}});
  auto* row = cell->gameObject().AddComponent<TeamMemberItem>();
  row->background = widgets::Panel(*cell, {.color = row->normalColor, .plain = true});
  row->playerName = Text(*cell, "PlayerName", {-330, 18}, {360, 40}, 32);
  row->memberRank = Text(*cell, "MemberRank", {-330, -22}, {360, 36}, 26);
  row->lastActivity = Text(*cell, "LastActivity", {40, 0}, {280, 40}, 24);
  row->ticketsGiven = Text(*cell, "TicketsGiven", {220, 0}, {120, 40}, 26);
  row->onlineDot = Dot(*cell, {-530, 0});
  // Overlaps the area of the three buttons: it is 200 wide around x 400 and so spans 300 to 500.
  // SetAllowedToInteract keeps the mark and the buttons from showing together.
  engine::RectTransform* you =
      widgets::Box(*cell, {.name = "YouMark", .position = {400, 0}, .size = {200, 60}, .active = false});
  widgets::Label(*you, {.fontSize = 28, .bold = true, .text = "YOU"});
  row->youMarks.push_back(&you->gameObject());
  row->promoteButton = SmallButton(*cell, "PromoteButton", {320, 0}, {90, 70}, "", &row->promoteIcon);
  row->demoteButton = SmallButton(*cell, "DemoteButton", {420, 0}, {90, 70}, "", &row->demoteIcon);
  row->kickButton = SmallButton(*cell, "KickButton", {520, 0}, {90, 70}, "", &row->kickIcon);
  engine::Handle<TeamMemberItem> self(row);
  // The popup is checked as well as the row, since it stays null until Init has run. The row
  // passes itself, and the popup can read the record through GetTeamMember.
  row->promoteButton->onClick.AddListener([self] {
    if (auto* r = self.Get(); r && r->popup) r->popup->OnClickPromotePlayer(*r);
  });
  row->demoteButton->onClick.AddListener([self] {
    if (auto* r = self.Get(); r && r->popup) r->popup->OnClickDemotePlayer(*r);
  });
  row->kickButton->onClick.AddListener([self] {
    if (auto* r = self.Get(); r && r->popup) r->popup->OnClickKickPlayer(*r);
  });
  return cell;
}

// ---------------------------------------------------------------- team type dropdown

int TeamTypeSelector::selectedTeamType() const {
  // A missing dropdown counts as type 0, and so does an index beyond the known types: with three
  // types, 2 stays 2 and 3 becomes 0.
  const int value = dropdown ? dropdown->value() : 0;
  return value < kTypes ? value : 0;
}

void TeamTypeSelector::SelectTeamType(int index) {
  if (!dropdown) return;
  dropdown->SetValue(index);
  // Redraws the caption so that it matches the value just set.
  dropdown->RefreshShownValue();
}

// Shows the description of the chosen type and translates that option's text again. Without a
// description label, or with a value outside 0 to 2, it only refreshes the caption.
void TeamTypeSelector::OnTeamTypeChanged(int value) {
  if (!description || value < 0 || value >= kTypes) {
    if (dropdown) dropdown->RefreshShownValue();
    return;
  }
  description->SetText(LocalizationManager::GetTranslation(TeamRows::TypeDescriptionTerm(value)));
  if (dropdown) {
    // Works on a copy of the options, so the edit takes effect only once SetOptions hands it back.
    auto options = dropdown->options();
    if (static_cast<int>(options.size()) > value) {
      options[static_cast<size_t>(value)].text = LocalizationManager::GetTranslation(TeamRows::TypeOptionTerm(value));
      dropdown->SetOptions(std::move(options));
    }
    dropdown->RefreshShownValue();
  }
}

void TeamTypeSelector::Setup() {
  if (!dropdown) return;
  dropdown->SetInteractable(true);
  auto options = dropdown->options();
  // Guarantees an entry for each type before the loop indexes them. A dropdown created empty grows
  // to three; entries beyond three are kept.
  if (options.size() < kTypes) options.resize(kTypes);
  for (int i = 0; i < kTypes; ++i)
    options[static_cast<size_t>(i)].text = LocalizationManager::GetTranslation(TeamRows::TypeOptionTerm(i));
  dropdown->SetOptions(std::move(options));
  // Runs the handler directly, so the description is filled for the initial value without waiting
  // for the player to change it.
  OnTeamTypeChanged(dropdown->value());
}

namespace {

// Gives the three choosers below the same fonts and list height.
engine::Dropdown* ChooserBox(engine::RectTransform& parent, const widgets::BoxDef& at) {
  return widgets::Dropdown(*widgets::Box(parent, at), {.captionFontSize = 28, .itemFontSize = 26, .listHeight = 360});
}

}  // namespace

NationSelector* TeamRows::MakeNationSelector(engine::RectTransform& parent, const widgets::BoxDef& at) {
  engine::Dropdown* d = ChooserBox(parent, at);
  auto* s = d->gameObject().AddComponent<NationSelector>();
  s->dropdown = d;
  // Build runs last, after the dropdown it fills and the "any" option are set.
  s->allowAny = true;
  s->Build();
  return s;
}

LanguageSelector* TeamRows::MakeLanguageSelector(engine::RectTransform& parent, const widgets::BoxDef& at) {
  engine::Dropdown* d = ChooserBox(parent, at);
  auto* s = d->gameObject().AddComponent<LanguageSelector>();
  s->dropdown = d;
  s->allowAny = true;
  s->Build();
  return s;
}

BikePowerSelector* TeamRows::MakeBikePowerSelector(engine::RectTransform& parent, const widgets::BoxDef& at) {
  engine::Dropdown* d = ChooserBox(parent, at);
  auto* s = d->gameObject().AddComponent<BikePowerSelector>();
  s->dropdown = d;
  s->Build();
  return s;
}

// Wires a dropdown to a selector on the enclosing box and returns it ready for use. The
// description label is optional; without it the field stays null and the change handler leaves the
// texts alone.
TeamTypeSelector* TeamTypeSelector::Make(engine::RectTransform& parent, const widgets::BoxDef& at,
                                         bool withDescription) {
  engine::RectTransform* box = widgets::Box(parent, at);
  auto* selector = box->gameObject().AddComponent<TeamTypeSelector>();
  engine::RectTransform* drop = widgets::Box(*box, {.name = "TeamType", .position = {0, 20}, .size = {at.size.x, 70}});
  selector->dropdown = widgets::Dropdown(*drop, {});
  if (withDescription)
    selector->description =
        widgets::Label(*widgets::Box(*box, {.name = "TypeDescription", .position = {0, -40}, .size = {at.size.x, 44}}),
                       {.fontSize = 24});
  engine::Handle<TeamTypeSelector> self(selector);
  selector->dropdown->onValueChanged.AddListener([self](int v) {
    if (auto* s = self.Get()) s->OnTeamTypeChanged(v);
  });
  // Needs the dropdown and the description in place, as it fills the options and then writes the
  // first description.
  selector->Setup();
  return selector;
}
