/*
 * Shows one team's facts and members, and lets the player apply to it, join it or leave it. Data
 * enters through Init, directly or after DownloadTeamInfoAndInit has fetched the team; Init fills
 * the widgets, and SetLowerScreen shows the apply form or the info text by the rules in
 * LowerScreenOf. The apply, leave and download paths share isWaitingResponse, which blocks a
 * second request and keeps ApplyCheck off the apply button until the answer clears it. Leaving is
 * a chain: confirm, send, clear the saved team, remove the event's highscore, close.
 */
#include "menus/teams/ApplyToJoinTeamPopup.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/InputField.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/SledEquipment.h"
#include "menus/teams/TeamFinderMenu.h"
#include "menus/teams/TeamMenu.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/HighscoreManager.h"
#include "net/Json.h"
#include "net/NetObjects.h"
#include "net/endpoints/SiblingEndpoints.h"
#include "net/endpoints/TeamEndpoints.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/teams/FriendCounter.h"
#include "ui/teams/TeamLogo.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/InputValidator.h"
#include "userdata/MyUserData.h"
#include "userdata/RaceEvent.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Teams.h"

namespace {

namespace L = PopupLayout;
// Lives outside the popup, so the value survives the Close that follows a successful application.
bool gDidApplyToTeam = false;
namespace K = ZarnNet::API::Keltrin;
using Team = ApplyToJoinTeamPopup::Team;
using Status = ApplyToJoinTeamPopup::Status;
using Layout = BasePopup::ButtonLayout;

std::string T(const char* term) { return LocalizationManager::GetTranslation(term); }

void ErrorPopup(const std::any& failure) {
  if (auto* popup = GenericErrorPopup::Open()) popup->Init(failure, nullptr);
}

// The title is taken as finished text, so a team name can be passed as it is, while message is a
// term that is translated here.
void OkPopup(const std::string& title, const char* message) {
  BasePopup::ShowWithOneButton(title, T(message), Layout(T("General/OK"), BasePopup::ButtonStatus::Proceed, false, {}),
                               false);
}

// The ids are compared only while the saved data puts the player in a team, so a leftover id
// cannot make a team count as the player's own.
bool IsOwnTeam(const Team& team) {
  const auto& data = PlayerData();
  return data.IsUserInATeam() && data.teams.data.teamId.str() == team.teamId;
}

int HighestBikePower() { return EquipmentTools::GetHighestBikePower(PlayerData().equipment.data); }

// Builds one row of the fact list, a translated caption with an empty label beside it, and returns
// only that second label, which Init fills with the value.
engine::Text* Fact(engine::RectTransform& parent, const char* name, const char* term, float y) {
  widgets::Label(*widgets::Box(parent, {.name = std::string(name) + "Label", .position = {-480, y}, .size = {260, 44}}),
                 {.fontSize = 26, .alignment = engine::TextAnchor::MiddleLeft, .term = term});
  return widgets::Label(*widgets::Box(parent, {.name = name, .position = {-200, y}, .size = {300, 44}}),
                        {.fontSize = 28, .alignment = engine::TextAnchor::MiddleLeft});
}

NormalizedButton* Button(engine::RectTransform& parent, const char* name, const char* term, Status status,
                         engine::Vector2 at, engine::Vector2 size) {
  auto made = WidgetTemplates::BuildNormalizedButton(parent, name, T(term), status, size);
  engine::AsRect(made.button->transform())->SetAnchoredPosition(at);
  return made.button;
}

// Creates the widgets and stores them in the popup's fields, which is how the other methods reach
// them. Parts that depend on the team or on a running request start inactive; Init, SetLowerScreen
// and the request code switch them on.
engine::Handle<engine::GameObject> Build() {
  auto parts = L::Animated<ApplyToJoinTeamPopup>("ApplyToJoinTeamPopup", {1400, 900});
  ApplyToJoinTeamPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  engine::Handle<ApplyToJoinTeamPopup> self(popup);
  popup->teamLogo =
      TeamLogo::Make(panel, {.name = "TeamLogo", .anchor = {0, 1}, .position = {140, -130}, .size = {160, 160}});
  popup->nameText = L::Title(panel, -70, {800, 80}, {.fontSize = 44, .bold = true});
  engine::RectTransform* facts = widgets::Box(panel, {.name = "Facts", .position = {0, 60}, .size = {1300, 500}});
  popup->membersText = Fact(*facts, "Members", "Teams/Teams_info_members", 200);
  popup->countryText = Fact(*facts, "Country", "Teams/Teams_info_country", 150);
  popup->languageText = Fact(*facts, "Language", "Teams/Teams_info_language", 100);
  popup->typeText = Fact(*facts, "TeamType", "Teams/Teams_info_teamType", 50);
  popup->averagePowerText = Fact(*facts, "AveragePower", "Teams/Teams_info_averagePower", 0);
  popup->minimumPowerText = Fact(*facts, "MinimumPower", "Teams/Teams_info_minimumPower", -50);
  popup->rankText = Fact(*facts, "Rank", "Teams/Teams_info_rank", -100);
  popup->recruitmentText =
      widgets::Label(*widgets::Box(*facts, {.name = "Recruitment", .position = {-330, -190}, .size = {600, 110}}),
                     {.fontSize = 24, .alignment = engine::TextAnchor::UpperLeft});
  // Starts hidden, and Init shows it only for a friend list with at least one entry.
  engine::RectTransform* friendsBox =
      widgets::Box(*facts, {.name = "Friends", .position = {-560, -190}, .size = {80, 80}, .active = false});
  popup->friendSection = &friendsBox->gameObject();
  popup->friendCounter = friendsBox->gameObject().AddComponent<FriendCounter>();
  popup->memberList =
      TeamMemberListShortEntries::Make(*facts, {.name = "ShortMemberList", .position = {330, 0}, .size = {580, 480}});

  // The lower screen: the apply form, or an info text with its button.
  engine::RectTransform* apply =
      widgets::Box(panel, {.name = "ApplyScreen", .position = {0, -300}, .size = {1300, 180}, .active = false});
  popup->applyScreen = &apply->gameObject();
  engine::RectTransform* message =
      widgets::Box(*apply, {.name = "ApplicationMessage", .position = {-200, 0}, .size = {800, 120}});
  popup->applicationMessageObject = &message->gameObject();
  widgets::Panel(*message, {.color = {0.15f, 0.18f, 0.25f, 1}, .raycastTarget = true, .plain = true});
  popup->applicationMessage = message->gameObject().AddComponent<engine::InputField>();
  popup->applicationMessage->characterLimit = 200;
  popup->applicationMessage->textComponent =
      widgets::Label(*widgets::Box(*message, {.name = "Text", .stretch = widgets::Insets{14, 8, 14, 8}}),
                     {.fontSize = 28, .alignment = engine::TextAnchor::UpperLeft});
  popup->teamMessageValidator = message->gameObject().AddComponent<InputValidator>();
  popup->teamMessageValidator->inputField = popup->applicationMessage;
  // The range has to agree with characterLimit above: with both at 200, the player cannot type a
  // text that is refused for its length. ApplyCheck asks this validator whether the apply button
  // may be pressed.
  popup->teamMessageValidator->minLength = 1;
  popup->teamMessageValidator->maxLength = 200;
  popup->teamMessageValidator->validCharacters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_- .,!?'";
  popup->teamMessageValidator->stripText = true;
  // Shares its position with the message field. Init shows exactly one of the two: this text while
  // an application is pending, the field otherwise.
  engine::RectTransform* pending =
      widgets::Box(*apply, {.name = "PendingText", .position = {-200, 0}, .size = {800, 60}, .active = false});
  widgets::Label(*pending, {.fontSize = 30, .term = "Teams/Teams_info_applicationPending"});
  popup->pendingText = &pending->gameObject();
  popup->applyButton = Button(*apply, "ApplyButton", "Teams/Teams_info_apply", Status::Proceed, {420, 0}, {300, 90});
  popup->applyButton->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnClickApplyButton();
  });
  // Lies in the same place as the apply screen, so the two must not be visible together;
  // SetLowerScreen switches both in one go.
  engine::RectTransform* info =
      widgets::Box(panel, {.name = "InfoScreen", .position = {0, -300}, .size = {1300, 180}, .active = false});
  popup->infoScreen = &info->gameObject();
  popup->infoText = widgets::Label(
      *widgets::Box(*info, {.name = "InfoText", .position = {-200, 0}, .size = {800, 100}}), {.fontSize = 28});
  popup->infoSectionButton = Button(*info, "InfoButton", "Teams/Teams_info_join", Status::Proceed, {420, 0}, {300, 90});
  popup->infoSectionButton->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnClickJoin();
  });
  popup->leaveButton =
      Button(panel, "LeaveButton", "Teams/Teams_info_leaveTeam", Status::Negative, {-480, -390}, {280, 80});
  popup->leaveButton->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnClickLeaveTeam();
  });

  engine::Button* close =
      L::Button(panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-70, -60}, .size = {90, 90}}, "X");
  close->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->Close();
  });
  popup->closeButton = &close->gameObject();
  engine::RectTransform* loading = widgets::Box(
      panel, {.name = "Loading", .anchor = {0.5f, 0}, .position = {300, 40}, .size = {400, 50}, .active = false});
  widgets::Label(*loading, {.fontSize = 28, .term = "General/Loading"});
  popup->loading = &loading->gameObject();
  // Covers the panel at its full size and takes the pointer input, so nothing beneath can be
  // clicked before the team's data has arrived.
  engine::RectTransform* teamLoading =
      widgets::Box(panel, {.name = "TeamDataLoading", .size = {1400, 900}, .active = false});
  widgets::Panel(*teamLoading, {.color = {0.06f, 0.08f, 0.12f, 1}, .raycastTarget = true, .plain = true});
  widgets::Label(*widgets::Box(*teamLoading, {.name = "Text", .size = {600, 60}}),
                 {.fontSize = 34, .term = "General/Loading"});
  popup->teamDataLoading = &teamLoading->gameObject();
  // Over the loading cover, so a popup that never fills can still be closed.
  close->transform().SetAsLastSibling();
  return parts.root;
}

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

