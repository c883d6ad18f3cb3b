/*
 * Builds and drives the screen shown after an event run, which sets the run's time against the
 * opponent's and the player's best and offers another race, the garage, the store or the way out.
 * RegisterTemplate lays out the widgets in code; CreateEndRaceMenu makes a hidden menu and Init
 * ties it to an EventMode. BeforeEnter fills the times and OnEnter shows the outcome, which later
 * decides what racing again means. Fresh ranks wait until shouldUpdateRank and wasHighscoreUpdated
 * are both set, which Update checks. The menu is kept between runs, so BeginRace must reset its
 * per-run state.
 */
#include "menus/events/EventEndRaceMenu.h"

#include <fmt/format.h>

#include <span>

#include "core/Assets.h"
#include "core/Log.h"
#include "core/Object.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/RaceTimeUtil.h"
#include "foundation/time/TimeUtil.h"
#include "level/LevelMeta.h"
#include "menus/endrace/EndRaceLeaderboard.h"
#include "menus/events/EventRaceButton.h"
#include "menus/garage/BikesMenu.h"
#include "menus/store/StoreMenu.h"
#include "menus/teams/TeamRaceButton.h"
#include "net/GlobalSettings.h"
#include "net/HighscoreManager.h"
#include "net/NetServices.h"
#include "net/endpoints/GameEndpoints.h"
#include "net/endpoints/TeamRecords.h"
#include "progression/events/RaceEventsManager.h"
#include "race/RaceServices.h"
#include "race/modes/EventMode.h"
#include "ui/UIServices.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "ui/teams/TeamUserNameAndLogoLabel.h"
#include "ui/widgets/ProfilePicture.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/nations/CountryFlag.h"
#include "userdata/sections/Profile.h"
#include "userdata/nations/UserNation.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/RaceEvents.h"

using ZarnothUtils::RaceTimeUtil;
using ZarnothUtils::TimeUtil;

namespace {
void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
// Switches the whole object the component sits on, children included, not just the component. A
// null pointer is skipped, so callers can pass optional widgets unchecked.
void Show(engine::Component* c, bool shown) {
  if (c) c->gameObject().SetActive(shown);
}
void SetText(engine::Text* label, const std::string& text) {
  if (label) label->SetText(text);
}
std::string Tr(const char* term) { return LocalizationManager::GetTranslation(term); }

// Pinned to the parent's top left corner and shows the default picture until SetAvatars loads the
// real one.
ProfilePicture* Avatar(engine::RectTransform& parent, const char* name) {
  engine::RectTransform* box =
      widgets::Box(parent, {.name = name, .anchor = {0, 1}, .pivot = {0, 1}, .position = {20, -10}, .size = {90, 90}});
  auto* picture = box->gameObject().AddComponent<ProfilePicture>();
  picture->avatarImage = box->gameObject().AddComponent<engine::RawImage>();
  picture->UseDefaultAvatar();
  return picture;
}

// The box comes by value so that the name can be written into it here. The flag has no nation yet;
// Init supplies it through SetNation.
ZarnNet::CountryFlag* Flag(engine::RectTransform& parent, const char* name, widgets::BoxDef box) {
  box.name = name;
  engine::Image* image = widgets::Panel(*widgets::Box(parent, box), {.plain = true});
  auto* flag = image->gameObject().AddComponent<ZarnNet::CountryFlag>();
  flag->image = engine::Handle<engine::Image>(image);
  flag->builtInFlags = ZarnNet::CountryFlag::ShippedFlags();
  return flag;
}

// Wraps the bare id in a new UserNation, with no other field filled in. The id may be empty: Init
// passes an empty string when the settings hold no nation.
void SetNation(ZarnNet::CountryFlag* flag, const std::string& id) {
  if (!flag) return;
  auto nation = std::make_shared<UserNation>();
  nation->id = id;
  flag->SetNation(std::move(nation));
}
}  // namespace