// Decides the lower part of the popup from its arguments alone, without reading widgets or player
// data. The first matching case wins: own team or info only, then the apply form, then an open
// team, then the reason why joining is impossible. Example: a request-only team with room, enough
// power, no current team and wayBack true gives the apply form; the same with wayBack false gives
// a disabled button and the text that points to the team menu.
ApplyToJoinTeamPopup::LowerScreen ApplyToJoinTeamPopup::LowerScreenOf(bool ownTeam, bool infoOnly, bool inTeam,
                                                                      bool wayBack, int memberCount, int power,
                                                                      int minimum, int type) {
  LowerScreen s;
  s.leave = ownTeam;
  // The player's own team gets the membership text and the leave button even when infoOnly is set;
  // another team shown as info only gets no text.
  if (ownTeam || infoOnly) {
    s.infoTerm = ownTeam ? "Teams/Teams_info_youAreAMember" : "";
    return s;
  }
  // One place must be left for the player: if the limit were 50, a team of 49 would have room and
  // a team of 50 would not. Power equal to the minimum is enough.
  const bool room = memberCount <= Team::maxMembers - 1, strong = power >= minimum;
  const auto kind = static_cast<Team::Type>(type);
  if (room && strong && kind == Team::Type::RequestOnly && !inTeam) {
    if (wayBack) {
      s.apply = true;
    } else {
      s.infoTerm = "Teams/Teams_info_goToTeamMenu";
      s.info = Status::Disabled;
    }
    return s;
  }
  const bool joinable = room && strong && kind == Team::Type::Open && !inTeam;
  // Only the first matching reason is shown. A closed team that is also full reads as closed, and
  // a full team that also asks for more power than the player has reads as full.
  if (joinable && !wayBack) {
    s.infoTerm = "Teams/Teams_info_goToTeamMenu";
    s.info = Status::Disabled;
  } else if (joinable) {
    s.infoTerm = "Teams/Teams_info_thisTeamIsOpen";
    s.info = Status::Proceed;
  } else if (kind == Team::Type::Closed) {
    s.infoTerm = "Teams/Teams_info_thisTeamIsClosed";
    s.info = Status::Disabled;
  } else if (memberCount >= Team::maxMembers) {
    s.infoTerm = "Teams/Teams_info_thisTeamIsFull";
    s.info = Status::Disabled;
  } else if (power < minimum) {
    s.infoTerm = "Teams/Teams_info_bikePowerTooLow";
    s.info = Status::Disabled;
  } else if (!inTeam) {
    // Reached only with room, enough power and no current team, so the type is none of
    // RequestOnly, Open and Closed. Such a value shows no text.
    s.infoTerm = "";
  } else {
    // The player's own team was dealt with at the top, so here the player belongs to a different
    // one. This text comes last: a closed or full team gives its own reason even to a member of
    // another team.
    s.infoTerm = "Teams/Teams_info_memberOfAnotherTeam";
    s.info = Status::Disabled;
  }
  return s;
}

bool ApplyToJoinTeamPopup::didApplyToTeam() { return gDidApplyToTeam; }

void ApplyToJoinTeamPopup::SetDidApplyToTeam(bool applied) { gDidApplyToTeam = applied; }

// Returns the first popup the search yields, or null when it yields none.
ApplyToJoinTeamPopup* ApplyToJoinTeamPopup::current() {
  for (ApplyToJoinTeamPopup* p : engine::FindObjectsOfType<ApplyToJoinTeamPopup>(false)) return p;
  return nullptr;
}

void ApplyToJoinTeamPopup::RegisterTemplate() { UIResources::RegisterPopup<ApplyToJoinTeamPopup>(&Build); }

// Fills the popup from a complete team record. The team and both menus are stored first because
// SetLowerScreen reads them from the fields, and the pending flag is settled before the widgets
// that depend on it. ApplyCheck comes last, so the apply button is right at once and not only
// after the next Update. Each widget is checked for null before use.
void ApplyToJoinTeamPopup::Init(const Team& shown, const std::optional<std::vector<std::string>>& friendIds,
                                const std::vector<Member>& memberRecords, TeamFinderMenu* finder, TeamMenu* menu) {
  SetShown(loading, false);
  SetShown(teamDataLoading, false);
  // A copy, so the pending flag can be changed further down without touching the caller's record.
  team = shown;
  members = memberRecords;
  friends = friendIds;
  teamFinderMenu = finder;
  teamMenu = menu;
  gameObject().SetActive(true);
  if (leaveButton) leaveButton->gameObject().SetActive(false);
  if (teamLogo) teamLogo->InitWithLargeIcon(team);
  if (nameText) nameText->SetText(team.teamName);
  if (membersText) membersText->SetText(std::to_string(team.memberCount) + "/" + std::to_string(Team::maxMembers));
  if (countryText) countryText->SetText(team.teamCountryName().value_or(""));
  if (languageText) {
    // The lower-case copy serves only the comparison: "ANY" and "any" both give the text for any
    // language, as does an empty value. The term is built from the original spelling, so "German"
    // looks up "General/Languages/German".
    std::string lower = team.language;
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    languageText->SetText(!team.language.empty() && lower != "any"
                              ? LocalizationManager::GetTranslation("General/Languages/" + team.language)
                              : T("Teams/Teams_create_anyLanguage"));
  }
  // Ranks count from 1. A rank of 0 or less means there is none and shows the n/a text.
  if (rankText) rankText->SetText(team.teamRank < 1 ? T("Teams/Teams_info_n/a") : std::to_string(team.teamRank));
  if (averagePowerText) averagePowerText->SetText(std::to_string(team.avgBikePower));
  if (minimumPowerText) minimumPowerText->SetText(std::to_string(team.minBikePower));
  if (typeText) typeText->SetText(team.GetTypeAsReadableString());
  if (recruitmentText) recruitmentText->SetText(team.recruitmentMessage);
  // No list and an empty list both hide the section.
  SetShown(friendSection, friends && !friends->empty());
  if (friendCounter) friendCounter->Init(engine::Handle<engine::Component>(this), friends);
  // With a finder behind the popup, its answer replaces the flag that came with the record;
  // without one, the record's flag stands.
  if (teamFinderMenu)
    team.hasPendingApplicationForRequestingUser = teamFinderMenu->HasTeamPendingApplicationRequest(team.teamId);
  const bool pending = team.hasPendingApplicationForRequestingUser;
  if (applyButton) applyButton->SetInteractable(!pending);
  SetShown(applicationMessageObject, !pending);
  SetShown(pendingText, pending);
  SetLowerScreen(false);
  if (memberList) memberList->Init(members, team);
  ApplyCheck();
}