void EventEndRaceMenu::RegisterTemplate() {
  UIResources::RegisterMenu<EventEndRaceMenu>([] {
    namespace L = PopupLayout;
    using widgets::Box;
    using widgets::Label;
    engine::Handle<engine::GameObject> go = engine::CreateUIObject(UIResources::ShortTypeName<EventEndRaceMenu>());
    engine::RectTransform* rt = engine::AsRect(*go);
    rt->Stretch();
    auto* group = go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<engine::Image>()->color = {0.08f, 0.12f, 0.22f, 0.92f};
    go->AddComponent<engine::PlainColour>();
    auto* m = go->AddComponent<EventEndRaceMenu>();
    m->SetCanvasGroup(group);
    // Nothing in this builder adds an animator: the panels are moved by FixedUpdate and the versus
    // text is pulsed by a tween.
    m->useAnimator = false;
    auto label = [](engine::Transform& parent, widgets::BoxDef box, float size, std::string text = {}) {
      return Label(*Box(parent, box), {.fontSize = size, .text = std::move(text)});
    };
    // Header.
    m->trackName = label(*rt, {.name = "TrackName", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {1200, 90}}, 56);
    m->sessionTimeNode =
        &Box(*rt, {.name = "SessionTime", .anchor = {1, 1}, .position = {-220, -70}, .size = {360, 70}})->gameObject();
    m->sessionTimeLabel = Label(*engine::AsRect(*m->sessionTimeNode), {.fontSize = 40});
    m->eventEndedLabel =
        &label(*rt, {.name = "EventEnded", .anchor = {0.5f, 1}, .position = {0, -140}, .size = {900, 50}}, 32,
               Tr("Popup/AlertPopup/EventEndedTitle"))
             ->gameObject();
    // The two players' panels.
    m->yourPanel = Box(*rt, {.name = "YourPanel", .position = {-420, panelTopY}, .size = {640, 420}});
    widgets::Panel(*m->yourPanel, {.color = {0.16f, 0.24f, 0.4f, 1}, .plain = true});
    m->playerName = TeamUserNameAndLogoLabel::Make(
        *m->yourPanel, {.name = "PlayerName", .anchor = {0.5f, 1}, .position = {0, -40}, .size = {600, 60}},
        {.fontSize = 36});
    m->yourAvatar = Avatar(*m->yourPanel, "Avatar");
    m->yourFlag =
        Flag(*m->yourPanel, "Flag", {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-20, -20}, .size = {72, 48}});
    m->timeOnlyRoot = &Box(*m->yourPanel, {.name = "TimeGroup", .stretch = widgets::Insets{}})->gameObject();
    m->timeAndRankRoot = &Box(*m->yourPanel, {.name = "TimeAndRankGroup", .stretch = widgets::Insets{}})->gameObject();
    m->runTimeTitle = label(*m->yourPanel, {.name = "RunTimeTitle", .position = {0, 100}, .size = {600, 50}}, 30,
                            Tr("Menus/EventEndRaceMenu/YourTime"));
    m->newBestTitle = label(*m->yourPanel, {.name = "NewBestTitle", .position = {0, 100}, .size = {600, 50}}, 30,
                            Tr("Menus/EventEndRaceMenu/NewBestTime"));
    m->runTimeLabel = label(*m->yourPanel, {.name = "RunTime", .position = {0, 40}, .size = {600, 70}}, 56);
    m->timeDiffLabel = label(*m->yourPanel, {.name = "TimeDiff", .position = {0, -20}, .size = {600, 50}}, 30);
    m->bestTimeNode = &Box(*m->yourPanel, {.name = "BestTime", .position = {0, -80}, .size = {600, 50}})->gameObject();
    m->bestTimeTitle = label(*m->bestTimeNode->GetComponent<engine::RectTransform>(),
                             {.name = "Title", .anchor = {0, 0.5f}, .position = {150, 0}, .size = {300, 50}}, 26);
    m->bestTimeLabel = label(*m->bestTimeNode->GetComponent<engine::RectTransform>(),
                             {.name = "Label", .anchor = {1, 0.5f}, .position = {-150, 0}, .size = {300, 50}}, 30);
    m->bestGlobalRank =
        label(*m->yourPanel, {.name = "BestGlobalRank", .position = {-150, -140}, .size = {300, 50}}, 28);
    // Label and flag share this group, so that BeginRace can hide both with one call for team
    // events, which show no national rank.
    m->bestNationalGroup =
        &Box(*m->yourPanel, {.name = "BestNationalRank", .position = {150, -140}, .size = {300, 50}})->gameObject();
    m->bestNationalRank = Label(*engine::AsRect(*m->bestNationalGroup), {.fontSize = 28});
    m->yourRankFlag = Flag(*engine::AsRect(*m->bestNationalGroup), "Flag",
                           {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {0, 0}, .size = {42, 28}});
    m->newGlobalRank = label(*m->yourPanel, {.name = "NewGlobalRank", .position = {-150, -190}, .size = {300, 50}}, 28);
    m->newNationalGroup =
        &Box(*m->yourPanel, {.name = "NewNationalRank", .position = {150, -190}, .size = {300, 50}})->gameObject();
    m->newNationalRank = Label(*engine::AsRect(*m->newNationalGroup), {.fontSize = 28});
    m->opponentPanel = Box(*rt, {.name = "OpponentPanel", .position = {420, panelBottomY}, .size = {640, 420}});
    widgets::Panel(*m->opponentPanel, {.color = {0.3f, 0.18f, 0.2f, 1}, .plain = true});
    m->opponentNode = &Box(*m->opponentPanel, {.name = "Opponent", .stretch = widgets::Insets{}})->gameObject();
    m->opponentName = TeamUserNameAndLogoLabel::Make(
        *engine::AsRect(*m->opponentNode),
        {.name = "OpponentName", .anchor = {0.5f, 1}, .position = {0, -40}, .size = {600, 60}}, {.fontSize = 36});
    m->opponentAvatar = Avatar(*engine::AsRect(*m->opponentNode), "OpponentAvatar");
    m->opponentFlag = Flag(*engine::AsRect(*m->opponentNode), "OpponentFlag",
                           {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-20, -20}, .size = {72, 48}});
    label(*engine::AsRect(*m->opponentNode), {.name = "OpponentTimeTitle", .position = {0, 100}, .size = {600, 50}}, 30,
          Tr("Menus/EventEndRaceMenu/OpponentTime"));
    m->opponentTimeLabel =
        label(*engine::AsRect(*m->opponentNode), {.name = "OpponentTime", .position = {0, 40}, .size = {600, 70}}, 56);
    // Between the panels.
    engine::RectTransform* diamond = Box(*rt, {.name = "Versus", .position = {0, 40}, .size = {150, 150}});
    widgets::Panel(*diamond, {.color = {0.95f, 0.75f, 0.2f, 1}, .plain = true});
    // A 150 unit square turned by 45 degrees makes the diamond, about 212 units from corner to
    // corner. The text is a sibling rather than a child, so it stays upright and its pulse leaves
    // the diamond alone.
    diamond->SetLocalEulerAngles({0, 0, 45});
    m->versusDiamond = &diamond->gameObject();
    m->versusText = Box(*rt, {.name = "VersusText", .position = {0, 40}, .size = {150, 150}});
    Label(*m->versusText,
          {.fontSize = 60, .bold = true, .color = {0.1f, 0.1f, 0.2f, 1}, .term = "Popup/VersusLoadingScreen/VS"});
    // The outcome.
    m->winLabel =
        &label(*rt, {.name = "Win", .position = {0, 330}, .size = {600, 90}}, 72, Tr("Menus/EventEndRaceMenu/Win"))
             ->gameObject();
    m->loseLabel =
        &label(*rt, {.name = "Lose", .position = {0, 330}, .size = {600, 90}}, 72, Tr("Menus/EventEndRaceMenu/Lose"))
             ->gameObject();
    m->drawLabel =
        &label(*rt, {.name = "Draw", .position = {0, 330}, .size = {600, 90}}, 72, Tr("Menus/EventEndRaceMenu/Draw"))
             ->gameObject();
    // The actions.
    engine::RectTransform* actions =
        Box(*rt, {.name = "Actions", .anchor = {0.5f, 0}, .position = {0, 130}, .size = {1600, 260}});
    m->raceButton = EventRaceButton::Make(*actions);
    m->teamRaceButton = TeamRaceButton::Make(*actions);
    engine::AsRect(m->teamRaceButton->transform())->SetAnchoredPosition({0, -60});
    m->teamRaceButton->gameObject().SetActive(false);
    // Two separate choices meet here: ShowLoading switches the group, BeforeEnter switches the two
    // buttons inside it. Keeping them on different objects means the end of loading cannot bring
    // back the wrong button.
    m->menuButtonGroup = &Box(*actions, {.name = "MenuButtons", .stretch = widgets::Insets{}})->gameObject();
    m->endSessionButton =
        L::Button(*m->menuButtonGroup->GetComponent<engine::RectTransform>(),
                  {.name = endSessionButtonName, .anchor = {0, 0}, .position = {260, 70}, .size = {380, 100}},
                  Tr("Menus/EventEndRaceMenu/EndSession"));
    m->menuButton = L::Button(*m->menuButtonGroup->GetComponent<engine::RectTransform>(),
                              {.name = menuButtonName, .anchor = {0, 0}, .position = {260, 70}, .size = {380, 100}},
                              Tr("Menus/EventEndRaceMenu/Menu"));
    m->garageButton =
        L::Button(*actions, {.name = "GarageButton", .anchor = {1, 0}, .position = {-260, 70}, .size = {380, 100}},
                  Tr("Menus/EndRaceMenu/Garage"));
    m->storeButton =
        L::Button(*actions, {.name = "StoreButton", .anchor = {1, 0}, .position = {-260, 190}, .size = {380, 100}},
                  Tr("Menus/EndRaceMenu/Store"));
    m->loadingNode =
        &label(*actions, {.name = "Loading", .position = {0, 0}, .size = {400, 80}}, 36, "...")->gameObject();
    m->loadingNode->SetActive(false);
    // One of each pair sharing a place shows; the run's outcome picks it.
    m->newBestTitle->gameObject().SetActive(false);
    m->winLabel->SetActive(false);
    m->loseLabel->SetActive(false);
    m->drawLabel->SetActive(false);
    m->endSessionButton->gameObject().SetActive(false);
    m->leaderboard = EndRaceLeaderboard::Build(*rt);
    engine::Handle<engine::Component> self(m);
    // Turns a member function into a click listener. The listener holds a handle instead of a
    // pointer and tests it on each click, so a click after the menu is gone does nothing. The cast
    // back is valid because self was made from this menu.
    auto on = [self](void (EventEndRaceMenu::*action)()) {
      return [self, action] {
        if (self) (static_cast<EventEndRaceMenu*>(self.Get())->*action)();
      };
    };
    m->raceButton->raceButton->onClick.AddListener(on(&EventEndRaceMenu::OnClickNewRace));
    m->endSessionButton->onClick.AddListener(on(&EventEndRaceMenu::OnClickEndSession));
    m->menuButton->onClick.AddListener(on(&EventEndRaceMenu::OnClickEndSession));
    m->garageButton->onClick.AddListener(on(&EventEndRaceMenu::OnClickGarage));
    m->storeButton->onClick.AddListener(on(&EventEndRaceMenu::OnClickStore));
    m->leaderboard->onRace = [self](const ZarnNet::API::LeaderboardScore& score) {
      if (self) static_cast<EventEndRaceMenu*>(self.Get())->Race(score);
    };
    return go;
  });
}