// Init picks the lower screen by the normal rules, and the second call then replaces that choice,
// so it must come after Init. Note that menu and finder stand in the opposite order to Init's
// parameters.
void ApplyToJoinTeamPopup::InitAsInfoOnly(const Team& shown, const std::optional<std::vector<std::string>>& friendIds,
                                          const std::vector<Member>& memberRecords, TeamMenu* menu,
                                          TeamFinderMenu* finder) {
  Init(shown, friendIds, memberRecords, finder, menu);
  SetLowerScreen(true);
}

void ApplyToJoinTeamPopup::InitButDownloadFirst(const std::string& teamId, TeamFinderMenu* finder) {
  if (isWaitingResponse) return;
  team.teamId = teamId;
  teamFinderMenu = finder;
  SetShown(teamDataLoading, true);
  gameObject().SetActive(true);
  // Kept as the game has it: no request goes out here, so the popup waits until it is closed.
  isWaitingResponse = true;
}

// Covers the popup, asks for the team with its rank and members, and passes the answer to Init. A
// failed request or an answer without a team id shows an error and closes the popup. A call made
// while a response is awaited returns at once.
void ApplyToJoinTeamPopup::DownloadTeamInfoAndInit(const std::string& teamId,
                                                   const std::optional<std::vector<std::string>>& friendIds,
                                                   TeamFinderMenu* finder) {
  if (isWaitingResponse) return;
  isWaitingResponse = true;
  gameObject().SetActive(true);
  SetShown(teamDataLoading, true);
  // The previous request is handed in and the new one stored over it, so the field refers to the
  // latest request, whose listener the call below is bound to.
  cancelTeamRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this),
                                                                 cancelTeamRequest, "TeamInfoRequest");
  if (!cancelTeamRequest) return;
  engine::Handle<ApplyToJoinTeamPopup> self(this);
  // The finder may be gone when the answer arrives. Init then gets null for both menus, which
  // LowerScreenOf sees as wayBack false, so neither the apply form nor an enabled join button is
  // offered.
  engine::Handle<TeamFinderMenu> behind(finder);
  K::GetTeam::SendRequest(ZarnNet::Listener(cancelTeamRequest.Get()), true,
                          [teamId](K::GetTeamRequest& r) {
                            r.teamId = teamId;
                            r.includeTeamRank = true;
                            r.includeMembers = true;
                          })
      .Fail([self](const Tessolt::Value& reason) {
        std::string text = "Error: ";
        // The pointer form of any_cast yields null instead of throwing when the reason holds
        // another type; the text then stays at its prefix.
        if (const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason)) text += failure->errorMessage;
        if (auto* error = GenericErrorPopup::Open()) error->Init(text, "", nullptr);
        if (auto* p = self.Get()) {
          p->isWaitingResponse = false;
          p->Close();
        }
      })
      .Done([self, teamId, friendIds, behind](const std::shared_ptr<K::GetTeamResponse>& answer) {
        auto* p = self.Get();
        if (!p) return;
        // Has to be cleared before Init runs, because Init ends with ApplyCheck, which returns
        // early while a response is awaited.
        p->isWaitingResponse = false;
        SetShown(p->teamDataLoading, false);
        if (!answer || answer->team.teamId.empty()) {
          if (auto* error = GenericErrorPopup::Open())
            error->Init(T("Teams/Teams_info_teamDoesNotExist"), T("Teams/Teams_info_noTeamWithId") + ": " + teamId,
                        nullptr);
          p->Close();
          return;
        }
        // Narrows the friends to those in this team: friends a, b, c and members b, d leave only
        // b. Without a friend list the result stays unset too, so Init can still tell no list from
        // no matches.
        std::optional<std::vector<std::string>> inTeam;
        if (friendIds) {
          inTeam.emplace();
          for (const Member& m : answer->members)
            for (const std::string& id : *friendIds)
              if (id == m.userId) inTeam->push_back(id);
        }
        p->Init(answer->team, inTeam, answer->members, behind.Get(), nullptr);
      });
}