// Gives null when the mode is not an EventMode or the menu cannot be created, so callers must
// check. The object is switched off before Init and stays hidden until OpenAfterFinish.
EventEndRaceMenu* EventEndRaceMenu::CreateEndRaceMenu(GameMode& mode) {
  auto* event = dynamic_cast<EventMode*>(&mode);
  if (!event) return nullptr;
  EventEndRaceMenu* menu = Menu<EventEndRaceMenu>::Create();
  if (!menu) return nullptr;
  menu->gameObject().SetActive(false);
  menu->Init(*event);
  return menu;
}

// The static cast holds because Init stores nothing but an EventMode in the handle. The result is
// null once the mode is gone or Destroy has cleared the handle, so callbacks ask again instead of
// keeping the pointer across a request.
EventMode* EventEndRaceMenu::mode() const { return eventMode ? static_cast<EventMode*>(eventMode.Get()) : nullptr; }

std::string EventEndRaceMenu::localizedTitle() const { return Tr("Menus/Events/Title"); }

// The handle must be set first, since BeginRace reads the mode through it. The board id is kept as
// a string of its own so that OnDestroy can still use it when the mode no longer exists.
void EventEndRaceMenu::Init(EventMode& m) {
  eventMode = engine::Handle<engine::Component>(&m);
  trackBoardId = m.raceEvent.GetTrackBoardId(m.trackIndex).ToString();
  // The menu has to outlive its closing: after a lost run StartNewRace closes it, resets it and
  // uses it again for the next run.
  SetDestroyOnClose(false);
  // Without the IsActive test a second Init would start another pulse and take a half shrunken
  // size as the normal one.
  if (versusText && !versusPulse_.IsActive()) {
    const engine::Handle<engine::RectTransform> pulsed(versusText);
    const engine::Vector3 normal = versusText->localScale();
    // Swings the text between 0.8 and 1 times its normal size: t = 0 gives 0.8, t = 0.5 gives 0.9,
    // t = 1 gives the full size, then back again. Unscaled time keeps it moving when the game's
    // clock is slowed or stopped.
    versusPulse_ = engine::Tween::Create(1,
                                         [pulsed, normal](float t) {
                                           if (engine::RectTransform* r = pulsed.Get())
                                             r->SetLocalScale(normal * (0.8f + 0.2f * t));
                                         })
                       .SetEase(engine::Ease::InOutSine)
                       .SetLoops(-1, engine::LoopType::Yoyo)
                       .SetUnscaledTime(true);
  }
  BeginRace();
  // Falls back to the level id when the track has no meta data or no name.
  SetText(trackName, m.levelMeta && m.levelMeta->name ? m.levelMeta->GetDisplayName() : m.levelId());
  const std::string nation = ZarnNet::GlobalSettings::nation().value_or(std::string());
  SetNation(yourFlag, nation);
  SetNation(yourRankFlag, nation);
  if (m.opponent && m.opponent->nation) SetNation(opponentFlag, m.opponent->nation->id);
}

// Measured against server time, not the device's clock. With no mode the answer is false.
bool EventEndRaceMenu::hasEventEnded() const {
  const EventMode* m = mode();
  return m && m->raceEvent.HasEnded(TimeUtil::serverTime());
}

// Resets what belongs to one run. Init calls it for the first run and StartNewRace before a
// restart. The outcome flags are left alone; OnEnter overwrites them.
void EventEndRaceMenu::BeginRace() {
  EventMode* m = mode();
  if (!m) return;
  if (raceButton) raceButton->Init(std::make_shared<RaceEvent>(m->raceEvent), m->trackIndex, true, false);
  if (teamRaceButton && m->raceEvent.isTeamEvent) {
    teamRaceButton->Init(*m, this);
    // Its own per-frame choice would bring the event's ticket button back over this one.
    if (raceButton) {
      raceButton->SetEnabled(false);
      for (const auto& b : {raceButton->raceButton, raceButton->raceTeamEventButton, raceButton->buySessionsButton})
        Show(static_cast<engine::Component*>(b.Get()), false);
    }
  }
  ShowLoading(false);
  // The placeholder stays until RefreshRanks has an answer: a rank on success, a dash on failure.
  SetText(newGlobalRank, rankPending);
  SetText(newNationalRank, rankPending);
  Show(bestNationalGroup, !m->raceEvent.isTeamEvent);
  Show(newNationalGroup, !m->raceEvent.isTeamEvent);
  shouldUpdateRank = false;
  wasHighscoreUpdated = false;
  // Drops an update left over from the run before, and with entered_ false any that comes now is
  // kept for BeforeEnter.
  earlyHighscore_.reset();
  entered_ = false;
}

// Besides swapping the buttons for the loading label, this sets isLoading, which makes
// OnClickNewRace ignore further clicks while a request is under way.
void EventEndRaceMenu::ShowLoading(bool loading) {
  isLoading = loading;
  Show(menuButtonGroup, !loading);
  Show(static_cast<engine::Component*>(garageButton), !loading);
  const bool team = mode() && mode()->raceEvent.isTeamEvent;
  // Left out for team events, because BeginRace has hidden this button there and the end of
  // loading would show it again.
  if (raceButton && !team) Show(static_cast<engine::Component*>(raceButton->raceButton.Get()), !loading);
  if (teamRaceButton) Show(static_cast<engine::Component*>(teamRaceButton), team && !loading);
  Show(loadingNode, loading);
}

// The object is inactive at this point, either from CreateEndRaceMenu or from an earlier Close, so
// it is switched on before it is opened.
void EventEndRaceMenu::OpenAfterFinish() {
  gameObject().SetActive(true);
  Menu<EventEndRaceMenu>::Open(this);
}

void EventEndRaceMenu::BeforeEnter() {
  EventMode* m = mode();
  if (!m) return;
  if (leaderboard) leaderboard->Init();
  entered_ = true;
  // Taken before OnHighscoreUpdated can overwrite the mode's highscore. The labels need the time
  // that stood before this run, both to judge the improvement and to show it as the old best.
  highscoreOnEnter = m->yourHighscoreTime;
  // Either setting picks the Menu button over End Session. The two share a place and a click
  // handler, so only the wording differs.
  const bool menuOnly = m->raceEvent.unlimitedSessions || m->raceEvent.keepTimeOnExitRace;
  Show(menuButton, menuOnly);
  Show(endSessionButton, !menuOnly);
  // The race widget's event is a copy: the session answers since it was made are the mode's.
  if (raceButton && raceButton->raceEvent) *raceButton->raceEvent = m->raceEvent;
  SetAvatars();
  // Must run before the kept update is replayed: it sets shouldUpdateRank and clears
  // wasHighscoreUpdated. In the reverse order OnHighscoreUpdated would return early and the new
  // ranks would not be fetched.
  UpdateTimeAndRank();
  if (earlyHighscore_) {
    const auto best = *earlyHighscore_;
    earlyHighscore_.reset();
    OnHighscoreUpdated(best);
  }
}