// Reads the current player data and applies the decision of LowerScreenOf to the widgets. Either
// menu counts as a way back. Exactly one of the two lower screens is shown, the info screen being
// the default.
void ApplyToJoinTeamPopup::SetLowerScreen(bool infoOnly) {
  const bool own = IsOwnTeam(team);
  const LowerScreen s = LowerScreenOf(own, infoOnly, PlayerData().IsUserInATeam(), teamFinderMenu || teamMenu,
                                      team.memberCount, HighestBikePower(), team.minBikePower, team.type);
  if (leaveButton) leaveButton->gameObject().SetActive(s.leave);
  SetShown(applyScreen, s.apply);
  SetShown(infoScreen, !s.apply);
  // The untranslated term is kept so that StatusLine reports the same text in every language.
  infoTerm_ = s.infoTerm;
  if (infoText) infoText->SetText(s.infoTerm.empty() ? std::string() : T(s.infoTerm.c_str()));
  if (infoSectionButton) {
    // A decision without a status hides the button, whose last style then stays as it was.
    infoSectionButton->gameObject().SetActive(s.info.has_value());
    if (s.info) infoSectionButton->SetStatus(*s.info);
  }
}

void ApplyToJoinTeamPopup::Update() {
  Popup<ApplyToJoinTeamPopup>::Update();
  // Checked on each update, so the apply button follows the message while it is being typed,
  // without a listener on the input field.
  ApplyCheck();
}