// Needs a live mode, which its caller BeforeEnter has checked.
void EventEndRaceMenu::SetAvatars() {
  EventMode* m = mode();
  engine::Handle<engine::Component> self(this);
  if (yourAvatar) {
    yourAvatar->LoadAvatar(self);
    yourAvatar->LoadFrame(PlayerData().profile.data.profileFrameId, self);
  }
  if (playerName) {
    // SetUsername takes a pointer, so the team is copied into a variable that lives until after
    // that call; the one returned by savedTeam ends with the if. The hook may be unset or return
    // nothing, and then the name is shown without a team.
    std::optional<ZarnNet::API::Keltrin::Team> own;
    if (const auto& saved = ZarnNet::NetServices::Get().savedTeam)
      if (auto team = saved()) own.emplace(*team);
    playerName->SetUsername(ZarnNet::GlobalSettings::playerUsername(), own ? &*own : nullptr);
  }
  // The menu is reused, so the last run's outcome would still be showing. All three stay hidden
  // until OnEnter decides.
  Show(winLabel, false);
  Show(loseLabel, false);
  Show(drawLabel, false);
  // Only the contents go when there is no opponent. The coloured panel is the node's parent and
  // stays.
  const bool opponent = m->hasOpponent();
  Show(opponentNode, opponent);
  if (opponent) {
    if (opponentAvatar) {
      // A full user record is preferred; with none, the avatar is loaded by user id alone and the
      // frame gets a null user.
      if (m->opponent->user)
        opponentAvatar->LoadAvatar(*m->opponent->user, self);
      else
        opponentAvatar->LoadAvatar(m->opponent->userId, self);
      opponentAvatar->LoadFrame(m->opponent->user ? &*m->opponent->user : nullptr, self);
    }
    // The mode's opponent already carries the player's own team when the ghost is the player.
    if (m->opponent->user && opponentName)
      opponentName->SetUsername(m->opponent->user->username, m->opponent->team ? &*m->opponent->team : nullptr);
  }
  Show(versusDiamond, true);
  Show(static_cast<engine::Component*>(versusText), true);
}

void EventEndRaceMenu::UpdateTimeAndRank() {
  EventMode* m = mode();
  UpdateTimeLabels(highscoreOnEnter, m->yourLatestTime, m->opponentTime());
  // Arms the rank refresh when the run beats the stored best, for example 41.5 against 42.0. The
  // download itself waits for OnHighscoreUpdated, as ranks fetched earlier could still belong to
  // the old time.
  if (RaceTimeUtil::IsNewTimeValidAndBetter(m->yourHighscoreTime, m->yourLatestTime)) {
    shouldUpdateRank = true;
    wasHighscoreUpdated = false;
  }
  SetText(bestGlobalRank, EventEndRaceRules::RankText(m->globalRank));
  // Written only when a national rank has been filled in, recognised by a board id or a rank above
  // zero. Otherwise the label keeps its text.
  if (!m->nationalRank.boardId.empty() || m->nationalRank.rank > 0)
    SetText(bestNationalRank, EventEndRaceRules::RankText(m->nationalRank));
}

// The caller chooses which best the run is held against: the one from before the run when the run
// is a new best, else the current one. An absent time is printed as N/A, and the best time row
// disappears when there is no best.
void EventEndRaceMenu::UpdateTimeLabels(std::optional<float> best, std::optional<float> latest,
                                        std::optional<float> opponent) {
  EventMode* m = mode();
  SetText(runTimeLabel, RaceTimeUtil::FormatTime(latest, "N/A"));
  SetText(opponentTimeLabel, RaceTimeUtil::FormatTime(opponent, "N/A"));
  // The opponent takes precedence over the player's best. With a run of 41.5, an opponent at 40.0
  // and a best of 43.0, the difference is taken to 40.0; without the opponent it is taken to 43.0.
  SetText(timeDiffLabel, RaceTimeUtil::FormatTimeDiffColored(latest, opponent ? opponent : best));
  const bool improved = RaceTimeUtil::IsNewTimeValidAndBetter(best, latest);
  Show(timeAndRankRoot, improved);
  Show(timeOnlyRoot, !improved);
  Show(bestTimeNode, best.has_value());
  if (best) SetText(bestTimeLabel, RaceTimeUtil::FormatTime(best, "N/A"));
  const bool newBest = EventEndRaceRules::IsNewBest(best, latest, m ? m->yourHighscoreTime : std::nullopt);
  Show(newBestTitle, newBest);
  Show(runTimeTitle, !newBest);
  // On a new best the row below holds the time just beaten, so its title changes to the old best.
  SetText(bestTimeTitle, Tr(newBest ? "Menus/EventEndRaceMenu/OldBestTime" : "Menus/EventEndRaceMenu/YourBestTime"));
}

// Settles the outcome from the final times. didLose matters beyond this screen's labels:
// OnClickNewRace uses it to decide whether a session is needed, and StartNewRace to choose between
// a restart and moving on.
void EventEndRaceMenu::OnEnter() {
  EventMode* m = mode();
  if (!m) return;
  if (const auto& autoRequest = RaceServices::Get().adsSetAutoRequest) autoRequest(true);
  const bool faster = EventEndRaceRules::IsFaster(m->yourLatestTime, m->opponentTime());
  // The faster side's panel goes to the top height and the other to the bottom. Only the targets
  // are set here; FixedUpdate does the moving.
  yourPanelTarget_ = faster ? panelTopY : panelBottomY;
  opponentPanelTarget_ = faster ? panelBottomY : panelTopY;
  const auto outcome = EventEndRaceRules::Decide(m->yourBestTimeThisSession, m->yourLatestTime, m->opponentTime());
  didWin = outcome == EventEndRaceRules::Outcome::Win;
  didLose = outcome == EventEndRaceRules::Outcome::Lose;
  outcomeTrigger = EventEndRaceRules::Name(outcome);
  Show(winLabel, didWin);
  Show(loseLabel, didLose);
  // Draw covers every outcome that is neither a win nor a loss, so exactly one of the three labels
  // shows.
  Show(drawLabel, !didWin && !didLose);
  if (raceButton) raceButton->ShowRestartText(didLose);
  if (teamRaceButton && m->raceEvent.isTeamEvent) teamRaceButton->RefreshText(didWin);
}

// The panels close a tenth of the remaining way every fixed step until they reach their anchor.
void EventEndRaceMenu::FixedUpdate() {
  // Each step covers a share of what is left, so the panels slow down as they arrive. With a share
  // of a tenth, a gap of 100 units becomes 90, then 81, then 72.9. The share must stay below 1 or
  // the panels would overshoot.
  const float share = panelSpeed * engine::Time::fixedDeltaTime();
  for (auto [panel, target] :
       {std::pair{yourPanel, yourPanelTarget_}, std::pair{opponentPanel, opponentPanelTarget_}}) {
    if (!panel) continue;
    auto at = panel->anchoredPosition();
    at.y += (target - at.y) * share;
    panel->SetAnchoredPosition(at);
  }
}

void EventEndRaceMenu::Update() {
  Menu<EventEndRaceMenu>::Update();
  EventMode* m = mode();
  if (!m) return;
  const bool ended = hasEventEnded();
  Show(eventEndedLabel, ended);
  const bool limited = !m->raceEvent.unlimitedSessions;
  Show(sessionTimeNode, limited && !ended);
  if (limited) {
    // Brings the mode's remaining time up to date before timeLeft is read in the next statement.
    m->UpdateTimeLeft();
    RaceTimeUtil::FormatShortTimeFast(m->timeLeft(), std::span<char, 5>(timeLabelText));
    if (sessionTimeLabel) {
      // Reset first: the same buffer would otherwise read as unchanged.
      sessionTimeLabel->SetText(std::string_view());
      // The five characters are passed with their length, so the buffer needs no terminator, and
      // it is reused every frame instead of building a new string.
      sessionTimeLabel->SetText(std::string_view(timeLabelText.data(), timeLabelText.size()));
    }
  }
  // Both conditions must hold: this run improved the best, and the highscore update has arrived.
  // The flags are cleared before the request, because its answer can take many frames and each
  // frame would otherwise start another download.
  if (shouldUpdateRank && wasHighscoreUpdated) {
    shouldUpdateRank = false;
    wasHighscoreUpdated = false;
    RefreshRanks();
  }
}

void EventEndRaceMenu::RefreshRanks() {
  EventMode* m = mode();
  engine::Handle<engine::Component> alive(this);
  RaceEventRanks::DownloadTrackLeaderboardRanks(alive, m->raceEvent, m->trackIndex, false)
      .Then([alive](const std::vector<BoardRank>& ranks) {
        if (!alive) return;
        auto* menu = static_cast<EventEndRaceMenu*>(alive.Get());
        EventMode* m = menu->mode();
        // The first two entries are the global and the national rank and both are required. A
        // third, the regional one, is optional and is reset to an empty rank when absent.
        if (!m || ranks.size() < 2) return;
        menu->globalRank = ranks[0];
        menu->nationalRank = ranks[1];
        menu->regionalRank = ranks.size() >= 3 ? ranks[2] : BoardRank{};
        // True when the highscore now on record is this very run. Say the old best was 42.0 and
        // the run 41.5: if the record is 41.5, the labels compare with 42.0 and the ranks go to
        // the new rank labels, leaving the former ranks beside them. If the record is 41.0, that
        // is shown as the best and the ranks replace the former ones.
        const bool newBest = EventEndRaceRules::SameTime(m->yourLatestTime, m->yourHighscoreTime);
        menu->UpdateTimeLabels(newBest ? menu->highscoreOnEnter : m->yourHighscoreTime, m->yourLatestTime,
                               m->opponentTime());
        SetText(newBest ? menu->newGlobalRank : menu->bestGlobalRank, EventEndRaceRules::RankText(menu->globalRank));
        SetText(newBest ? menu->newNationalRank : menu->bestNationalRank,
                EventEndRaceRules::RankText(menu->nationalRank));
        // Handed back to the mode so that the next run's UpdateTimeAndRank shows these as the
        // ranks to beat.
        m->globalRank = menu->globalRank;
        m->nationalRank = menu->nationalRank;
        m->regionalRank = menu->regionalRank;
      })
      .Fail([alive](const Tessolt::Value&) {
        if (!alive) return;
        auto* menu = static_cast<EventEndRaceMenu*>(alive.Get());
        SetText(menu->newGlobalRank, "-");
        SetText(menu->newNationalRank, "-");
      });
}

void EventEndRaceMenu::OnHighscoreUpdated(std::optional<float> newBestTime) {
  // Destroy sets this flag straight away, while the listener is removed only in OnDestroy. An
  // update arriving in between is dropped here.
  if (destroyed_) return;
  // Before the screen is entered the climb would be closed again and the ranks never refreshed.
  if (!entered_) {
    earlyHighscore_ = newBestTime;
    return;
  }
  // Comes before the flag test on purpose of order: the climb is looked up for every update after
  // entry, even when the run did not beat the best.
  OpenLeaderboard();
  if (!shouldUpdateRank) return;
  wasHighscoreUpdated = true;
  // Replaces the old best in the mode, which RefreshRanks then compares with the latest run. The
  // old value survives in highscoreOnEnter.
  if (EventMode* m = mode()) m->yourHighscoreTime = newBestTime;
}