// Settles whether the apply button can be pressed. While a response is awaited the button is left
// as it is. A missing team id or a pending application disables it; otherwise the message decides,
// and a missing validator or input field counts as an invalid message.
void ApplyToJoinTeamPopup::ApplyCheck() {
  if (isWaitingResponse || !applyButton) return;
  if (team.teamId.empty() || team.hasPendingApplicationForRequestingUser) {
    if (applyButton->interactable()) applyButton->SetInteractable(false);
    return;
  }
  if (applyButton->gameObject().activeInHierarchy())
    applyButton->SetInteractable(teamMessageValidator && applicationMessage &&
                                 teamMessageValidator->IsTextValid(applicationMessage->text()));
}

// Ends the waiting state only. The leave and close buttons that OnClickLeaveTeam hides are not
// restored here, so its callbacks must do that themselves.
void ApplyToJoinTeamPopup::EndRequest() {
  isWaitingResponse = false;
  SetShown(loading, false);
}

// Checks the login first, then membership, and only then whether a request is running, so a player
// who is logged out or already in a team gets an explanation on each click. The flag is set only
// once these checks have passed.
void ApplyToJoinTeamPopup::OnClickApplyButton() {
  if (!ZarnNet::GlobalSettings::isLoggedIn()) {
    if (auto& open = UIServices::Get().openLoginPopup) open(false, {});
    return;
  }
  if (PlayerData().IsUserInATeam()) {
    OkPopup(T("Teams/Teams_teamFinder_alreadyInATeam"), "Teams/Teams_teamFinder_leaveCurrentBefore");
    return;
  }
  if (isWaitingResponse) return;
  isWaitingResponse = true;
  cancelTeamRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this),
                                                                 cancelTeamRequest, "TeamApplicationRequest");
  if (!cancelTeamRequest) return;
  engine::Handle<ApplyToJoinTeamPopup> self(this);
  // Copied at the click along with the team id and the power, so what the player types afterwards
  // does not alter the request.
  const std::string message = applicationMessage ? applicationMessage->text() : std::string();
  K::JoinTeamApplication::SendRequest(
      ZarnNet::Listener(cancelTeamRequest.Get()), true,
      [id = team.teamId, power = HighestBikePower(), message](K::JoinTeamApplicationRequest& r) {
        r.teamId = id;
        r.highestBikePower = power;
        r.message = message;
        r.getSocialUserId = "";
      })
      .Fail([self](const Tessolt::Value& reason) {
        if (auto* p = self.Get()) p->EndRequest();
        ErrorPopup(reason);
      })
      .Done([self](const std::shared_ptr<K::JoinTeamApplicationResponse>& answer) {
        auto* p = self.Get();
        if (!p) return;
        p->EndRequest();
        // An earlier application is only reported: the popup stays open and the applied flag is
        // left alone.
        if (answer && answer->alreadyApplied) {
          OkPopup(p->team.teamName, "Teams/Teams_info_alreadyAppliedToThisTeam");
          return;
        }
        SetDidApplyToTeam(true);
        OkPopup(T("Teams/Teams_info_applied"), "Teams/Teams_info_applicationHasBeenSent");
        if (p->teamFinderMenu) p->teamFinderMenu->ShowApplicationPendingOnTeamEntryInList(p->team.teamId);
        p->Close();
      });
}

void ApplyToJoinTeamPopup::OnClickJoin() {
  if (!teamFinderMenu) return;
  engine::Handle<ApplyToJoinTeamPopup> self(this);
  // The finder carries out the join and reports the outcome. The popup closes only on success, so
  // after a join that did not go through the player still sees the team.
  teamFinderMenu->OnClickJoin(team, true, [self](bool joined) {
    if (auto* p = self.Get(); p && joined) p->Close();
  });
}

void ApplyToJoinTeamPopup::OnClickLeaveTeam() {
  if (team.teamId.empty() || isWaitingResponse) return;
  // Set before the question is shown, so further clicks on the leave button are ignored while it
  // is open. Cancelling clears the flag through EndRequest; proceeding keeps it set until the
  // whole chain has ended.
  isWaitingResponse = true;
  engine::Handle<ApplyToJoinTeamPopup> self(this);
  const auto cancel = [self] {
    if (auto* p = self.Get()) p->EndRequest();
  };
  const auto proceed = [self] {
    auto* p = self.Get();
    if (!p) return;
    SetShown(p->loading, true);
    if (p->leaveButton) p->leaveButton->gameObject().SetActive(false);
    // With the close button hidden, the player cannot close the popup by it halfway through
    // leaving. The failure callback brings it back, and on success RemoveBestTimeOfCurrentJam
    // does.
    SetShown(p->closeButton, false);
    p->cancelTeamRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(p),
                                                                      p->cancelTeamRequest, "LeaveTeamRequest");
    if (!p->cancelTeamRequest) return;
    const Team team = p->team;
    const std::string userId = ZarnNet::Net().credential ? ZarnNet::Net().credential->userId : std::string();
    K::LeaveTeam::SendRequest(ZarnNet::Listener(p->cancelTeamRequest.Get()), true,
                              [team, userId](K::LeaveTeamRequest& r) {
                                r.teamId = team.teamId;
                                r.userId = userId;
                                r.getSocialUserId = "";
                                r.getSocialGroupId = team.getSocialGroupId();
                              })
        .Fail([self](const Tessolt::Value& reason) {
          ErrorPopup(reason);
          auto* q = self.Get();
          if (!q) return;
          // Takes back what proceed did, namely the flag, the loading text and the two hidden
          // buttons, so the player can try again or close the popup.
          q->EndRequest();
          if (q->leaveButton) q->leaveButton->gameObject().SetActive(true);
          SetShown(q->closeButton, true);
        })
        .Done([self](const std::shared_ptr<ZarnNet::EmptyResponse>&) {
          // The saved team is cleared before the popup is looked up, because the leave request has
          // succeeded and the local data must follow even if the popup no longer exists.
          PlayerData().teams.data.ClearTeam();
          PlayerData().teams.Save();
          if (auto* q = self.Get()) q->RemoveBestTimeOfCurrentJam();
        });
  };
  BasePopup::ShowWithTwoButtons(
      T("Teams/Teams_info_leaveTeam"), T("Teams/Teams_info_yourTimeWillBeDeleted"),
      Layout(T("Teams/Teams_manageTeam_cancel"), BasePopup::ButtonStatus::Tertiary, false, cancel),
      Layout(T("Teams/Teams_info_proceed"), BasePopup::ButtonStatus::Negative, false, proceed), true, true);
}