void EventEndRaceMenu::OpenLeaderboard() {
  EventMode* m = mode();
  if (!m) return;
  engine::Handle<engine::Component> alive(this);
  RaceEventRanks::DownloadTrackLeaderboardRanks(alive, m->raceEvent, m->trackIndex, false)
      .Then([alive](const std::vector<BoardRank>& ranks) {
        // Only the global rank is needed for the climb, so one entry is enough here, unlike in
        // RefreshRanks.
        if (!alive || ranks.empty()) return;
        auto* menu = static_cast<EventEndRaceMenu*>(alive.Get());
        EventMode* m = menu->mode();
        if (!m) return;
        const int64_t newRank = ranks[0].rank;
        auto& events = PlayerData().events;
        // The call receives the new rank as well as returning the last one, so it must run once
        // per answer, and the events are saved right after it if that section has been loaded.
        const int64_t last = events.data.GetEventStats(m->raceEvent.id, m->raceEvent.groupId.value_or(std::string()))
                                 .GetLastRankForLeaderboard(m->trackIndex, newRank);
        if (events.isLoaded) events.Save();
        // Decides from the last rank, the new rank and the number of players whether a climb is
        // worth showing, and from which place it starts.
        const auto climb = EventEndRaceRules::LeaderboardClimb(last, newRank, ranks[0].totalPlayers);
        if (climb.open && menu->leaderboard)
          menu->leaderboard->Open(menu->trackBoardId, newRank, climb.from, climb.total,
                                  m->raceEvent.HasEnded(TimeUtil::serverTime()));
      })
      .Fail([](const Tessolt::Value&) {});
}

void EventEndRaceMenu::OnClickNewRace() {
  EventMode* m = mode();
  if (!m || isLoading) return;
  // When no session is needed the race starts at once, without asking the server. Otherwise the
  // server must first grant one, and the buttons stay hidden until it answers.
  if (!EventEndRaceRules::NeedsSession(m->raceEvent, m->hasTimedOut(), didLose)) {
    StartNewRace();
    return;
  }
  ShowLoading(true);
  if (const auto& autoRequest = RaceServices::Get().adsSetAutoRequest) autoRequest(false);
  const int64_t eventId = m->raceEvent.id;
  const int32_t track = m->trackIndex;
  engine::Handle<engine::Component> alive(this);
  // The request is tied to the mode, while the answer is guarded by a handle to the menu, as it is
  // the menu that gets changed. Event id and track are copied beforehand, so filling in the
  // request does not touch the mode.
  ZarnNet::API::Events::StartEventRace::SendRequest(eventMode, true,
                                                    [eventId, track](ZarnNet::API::Events::StartEventRaceRequest& r) {
                                                      r.eventId = eventId;
                                                      r.trackIndex = track;
                                                    })
      .Then([alive](const std::shared_ptr<ZarnNet::API::Events::StartEventRaceResponse>& answer) {
        if (!alive) return;
        auto* menu = static_cast<EventEndRaceMenu*>(alive.Get());
        // Done ahead of the checks below, so the buttons come back even when the answer is empty
        // or the mode is gone.
        menu->ShowLoading(false);
        EventMode* m = menu->mode();
        if (!m || !answer) return;
        const auto& s = answer->userStats;
        // The values are matched by position, so their order here must follow the order of the
        // fields in UserStats.
        m->raceEvent.userStats = RaceEvent::UserStats{s.lastEarnedSessionTime, s.earnedSessions, s.boughtSessions,
                                                      s.usedSessions, s.didFinish};
        // The race widget works on its own copy of the event, which would otherwise go on showing
        // the session counts from before the request.
        if (menu->raceButton && menu->raceButton->raceEvent) *menu->raceButton->raceEvent = m->raceEvent;
        if (answer->canStartRace) {
          menu->StartNewRace();
          return;
        }
        GenericPopup::ShowNonLocalized(DialogType::Ok, Tr("Popup/AlertPopup/OutOfSessions"),
                                       Tr("Popup/AlertPopup/YoureOutOfSessions"), std::nullopt, std::nullopt);
      })
      .Fail([alive](const Tessolt::Value& failure) {
        if (!alive) return;
        static_cast<EventEndRaceMenu*>(alive.Get())->ShowLoading(false);
        if (auto* popup = GenericErrorPopup::Open()) popup->Init(failure, {});
      });
}

void EventEndRaceMenu::StartNewRace() {
  EventMode* m = mode();
  if (!m) return;
  const std::string type = m->raceEvent.type.empty() ? std::string("events") : m->raceEvent.type;
  engine::Handle<engine::Component> alive(this);
  // Runs after the ad hook has finished, whether it succeeded or failed, or directly when no hook
  // is set, so an ad cannot keep the player from racing. Menu and mode are looked up afresh since
  // either may have gone in the meantime.
  auto go = [alive] {
    if (!alive) return;
    auto* menu = static_cast<EventEndRaceMenu*>(alive.Get());
    EventMode* m = menu->mode();
    if (!m) return;
    // A lost run is repeated in place with this same menu: it is closed and reset before the mode
    // opens a new session and restarts. After a win or draw the mode starts a new race, except in
    // a Repeated event, which goes back to the menus.
    if (menu->didLose) {
      menu->Close();
      menu->BeginRace();
      m->NewRaceSession();
      m->Restart();
    } else if (m->raceEvent.typeEnum != RaceEvent::Type::Repeated) {
      m->StartNewRace(false);
    } else {
      m->ExitToMenu();
    }
  };
  const auto& levelCompleted = RaceServices::Get().adsLevelCompleted;
  if (!levelCompleted) {
    go();
    return;
  }
  levelCompleted(type).Then([go] { go(); }).Fail([go](const Tessolt::Value&) { go(); });
}

void EventEndRaceMenu::Race(const ZarnNet::API::LeaderboardScore& score) {
  if (EventMode* m = mode()) m->StartNewRaceAgainst(false, score);
}

void EventEndRaceMenu::OnClickGarage() {
  EventMode* m = mode();
  if (!m) return;
  // The sled garage once the menus are rebuilt over the event's screen.
  m->onExitToMenuCompleted = [] { Menu<BikesMenu>::Open(); };
  // The callback has to be in place before the exit begins, since it is what opens the garage once
  // the exit is complete.
  m->ExitToMenu();
}

// Opens the store in stages: the main asset bundle first, then a known server time, then
// OpenStore. If the time has to be requested and that fails, a connection popup appears instead of
// the store. Each stage checks that the menu still exists.
void EventEndRaceMenu::OnClickStore() {
  engine::Assets::UnloadUnusedAssets();
  if (const auto& sound = UIServices::Get().playSound) sound("UI_shop_enter");
  engine::Handle<engine::Component> self(this);
  DownloadAssets::EnsureDownloadCompleted(self, AssetBundleGroup::main, true).Done([self] {
    auto* menu = static_cast<EventEndRaceMenu*>(self.Get());
    if (!menu) return;
    if (TimeUtil::hasServerTime()) {
      menu->OpenStore();
      return;
    }
    auto time = ZarnothUtils::GetServerTimeSpamProtected::SendRequest(self);
    time.Done([self] {
      if (auto* m = static_cast<EventEndRaceMenu*>(self.Get())) m->OpenStore();
    });
    time.Fail([](const Tessolt::Value&) {
      if (auto* popup = Popup<GenericErrorPopup>::Open())
        popup->Init(Tr("Popup/GenericErrorPopup/StoreConnection"), Tr("Popup/GenericErrorPopup/CheckConnection"), {});
    });
  });
}

// Repeats the bundle check instead of relying on the caller, as a request for the server time may
// have come in between.
void EventEndRaceMenu::OpenStore() {
  engine::Handle<engine::Component> self(this);
  DownloadAssets::EnsureDownloadCompleted(self, AssetBundleGroup::main, true).Done([] {
    // Over this screen, which sits on the menus the race stashed: closing the store comes back
    // here, with the top bar as this screen wants it.
    TopBarView::Activate(true);
    if (StoreMenu* store = StoreMenu::Open()) store->Init();
  });
}

void EventEndRaceMenu::OnClickEndSession() {
  EventMode* m = mode();
  if (!m) return;
  if (m->raceEvent.isTeamEvent) {
    const auto& stats =
        PlayerData().events.data.GetEventStats(m->raceEvent.id, m->raceEvent.groupId.value_or(std::string()));
    // Leaving a team event with time left asks for confirmation. With a session of 300 seconds,
    // 120 used leads to the question and 300 used leaves directly. The used time is cut to whole
    // seconds, so a last fraction still counts as time left.
    if (static_cast<int64_t>(stats.GetUsedSeconds(m->trackIndex)) < m->raceEvent.sessionSeconds) {
      // Holds the mode, not the menu, because the answer only needs the mode to leave the race.
      engine::Handle<engine::Component> alive(eventMode);
      GenericPopup::Show(DialogType::YesNo, "Teams/Teams_endScreen_discardRemainingTime",
                         "Teams/Teams_endScreen_doYouWantToLeave", std::nullopt, std::nullopt, {})
          .Then([alive](int32_t answer) {
            if (alive && answer == static_cast<int32_t>(DialogResult::Yes))
              static_cast<EventMode*>(alive.Get())->ExitToMenu();
          })
          .Fail([](const Tessolt::Value&) {});
      return;
    }
  }
  m->ExitToMenu();
}

// Goes through the menu stack only when this menu is the current one; otherwise the call would
// close whichever menu is. Clearing entered_ makes later highscore updates wait again.
void EventEndRaceMenu::Close() {
  entered_ = false;
  if (Menu<>::current() == this)
    Menu<>::Close();
  else
    gameObject().SetActive(false);
}

// The flag and the empty mode handle come first, so that anything called back during the closing
// finds no mode to work on. The menu then leaves the stack before its object is destroyed.
void EventEndRaceMenu::Destroy() {
  destroyed_ = true;
  eventMode = {};
  if (Menu<>::current() == this) Menu<>::Close();
  engine::Destroy(gameObject());
}

void EventEndRaceMenu::OnDestroy() {
  destroyed_ = true;
  // The pulse loops without end and would keep running after the menu if it were not stopped here.
  if (versusPulse_.IsActive()) versusPulse_.Kill();
  ZarnNet::HighscoreManager::RemoveHighscoreUpdateListener(trackBoardId);
  Menu<EventEndRaceMenu>::OnDestroy();
}

// Sums up the screen in one line, read from the labels themselves, so it reports what is shown and
// not what the mode holds. The best time reads none while its row is hidden, and a missing label
// reads as a dash.
std::string EventEndRaceMenu::StatusLine() {
  auto* menu = dynamic_cast<EventEndRaceMenu*>(Menu<>::current());
  if (!menu) return "eventend none";
  auto text = [](const engine::Text* label) { return label ? std::string(label->text()) : std::string("-"); };
  const bool bestShown = menu->bestTimeNode && menu->bestTimeNode->activeSelf();
  const std::string best = bestShown ? text(menu->bestTimeLabel) : std::string("none");
  return fmt::format("eventend time {} best {} outcome {} rank {} newrank {} button {}", text(menu->runTimeLabel), best,
                     menu->outcomeTrigger.empty() ? "-" : menu->outcomeTrigger, text(menu->bestGlobalRank),
                     text(menu->newGlobalRank), menu->raceButton ? menu->raceButton->raceLabelTerm : std::string("-"));
}

// Returns an empty string when another menu is current, where StatusLine returns a text. The
// opponent reads none while its node is switched off, since its label may still hold an earlier
// name.
std::string EventEndRaceMenu::NamesLine() {
  auto* menu = dynamic_cast<EventEndRaceMenu*>(Menu<>::current());
  if (!menu) return {};
  auto shown = [](const TeamUserNameAndLogoLabel* label) { return label ? label->ShownText() : std::string("-"); };
  const bool opponent = menu->opponentNode && menu->opponentNode->activeSelf();
  return fmt::format("eventend you {} opponent {}", shown(menu->playerName),
                     opponent ? shown(menu->opponentName) : std::string("none"));
}