// Last stage of leaving. Fetches the team events, picks one and removes the highscore of its first
// track, then finish reports the result and closes. isWaitingResponse is still set from
// OnClickLeaveTeam, so finish has to run on each path, a failed request included: it clears the
// flag and shows the close button again.
void ApplyToJoinTeamPopup::RemoveBestTimeOfCurrentJam() {
  engine::Handle<ApplyToJoinTeamPopup> self(this);
  const auto finish = [self] {
    auto* p = self.Get();
    if (!p) return;
    p->EndRequest();
    SetShown(p->closeButton, true);
    // Taken as a handle because the menu may disappear while the message is on screen.
    engine::Handle<TeamMenu> menu(p->teamMenu);
    if (auto* done = AlertPopup::ShowNonLocalized(DialogType::Ok, p->team.teamName,
                                                  T("Teams/Teams_info_youHaveLeftYourTeam"), "", "", 30))
      done->promise().Done([self, menu](int32_t) {
        if (auto* q = self.Get()) q->Close();
        // A team menu that is open now takes precedence; the one this popup was given is closed
        // only if the current menu is not a team menu and the given one still exists.
        if (auto* shown = dynamic_cast<TeamMenu*>(Menu<>::current()))
          shown->OnClickClose();
        else if (auto* m = menu.Get())
          m->OnClickClose();
      });
  };
  cancelDownloadCurrentEvent = CancelableRequest::CancelAndMakeNewRequest(
      engine::Handle<engine::Component>(this), cancelDownloadCurrentEvent, "TeamEventAfterLeaving");
  if (!cancelDownloadCurrentEvent) return finish();
  namespace E = K::Events;
  E::GetRaceEvents::SendRequest(ZarnNet::Listener(cancelDownloadCurrentEvent.Get()), true,
                                [](E::GetRaceEventsRequest& r) { r.onlyTeamEvents = true; })
      .Fail([finish](const Tessolt::Value&) { finish(); })
      .Done([finish](const std::shared_ptr<E::GetRaceEventsResponse>& answer) {
        if (answer) {
          const auto now = ZarnothUtils::DateTime::UtcNow();
          std::optional<RaceEvent> chosen;
          for (const auto& wire : answer->raceEvents) {
            RaceEvent event = RaceEvent::FromJson(*wire.members);
            // A running event wins at once, even over a past one chosen earlier in the loop.
            if (event.IsActive(now)) {
              chosen = std::move(event);
              break;
            }
            // Without a running event, the past one with the latest start is taken: of two ended
            // events that began on day 3 and day 10, the second stays chosen in whichever order
            // they arrive. Events still to come match neither test.
            if (event.startDateTime < now && event.endDateTime < now &&
                (!chosen || event.startDate > chosen->startDate))
              chosen = std::move(event);
          }
          // The first track's board is read by index 0, so an event without tracks must be left
          // out.
          if (chosen && !chosen->tracks.empty())
            ZarnNet::HighscoreManager::RemoveHighscore(chosen->GetTrackBoardId(0).ToString());
        }
        finish();
      });
}

// The back button does not close this popup; it only leaves a warning in the log.
void ApplyToJoinTeamPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

// Describes the visible state in one line, read from the widgets. A full team gives "applyteam
// info info Teams/Teams_info_thisTeamIsFull button Disabled", and the apply form with a valid
// message gives "applyteam apply info none button Proceed".
std::string ApplyToJoinTeamPopup::StatusLine() const {
  // Indexed by the numeric value of the button status, so the order must match that enum, and a
  // new status needs an entry here.
  static const char* kStyles[] = {"Proceed", "Positive", "Negative", "Secondary", "Tertiary", "Disabled"};
  // The loading cover is tested first because it lies over whichever lower screen is active
  // beneath it.
  const char* screen = teamDataLoading && teamDataLoading->activeSelf() ? "loading"
                       : applyScreen && applyScreen->activeSelf()       ? "apply"
                                                                        : "info";
  std::string button = "hidden";
  if (applyScreen && applyScreen->activeSelf() && applyButton)
    button = applyButton->interactable() ? "Proceed" : "Disabled";
  else if (infoSectionButton && infoSectionButton->gameObject().activeSelf())
    button = kStyles[static_cast<int>(infoSectionButton->status)];
  return std::string("applyteam ") + screen + " info " + (infoTerm_.empty() ? "none" : infoTerm_) + " button " + button;
}
