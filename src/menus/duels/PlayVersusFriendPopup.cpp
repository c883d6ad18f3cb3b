/*
 * Runs a live duel against a friend, from choosing a track to starting the race. Init cancels an
 * earlier duel, then Update polls the matchmaking endpoint; each poll sends the player's bike,
 * track and ready flags, and the answer brings the friend's. When both are ready a countdown runs,
 * and after its lock point neither side can back out. Once the backend reports the start, Update
 * polls for the two challenge records, and the level loads when both the records and the loading
 * screen are there. Nearly every asynchronous callback checks isExiting, which OnClickBack sets
 * once.
 */
#include "menus/duels/PlayVersusFriendPopup.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/util/SharedRandom.h"
#include "garage/BikeUpgradeManager.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "menus/duels/DuelScrollList.h"
#include "menus/duels/VersusDeleter.h"
#include "net/GlobalSettings.h"
#include "net/endpoints/SiblingEndpoints.h"
#include "net/endpoints/TeamRecords.h"
#include "race/RaceServices.h"
#include "race/core/hud/HUD.h"
#include "race/modes/ModeSteps.h"
#include "race/presentation/audio/Audio.h"
#include "ui/UIServices.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/ProfilePicture.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/nations/CountryFlag.h"
#include "userdata/sections/Teams.h"

namespace L = PopupLayout;
namespace R = PlayVersusFriendRules;
namespace Duel = ZarnNet::API::Keltrin::Versus;
namespace UD = ZarnNet::Glimra::UserData;
using Status = FeedMessagesWidget::Status;

namespace {

std::string Tr(std::string_view term) { return LocalizationManager::GetTranslation(term); }

// The pointer form of any_cast gives null instead of throwing when the value holds another type. A
// failure that is not a RequestFailure therefore counts as FAILED and not as a connection error,
// so callers end the duel instead of retrying.
ZarnNet::ResponseStatus ResultOf(const std::any& failure) {
  const auto* request = std::any_cast<ZarnNet::RequestFailure>(&failure);
  return request ? request->result : ZarnNet::ResponseStatus::FAILED;
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values other than EOF, which a plain char from non-ASCII
  // text can be, hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Real time since startup, so the poll intervals do not depend on the game's time scale.
double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

int32_t SavedBikeTier() { return PlayerData().equipment.data.bikeTier; }
int32_t SavedBikePower() { return PlayerData().equipment.data.currentBike().totalStats(); }

void SetText(engine::Text* label, const std::string& text) {
  if (label) label->SetText(text);
}

void SetActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

ZarnNet::CountryFlag* AddFlag(engine::RectTransform& parent, engine::Vector2 position) {
  engine::RectTransform* box = widgets::Box(parent, {.name = "Flag", .position = position, .size = {60, 40}});
  auto* image = box->gameObject().AddComponent<engine::Image>();
  auto* flag = box->gameObject().AddComponent<ZarnNet::CountryFlag>();
  flag->image = image;
  flag->builtInFlags = ZarnNet::CountryFlag::ShippedFlags();
  return flag;
}

ProfilePicture* AddAvatar(engine::RectTransform& parent, std::string name, engine::Vector2 position, float size) {
  engine::RectTransform* box =
      widgets::Box(parent, {.name = std::move(name), .position = position, .size = {size, size}});
  auto* picture = box->gameObject().AddComponent<ProfilePicture>();
  picture->avatarImage = box->gameObject().AddComponent<engine::RawImage>();
  // The picture lies on top of the track cell, so it must not take the press meant for the cell's
  // button.
  picture->avatarImage->raycastTarget = false;
  return picture;
}

}  // namespace

// ---------------------------------------------------------------- the feed

FeedMessagesWidget* FeedMessagesWidget::Build(engine::RectTransform& parent, engine::Vector2 position,
                                              engine::Vector2 size) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "Feed", .position = position, .size = size});
  widgets::Panel(*root, {.color = {0, 0, 0, 0.35f}, .plain = true});
  auto* feed = root->gameObject().AddComponent<FeedMessagesWidget>();
  feed->content = widgets::Box(*root, {.name = "Content", .stretch = widgets::Insets{}});
  auto* column = feed->content->gameObject().AddComponent<engine::VerticalLayoutGroup>();
  column->childAlignment = engine::TextAnchor::LowerLeft;
  // The layout only places the lines and does not size them, which is why SetNewMessage gives each
  // line its own width and height.
  column->childControlWidth = column->childControlHeight = false;
  column->childForceExpandWidth = column->childForceExpandHeight = false;
  return feed;
}

// Adds a line only when the text for this id differs from the last one. The poll reports the same
// state again and again, and without the check each answer would add a line. A friend going from
// not ready to ready and back gives three lines under one id. The footprint is not trimmed with
// the lines, so a message that has scrolled away stays suppressed until its text changes.
void FeedMessagesWidget::SetNewMessage(const std::string& messageId, const std::string& message, Status status) {
  if (auto it = messagesFootprint.find(messageId); it != messagesFootprint.end() && it->second == message) return;
  messagesFootprint[messageId] = message;
  lineIds.push_back(messageId);
  if (content) {
    const engine::Color colour = status == Status::Green ? greenColor : status == Status::Red ? redColor : neutralColor;
    const float width = content->rect().width;
    engine::RectTransform* line = widgets::Box(*content, {.name = "Message", .size = {width, 34}});
    widgets::Label(*line,
                   {.fontSize = 26, .alignment = engine::TextAnchor::MiddleLeft, .color = colour, .text = message});
    lines_.push_back(&line->gameObject());
  }
  while (lineIds.size() > maxLines) lineIds.erase(lineIds.begin());
  // Trimmed separately from lineIds, because without a content node ids are recorded but no line
  // objects exist. The oldest line is destroyed first and then dropped from the vector.
  while (lines_.size() > maxLines) {
    engine::Destroy(*lines_.front());
    lines_.erase(lines_.begin());
  }
}

// ---------------------------------------------------------------- track cells

PlayVsFriendTrackCellView* PlayVsFriendTrackCellView::Build(engine::RectTransform& parent) {
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "Track", .size = {PlayVsFriendTrackScroller::cellWidth - 12, 200}});
  auto* cell = root->gameObject().AddComponent<PlayVsFriendTrackCellView>();
  cell->background = root->gameObject().AddComponent<engine::Image>();
  cell->background->color = cell->normalBackground;
  PlayVsFriendTrackCellView* c = cell;
  root->gameObject().AddComponent<engine::Button>()->onClick.AddListener([c] { c->OnClickTrack(); });
  cell->environmentLabel =
      widgets::Label(*widgets::Box(*root, {.name = "Environment", .position = {0, 70}, .size = {230, 40}}),
                     {.fontSize = 22, .color = {0.8f, 0.85f, 1, 1}});
  cell->trackNameLabel =
      widgets::Label(*widgets::Box(*root, {.name = "Name", .position = {0, 20}, .size = {236, 64}}), {.fontSize = 28});
  cell->lapNumberLabel =
      widgets::Label(*widgets::Box(*root, {.name = "Laps", .position = {0, -30}, .size = {230, 36}}), {.fontSize = 24});
  cell->bikeSuggestionLabel = widgets::Label(
      *widgets::Box(*root, {.name = "BikeSuggestion", .position = {0, -68}, .size = {230, 36}}), {.fontSize = 24});
  cell->yourPicture = AddAvatar(*root, "YourPicture", {-90, -70}, 50);
  cell->yourPictureNode = &cell->yourPicture->gameObject();
  cell->opponentPicture = AddAvatar(*root, "OpponentPicture", {90, -70}, 50);
  cell->opponentPictureNode = &cell->opponentPicture->gameObject();
  return cell;
}

void PlayVsFriendTrackCellView::Init(const R::Track& shown, PlayVsFriendTrackScroller* owner) {
  track = shown;
  scroller = owner;
  isRandom = false;
  // Turns the environment's text into its type and back into a name. Only a text that survives the
  // round trip, ignoring case, is shown; an empty or unrecognised one leaves the label blank.
  const std::string named = LevelEnvironmentTypeMethods::Name(LevelEnvironmentTypeMethods::FromName(track.environment));
  const bool known = !track.environment.empty() && Lower(named) == Lower(track.environment);
  SetText(environmentLabel, known ? track.environment : std::string());
  SetText(trackNameLabel, track.name);
  SetText(lapNumberLabel, std::to_string(track.laps) + " lap");
  SetText(bikeSuggestionLabel, fmt::format("{} - {}", track.minBikeSuggestion, track.maxBikeSuggestion));
  RefreshStatus();
}

// Resets track first, because a recycled cell may still hold a real one. The cell then carries
// randomId as its id, which OnPick later recognises. The isRandom flag goes along with the id
// whenever the cell asks whether it is selected.
void PlayVsFriendTrackCellView::InitRandom(PlayVsFriendTrackScroller* owner) {
  track = R::Track{};
  track.id = R::randomId;
  scroller = owner;
  isRandom = true;
  SetText(environmentLabel, "");
  SetText(trackNameLabel, "Random");
  SetText(lapNumberLabel, "");
  SetText(bikeSuggestionLabel, "? - ?");
  RefreshStatus();
}

void PlayVsFriendTrackCellView::OnClickTrack() {
  if (scroller) scroller->OnClickTrack(track.id);
}

// Sets the colour and the pictures from the scroller's two selected ids. Both pictures can show on
// one cell, but the player's own choice wins the background colour. Init and InitRandom therefore
// set track, scroller and isRandom before calling this.
void PlayVsFriendTrackCellView::RefreshStatus() {
  if (!scroller) return;
  const bool mine = scroller->IsTrackSelected(track.id, false, isRandom);
  const bool theirs = scroller->IsTrackSelected(track.id, true, isRandom);
  SetActive(yourPictureNode, mine);
  SetActive(opponentPictureNode, theirs);
  if (background)
    background->color = mine ? selectedBackground : theirs ? opponentSelectedBackground : normalBackground;
  engine::Handle<engine::Component> self(this);
  if (mine && yourPicture) yourPicture->LoadAvatar(self);
  if (theirs && opponentPicture && !scroller->opponentUserId.empty())
    opponentPicture->LoadAvatar(scroller->opponentUserId, self);
}

// ---------------------------------------------------------------- the track list

PlayVsFriendTrackScroller* PlayVsFriendTrackScroller::Build(engine::RectTransform& parent, engine::Vector2 position,
                                                            engine::Vector2 size) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "TrackScroller", .position = position, .size = size});
  auto* scroller = root->gameObject().AddComponent<PlayVsFriendTrackScroller>();
  scroller->list = BuildDuelScrollList(*root, true);
  scroller->list->itemWidth = cellWidth;
  scroller->list->createItem = [](engine::RectTransform& at) {
    return engine::AsRect(PlayVsFriendTrackCellView::Build(at)->transform());
  };
  PlayVsFriendTrackScroller* s = scroller;
  scroller->list->bindItem = [s](engine::RectTransform& item, int index) { s->Bind(item, index); };
  return scroller;
}

void PlayVsFriendTrackScroller::Init(std::vector<R::Track> shown, const std::string& socialUserId,
                                     const std::string& userId, std::function<void(const std::string&)> onClick) {
  tracks = std::move(shown);
  opponentSocialUserId = socialUserId;
  opponentUserId = userId;
  onClickTrack = std::move(onClick);
  // Comes last, since binding the cells reads the tracks and ids set above.
  if (list) list->SetItemCount(cellCount());
}

// Cell 0 is the random one and the tracks follow shifted by one: index 3 shows tracks[2]. The
// range check guards that subtraction and the vector access.
void PlayVsFriendTrackScroller::Bind(engine::RectTransform& item, int index) {
  auto* cell = item.gameObject().GetComponent<PlayVsFriendTrackCellView>();
  if (!cell || index < 0 || index >= cellCount()) return;
  if (index == 0)
    cell->InitRandom(this);
  else
    cell->Init(tracks[static_cast<size_t>(index - 1)], this);
  // Named by what it shows, so a script can press it.
  item.gameObject().name = "Track_" + cell->id();
}

void PlayVsFriendTrackScroller::RefreshCells() {
  if (list) list->RebindAll();
}

// The callback receives the id of the cell, and only afterwards is that id stored and the cells
// redrawn. For the random cell, selectedTrackId becomes randomId, while the popup is given the
// track actually drawn, so the highlight stays on the random cell and does not reveal the draw.
void PlayVsFriendTrackScroller::OnClickTrack(const std::string& trackId) {
  if (onClickTrack) onClickTrack(trackId);
  selectedTrackId = trackId;
  RefreshCells();
}

void PlayVsFriendTrackScroller::SetOpponentTrackId(const std::string& trackId) {
  opponentTrackId = trackId;
  RefreshCells();
}

// The same question serves both players: the flag only chooses whose id is compared.
bool PlayVsFriendTrackScroller::IsTrackSelected(const std::string& trackId, bool opponent, bool isRandom) const {
  return R::IsTrackSelected(opponent ? opponentTrackId : selectedTrackId, trackId, isRandom);
}

// ---------------------------------------------------------------- the track choice

void PlayVsFriendTrackSelectionWidget::Init(const std::string& socialUserId, const std::string& userId,
                                            std::function<void()> onLose) {
  // Rebuild needs two things that arrive in either order: the level bundle, which sets isInit, and
  // a bike tier from a matchmaking answer, which sets askedForUpdate. Both flags are cleared
  // before the request goes out.
  isInit = false;
  askedForUpdate = false;
  opponentSocialUserId = socialUserId;
  opponentUserId = userId;
  onLoseSelection = std::move(onLose);
  engine::Handle<engine::Component> self(this);
  ZarnNet::API::Keltrin::GetPlayVsFriendLevelsBundle::SendRequest(ZarnNet::Listener(this))
      .Fail([](const Tessolt::Value& reason) {
        engine::Log::Error("Friend duel tracks could not be had: " + Tessolt::ValueText(reason));
      })
      .Done([self](const std::shared_ptr<ZarnNet::API::Keltrin::GetPlayVsFriendLevelsBundleResponse>& answer) {
        auto* me = static_cast<PlayVsFriendTrackSelectionWidget*>(self.Get());
        if (!me || !answer) return;
        me->allTracks.clear();
        for (const auto& [id, level] : answer->bundle.levelsBundle) {
          R::Track track = level;
          // A level without an id of its own takes the key it is stored under. Picking and name
          // lookup go by this id.
          if (track.id.empty()) track.id = id;
          me->allTracks.push_back(std::move(track));
        }
        me->isInit = true;
      });
}

// Runs after each matchmaking answer, so an unchanged tier returns at once; otherwise the tracks
// would be drawn afresh with each poll and the player's choice lost. A new tier only records the
// request, and Update rebuilds once the levels are there.
void PlayVsFriendTrackSelectionWidget::UpdateTrackSelection(int32_t tier,
                                                            std::function<void(const std::string&)> onClick) {
  if (tier == minBikeTier) return;
  minBikeTier = tier;
  onClickTrack = std::move(onClick);
  askedForUpdate = true;
}

void PlayVsFriendTrackSelectionWidget::Update() {
  if (askedForUpdate && isInit) Rebuild();
}

// Returns randomPrefix followed by the id of one listed track, or an empty string when there is no
// list. The drawn index is clamped to 0 through n - 1: with 4 tracks a result of 4 becomes 3, so
// the vector access stays in range whatever the draw hook returns.
std::string PlayVsFriendTrackSelectionWidget::DrawRandom() const {
  if (!scroller || scroller->tracks.empty()) return {};
  const auto n = static_cast<int32_t>(scroller->tracks.size());
  const int32_t k = draw ? draw(n) : ZarnothUtils::SharedRandom::Range(0, n);
  return R::randomPrefix + scroller->tracks[static_cast<size_t>(std::clamp(k, 0, n - 1))].id;
}

// Fills the list for the current tier and settles what happens to the earlier choice. A named
// track may not be in the new list, so it is cleared and onLoseSelection withdraws the player's
// readiness. A random choice survives as such, but a new track is drawn from the new list, since
// the old draw may no longer be offered.
void PlayVsFriendTrackSelectionWidget::Rebuild() {
  askedForUpdate = false;
  auto shuffleDraw = [this](int32_t n) { return draw ? draw(n) : ZarnothUtils::SharedRandom::Range(0, n); };
  std::vector<R::Track> picked = R::PickTracks(allTracks, minBikeTier, shuffleDraw);
  engine::Handle<engine::Component> self(this);
  // The tracks must be in the scroller before DrawRandom below, which draws from the scroller's
  // list and not from picked.
  if (scroller)
    scroller->Init(std::move(picked), opponentSocialUserId, opponentUserId, [self](const std::string& id) {
      if (auto* me = static_cast<PlayVsFriendTrackSelectionWidget*>(self.Get())) me->OnPick(id);
    });
  if (!wasLasTRackSelectedRandom) {
    if (scroller) scroller->selectedTrackId.clear();
    if (onLoseSelection) onLoseSelection();
  } else if (scroller && !scroller->tracks.empty() && onClickTrack) {
    onClickTrack(DrawRandom());
  }
}

// Translates a pressed cell into the track id given to the popup. The random cell is replaced by a
// drawn track, and pressing it again draws again. wasLasTRackSelectedRandom remembers which kind
// was pressed last, for the next Rebuild.
void PlayVsFriendTrackSelectionWidget::OnPick(const std::string& cellId) {
  if (!scroller || scroller->tracks.empty()) return;
  if (cellId == R::randomId) {
    wasLasTRackSelectedRandom = true;
    if (onClickTrack) onClickTrack(DrawRandom());
    return;
  }
  wasLasTRackSelectedRandom = false;
  if (onClickTrack) onClickTrack(cellId);
}

void PlayVsFriendTrackSelectionWidget::SetOpponentTrackId(const std::string& trackId) {
  if (scroller) scroller->SetOpponentTrackId(trackId);
}

// An id that matches no loaded track yields the translated word for random. An id made by
// DrawRandom carries a prefix, so the feed can announce a random choice without naming the track.
std::string PlayVsFriendTrackSelectionWidget::GetTrackName(const std::string& trackId) const {
  for (const R::Track& t : allTracks)
    if (t.id == trackId) return t.name;
  return Tr("Popup/PlayVersusFriendPopup/Random");
}

// ---------------------------------------------------------------- the popup

void PlayVersusFriendPopup::PlayerProfile::UpdateBike(int32_t tier, int32_t power) {
  bikeTier = tier;
  bikePower = power;
  SetText(bikeTierLabel, "Bike " + std::to_string(tier));
  SetText(bikePowerLabel, std::to_string(power));
}

// Fills the placeholders of the translated text before it reaches the feed. The feed compares
// finished texts, so choosing a different track under the same id produces a new line, while
// choosing the same one again does not.
void PlayVersusFriendPopup::SetFeed(const std::string& id, const std::string& term, Status status,
                                    const std::string& track) {
  if (!feedWidget) return;
  std::string text = R::Replace(Tr(term), "{[NAME]}", opponentUsername);
  text = R::Replace(std::move(text), "{[TRACK]}", track);
  feedWidget->SetNewMessage(id, text, status);
}

// Fills the popup for one friend and starts the work in the background: loading the tracks,
// cancelling the earlier duel, and fetching the friend's nation and, if none was passed, team.
// Must run before the polling, which sends opponentUserId.
void PlayVersusFriendPopup::Init(const std::string& socialUserId, const std::string& userId,
                                 const std::string& username, bool continuedFromRace,
                                 std::shared_ptr<ZarnNet::API::Keltrin::Team> opponentTeam) {
  engine::Handle<engine::Component> self(this);
  opponentSocialUserId = socialUserId;
  opponentUserId = userId;
  opponentUsername = username;
  didContinueFromRace = continuedFromRace;
  if (trackSelectionWidget)
    trackSelectionWidget->Init(socialUserId, userId, [self] {
      if (auto* me = static_cast<PlayVersusFriendPopup*>(self.Get())) me->OnLoseSelection();
    });
  SetActive(countdownNode, false);
  SetText(popupTitle, R::Replace(Tr("Popup/PlayVersusFriendPopup/Title"), "{[NAME]}", username));
  if (yourCountryFlag) {
    auto nation = std::make_shared<UserNation>();
    nation->id = ZarnNet::GlobalSettings::nation().value_or("");
    yourCountryFlag->SetNation(std::move(nation));
  }
  if (yourProfilePicture) yourProfilePicture->LoadAvatar(self);
  if (opponentProfilePicture) opponentProfilePicture->LoadAvatar(userId, self);
  SetFeed("Init", "Popup/PlayVersusFriendPopup/WaitingFor", Status::Neutral);
  SetActive(waitingForOpponentText, true);
  SetText(me.name, ZarnNet::GlobalSettings::playerUsername());
  SetText(opponent.name, username);
  me.UpdateBike(SavedBikeTier(), SavedBikePower());

  const auto& section = PlayerData().versus.data;
  // A bot duel is cancelled by the bot's challenge id in place of an opponent's challenge id.
  std::optional<int64_t> botId;
  if (section.isRacingBot && section.currentBotChallengeId != 0) botId = section.currentBotChallengeId;
  cancelPreviousChallenge = VersusDeleter::CancelChallenge(
      section.currentChallengeId.str(), botId ? std::string() : section.currentOpponentChallengeId.str(), botId);
  // Tells Update that cancelPreviousChallenge has been assigned and now has to be waited for.
  startedCancel = true;

  UD::UserDataBlob<UD::Profile>::DownloadPublicUserData(self, userId)
      .Then([self](const UD::Profile& profile) {
        // Inside these callbacks the local me is the popup and hides the member me, which is the
        // player's own profile. Write me->me to reach that profile from here.
        auto* me = static_cast<PlayVersusFriendPopup*>(self.Get());
        if (!me || profile.nationKey.str().empty()) return;
        me->opponentNationKey = profile.nationKey.str();
        if (me->opponentCountryFlag) {
          auto nation = std::make_shared<UserNation>();
          nation->id = me->opponentNationKey;
          me->opponentCountryFlag->SetNation(std::move(nation));
        }
      })
      .Fail([](const Tessolt::Value&) {});

  const UD::Profile::FriendRaces counter = PlayerData().profile.data.GetPlayVsFriendCounter(socialUserId);
  // Losses are not stored but derived: 10 races with 6 victories give 6 and 4.
  std::string counts =
      R::Replace(Tr("Popup/FriendsPopup/WinLossCounter"), "{[0]}", std::to_string(counter.victoryCounter));
  SetText(winLossCounterLabel,
          R::Replace(std::move(counts), "{[1]}", std::to_string(counter.raceCounter - counter.victoryCounter)));

  if (opponentTeam) {
    opponent.team = std::move(opponentTeam);
  } else {
    UD::UserDataBlob<UD::Profile>::DownloadUserTeamData(self, userId)
        .Then([self](const std::shared_ptr<UD::UserTeamData>& data) {
          if (auto* me = static_cast<PlayVersusFriendPopup*>(self.Get()); me && data) me->opponent.team = data->team;
        })
        .Fail([](const Tessolt::Value&) {});
  }
  // Puts the buttons, arrows and flags into the state for no track chosen, and makes the first
  // matchmaking request due.
  OnLoseSelection();
}

// Advances the countdown, then sends whichever request is due. Before willStartRace that is the
// matchmaking poll, afterwards the start request until didStartChallenge. The sending flags allow
// one request of each kind at a time, so a slow answer delays the next poll instead of piling up
// requests.
void PlayVersusFriendPopup::Update() {
  if (isExiting) return;
  if (countdownRunning) {
    countdownElapsed += engine::Time::unscaledDeltaTime();
    // A long frame makes up for the missed seconds: 2.5 seconds give two steps and leave 0.5.
    // countdownRunning is tested again because the last step clears it, and further steps would
    // count below zero.
    while (countdownRunning && countdownElapsed >= 1.0f) {
      countdownElapsed -= 1.0f;
      StepCountdown();
    }
  }
  if (isExiting) return;
  // Matchmaking holds off as long as cancelPreviousChallenge is set, so that the earlier duel's
  // cancellation and the new request do not overlap.
  const bool cancelDone = !startedCancel || !cancelPreviousChallenge;
  if (cancelDone && !willStartRace && !isSendingMatchmakeFriend && Now() - lastMatchmakeRequest > matchmakePollSeconds)
    SendMatchmakeFriend();
  if (willStartRace && !didStartChallenge && !isSendingStartRequest && Now() - lastStartRequest > startPollSeconds)
    SendStartRequest();
}

// Moves the time of the last request back so that the next one falls due after the given seconds.
// With a poll interval of 5 and an argument of 0, the last request appears 5 seconds old and
// Update sends on a following frame. If a request is already in flight, the new one leaves once
// that is answered.
void PlayVersusFriendPopup::SendMatchmakeFriendIn(double seconds) {
  lastMatchmakeRequest = Now() - (matchmakePollSeconds - seconds);
}

// Sends the player's whole current state, so a change of bike, track or readiness needs no message
// of its own; SendMatchmakeFriendIn(0) just brings this request forward. The time is taken when
// sending, so the interval runs from request to request and not from the answer.
void PlayVersusFriendPopup::SendMatchmakeFriend() {
  isSendingMatchmakeFriend = true;
  lastMatchmakeRequest = Now();
  Duel::MatchmakeFriendRequest request;
  request.opponentUserId = opponentUserId;
  request.challengeSeconds = Duel::Challenge::defaultChallengeSeconds();
  request.readyToStart = me.isReadyToStart;
  request.readyToCountdown = me.isReadyToCountdown;
  request.playerBikeTier = SavedBikeTier();
  request.playerBikePower = SavedBikePower();
  request.levelId = selectedTrackId;
  request.bestBikeTier = BikeUpgrades().GetBestOwnedBikeTier();
  engine::Handle<engine::Component> self(this);
  Duel::MatchmakeFriend::SendRequest(ZarnNet::Listener(this), true,
                                     [request](Duel::MatchmakeFriendRequest& r) {
                                       // The prepared request replaces the whole object, so the
                                       // version already set in it is saved and put back.
                                       const int32_t version = r.version;
                                       r = request;
                                       r.version = version;
                                     })
      .Fail([self](const Tessolt::Value& reason) {
        auto* me = static_cast<PlayVersusFriendPopup*>(self.Get());
        if (!me || me->isExiting) return;
        me->isSendingMatchmakeFriend = false;
        // A lost connection only raises the flag; Update polls again after the interval and the
        // next answer clears it. Any other failure ends the duel through Fail.
        if (ResultOf(reason) == ZarnNet::ResponseStatus::WEBREQUEST_ERROR)
          me->SetFlag("noConnection", true);
        else
          me->Fail(reason);
      })
      .Done([self](const std::shared_ptr<Duel::MatchmakeFriendResponse>& answer) {
        auto* me = static_cast<PlayVersusFriendPopup*>(self.Get());
        if (!me || me->isExiting) return;
        me->isSendingMatchmakeFriend = false;
        if (answer) me->OnMatchmakeAnswer(*answer);
      });
}

// Takes over the friend's state from one poll answer. The order matters: the tracks are updated
// first, as a lower tier can withdraw the player's selection and readiness before the countdown is
// judged. The friend's bike is stored before PrepareRace copies it into the race's opponent.
// Cancellation is looked at last and closes the popup.
void PlayVersusFriendPopup::OnMatchmakeAnswer(const Duel::MatchmakeFriendResponse& answer) {
  engine::Handle<engine::Component> self(this);
  if (trackSelectionWidget) {
    // The weaker bike sets the track list: tiers 5 and 3 give tracks for tier 3.
    trackSelectionWidget->UpdateTrackSelection(std::min(answer.opponentBikeTier, SavedBikeTier()),
                                               [self](const std::string& id) {
                                                 if (auto* me = static_cast<PlayVersusFriendPopup*>(self.Get()))
                                                   me->OnPickTrack(id);
                                               });
    trackSelectionWidget->SetOpponentTrackId(answer.opponentLevelId);
  }
  SetFlag("noConnection", false);
  if (answer.opponentConnected) {
    SetFeed("OpponentConnected", "Popup/PlayVersusFriendPopup/OpponentIsConnected", Status::Green);
    if (answer.opponentReadyToCountdown)
      SetFeed("OpponentReady", "Popup/PlayVersusFriendPopup/OpponentReady", Status::Green);
    else
      SetFeed("OpponentReady", "Popup/PlayVersusFriendPopup/OpponentNotReady", Status::Red);
    bool due = answer.opponentReadyToCountdown && me.isReadyToCountdown;
    // Once either side has passed the lock point, the player is committed as well, even if the
    // countdown here is slower or readiness was just withdrawn. The unready button is disabled and
    // the countdown stays due, so the two sides cannot disagree about a race that is about to
    // start.
    if (answer.opponentReadyToStart || me.isReadyToStart) {
      me.isReadyToCountdown = true;
      me.isReadyToStart = true;
      if (unreadyButton) unreadyButton->SetStatus(NormalizedButton::Status::Disabled);
      due = true;
    }
    if (due) {
      // Only a stopped countdown, marked by -1, is started; otherwise each poll would set a
      // running one back to the beginning. A finished one stands at 0 and is not started again
      // either.
      if (currentCountDownTime < 0) StartCountdown();
    } else {
      if (unreadyButton) unreadyButton->SetStatus(NormalizedButton::Status::Secondary);
      // Readiness withdrawn before the lock point ends the countdown, and the next one starts
      // again from countDownTime.
      StopCountdown();
    }
    SetActive(waitingForOpponentText, false);
    opponent.UpdateBike(answer.opponentBikeTier, answer.opponentBikePower);
    opponent.isReadyToCountdown = answer.opponentReadyToCountdown;
    opponent.isReadyToStart = answer.opponentReadyToStart;
    SetFlag("opponentConnected", true);
    // This flag follows the friend's readiness for the countdown, not the later lock that
    // isReadyToStart stands for.
    SetFlag("opponentReadyToStart", answer.opponentReadyToCountdown);
    SetFlag("opponentTimedOut", answer.opponentTimedOut);
    if (!answer.opponentLevelId.empty() && trackSelectionWidget)
      SetFeed("opponentSelected", "Popup/PlayVersusFriendPopup/OpponentSelectedTrack", Status::Neutral,
              trackSelectionWidget->GetTrackName(answer.opponentLevelId));
  }
  // The first answer that reports the start switches from matchmaking to start requests. Returning
  // here means a cancellation in the same answer is not acted on.
  if (answer.readyToStart && !willStartRace) {
    PrepareRace();
    return;
  }
  if (answer.youCanceledRace) {
    // The popup is closed first and the alert opened after it, so the alert does not depend on
    // this popup staying open.
    OnClickBack();
    AlertPopup::ShowNonLocalized(Tr("Popup/PlayVersusFriendPopup/YouCanceled"));
  } else if (answer.opponentCanceledRace || (willStartRace && answer.opponentTimedOut)) {
    OnClickBack();
    AlertPopup::ShowNonLocalized(Tr("Popup/PlayVersusFriendPopup/OpponentCanceled"));
  }
}

// Receives the id as the selection widget passes it on, including the prefix of a random draw, and
// the next poll sends it in that form. Having a track is what makes the ready button usable.
void PlayVersusFriendPopup::OnPickTrack(const std::string& trackId) {
  const std::string shown = trackSelectionWidget ? trackSelectionWidget->GetTrackName(trackId) : trackId;
  SetFeed("YouSelected", "Popup/PlayVersusFriendPopup/YouSelectedTrack", Status::Neutral, shown);
  if (readyButton) readyButton->SetStatus(NormalizedButton::Status::Secondary);
  SetText(pressWhenReadyText, Tr("Popup/PlayVersusFriendPopup/PressWhenReady"));
  selectedTrackId = trackId;
}

// Returns to the state without a track: not ready, arrows usable, ready button visible but
// disabled. Called at the end of Init and whenever a new track list drops a named choice.
// Readiness has to go along with the track, or the friend could start a countdown for a race
// without a chosen level. The poll is brought forward so the friend learns of it soon.
void PlayVersusFriendPopup::OnLoseSelection() {
  me.isReadyToCountdown = false;
  me.isReadyToStart = false;
  SetArrowsUsable(true);
  selectedTrackId.clear();
  if (readyButton) readyButton->SetStatus(NormalizedButton::Status::Disabled);
  if (readyButton) readyButton->gameObject().SetActive(true);
  if (unreadyButton) unreadyButton->gameObject().SetActive(false);
  SetFeed("YouReady", "Popup/PlayVersusFriendPopup/YouNotReady", Status::Red);
  SetFlag("playerReadyToStart", false);
  SendMatchmakeFriendIn(0);
}

void PlayVersusFriendPopup::SetArrowsUsable(bool usable) {
  if (leftArrowBike) leftArrowBike->SetInteractable(usable);
  if (rightArrowBike) rightArrowBike->SetInteractable(usable);
}

// Toggles readiness and serves both the ready and the unready button. Withdrawing needs no track,
// only declaring readiness does. The bike arrows are locked while the player is ready, so the bike
// the friend agreed to race stays the same.
void PlayVersusFriendPopup::OnClickRace() {
  // Locked by the countdown: the choice stands.
  if (me.isReadyToStart || isExiting) return;
  // Nothing to race on yet.
  if (!me.isReadyToCountdown && selectedTrackId.empty()) return;
  me.isReadyToCountdown = !me.isReadyToCountdown;
  SetArrowsUsable(!me.isReadyToCountdown);
  if (me.isReadyToCountdown)
    SetFeed("YouReady", "Popup/PlayVersusFriendPopup/YouReady", Status::Green);
  else
    SetFeed("YouReady", "Popup/PlayVersusFriendPopup/YouNotReady", Status::Red);
  if (readyButton) readyButton->gameObject().SetActive(!me.isReadyToCountdown);
  if (unreadyButton) {
    unreadyButton->gameObject().SetActive(me.isReadyToCountdown);
    unreadyButton->SetStatus(NormalizedButton::Status::Secondary);
  }
  // As with the friend's flag, this shows readiness for the countdown and not the lock.
  SetFlag("playerReadyToStart", me.isReadyToCountdown);
  SendMatchmakeFriendIn(0);
}

// Stops first, so the elapsed fraction of an earlier countdown cannot shorten the first second.
void PlayVersusFriendPopup::StartCountdown() {
  StopCountdown();
  SetActive(countdownNode, true);
  currentCountDownTime = countDownTime;
  countdownRunning = true;
  countdownElapsed = 0;
  SetText(countDownTimeLabel, std::to_string(currentCountDownTime));
}

// The value -1 means that no countdown exists; OnMatchmakeAnswer and StatusLine rely on it.
// Harmless to repeat, which matters because each answer from a connected friend without a due
// countdown calls it.
void PlayVersusFriendPopup::StopCountdown() {
  currentCountDownTime = -1;
  countdownRunning = false;
  countdownElapsed = 0;
  SetActive(countdownNode, false);
}

// Takes one second off. Below lockBelow the player is committed: if it were 3, the step from 3 to
// 2 would set isReadyToStart and disable the unready button. At zero the loading screen opens, but
// the race itself still waits for the backend's records.
void PlayVersusFriendPopup::StepCountdown() {
  const int32_t before = currentCountDownTime;
  currentCountDownTime -= 1;
  if (currentCountDownTime < lockBelow) {
    me.isReadyToStart = true;
    if (unreadyButton) unreadyButton->SetStatus(NormalizedButton::Status::Disabled);
  }
  // True only for the step that crosses the lock point, so the new isReadyToStart reaches the
  // friend without waiting for the regular poll, and the request is brought forward just once.
  if (before == lockBelow && currentCountDownTime == lockBelow - 1) SendMatchmakeFriendIn(0);
  if (currentCountDownTime > 0) {
    SetText(countDownTimeLabel, std::to_string(currentCountDownTime));
    return;
  }
  SetText(countDownTimeLabel, "0");
  me.isReadyToStart = true;
  countdownRunning = false;
  OpenLoadingScreen();
}

// Opens the screen without a cancel button; a failed start request turns it on later. The level
// loads when two things are done, the fade-in and the arrival of the challenge records. Whichever
// comes second calls LoadLevel: here if the records are already there, otherwise in the start
// request's answer.
void PlayVersusFriendPopup::OpenLoadingScreen() {
  LoadingScreen& screen = LoadingScreen::Open();
  screen.InitPlayVersusFriend("");
  screen.SetEnableCancelButton(false);
  screen.onClickCancel = nullptr;
  loadingScreenOpen = true;
  engine::Handle<engine::Component> self(this);
  screen.fadeInCompletePromise().Then([self](LoadingScreen*) {
    auto* me = static_cast<PlayVersusFriendPopup*>(self.Get());
    if (!me || me->isExiting) return;
    me->loadingScreenDidFadeIn = true;
    if (me->didStartChallenge) me->LoadLevel();
  });
}

// Setting willStartRace ends the matchmaking polls and lets Update send start requests. The
// friend's bike is copied now, as the last matchmaking answer gave it, and serves as the race's
// opponent.
void PlayVersusFriendPopup::PrepareRace() {
  willStartRace = true;
  VersusMode::Opponent o;
  o.userId = opponentUserId;
  o.username = opponentUsername;
  o.bikeTier = opponent.bikeTier;
  o.bikePower = opponent.bikePower;
  versusOpponent = o;
}

// Asks the backend for the two challenge records, and Update repeats it until they arrive. The
// values are read before sending and captured by value. An answer without both records changes
// nothing except to allow the next request.
void PlayVersusFriendPopup::SendStartRequest() {
  isSendingStartRequest = true;
  lastStartRequest = Now();
  const std::string id = opponentUserId;
  const int32_t tier = SavedBikeTier(), power = SavedBikePower(), season = PlayerData().versus.data.season;
  engine::Handle<engine::Component> self(this);
  Duel::StartChallenge::SendRequest(ZarnNet::Listener(this), true,
                                    [id, tier, power, season](Duel::StartChallengeRequest& r) {
                                      r.opponentUserId = id;
                                      r.playerBikeTier = tier;
                                      r.playerBikePower = power;
                                      r.season = season;
                                    })
      .Fail([self](const Tessolt::Value& reason) {
        auto* me = static_cast<PlayVersusFriendPopup*>(self.Get());
        if (!me || me->isExiting) return;
        me->isSendingStartRequest = false;
        // Only a connection error is retried; any other failure closes the duel.
        if (ResultOf(reason) != ZarnNet::ResponseStatus::WEBREQUEST_ERROR) {
          me->Fail(reason);
          return;
        }
        // With the connection gone the wait could last indefinitely, so the player gets a way out.
        // Only a loading screen opened by this popup is changed. The click handler uses the
        // handle, because the screen can outlast the popup.
        if (LoadingScreen* screen = LoadingScreen::weakInstance(); screen && me->loadingScreenOpen) {
          screen->SetEnableCancelButton(true);
          screen->onClickCancel = [self] {
            if (auto* popup = static_cast<PlayVersusFriendPopup*>(self.Get())) popup->OnClickBack();
          };
        }
      })
      .Done([self](const std::shared_ptr<Duel::StartChallengeResponse>& answer) {
        auto* me = static_cast<PlayVersusFriendPopup*>(self.Get());
        if (!me || me->isExiting) return;
        me->isSendingStartRequest = false;
        if (!answer) return;
        if (answer->canceled) {
          // Leaves before opening the error popup, which also closes the loading screen that would
          // otherwise remain.
          me->OnClickBack();
          if (auto* popup = GenericErrorPopup::Open())
            popup->Init(Tr("Popup/GenericErrorPopup/OpponentCancelTitle"), Tr("Popup/GenericErrorPopup/OpponentCancel"),
                        nullptr);
          return;
        }
        // Both records or none: a half answer waits for the next request.
        if (answer->challenge.id.empty() || answer->opponentChallenge.id.empty()) return;
        me->challenge = answer->challenge;
        me->opponentChallenge = answer->opponentChallenge;
        // Set only after both records are stored, since LoadLevel dereferences them without a
        // check. It also ends the start requests in Update.
        me->didStartChallenge = true;
        me->levelId = answer->challenge.levelId;
        engine::Log::Info(fmt::format("Started my challenge {0} against friend {1} on level {2}", answer->challenge.id,
                                      me->opponentUserId, me->levelId));
        if (me->loadingScreenDidFadeIn) me->LoadLevel();
      });
}

// Goes from the menu to the race: unload the menu background, stash the menu, load the level's
// meta data, load the game, start the race. Each stage looks the popup up again and gives up if
// the player has left, up to the finished game load. A failure at any stage goes to Fail.
// isLoadingLevel keeps a second call from starting the chain again.
void PlayVersusFriendPopup::LoadLevel() {
  if (isLoadingLevel) return;
  isLoadingLevel = true;
  engine::Handle<engine::Component> self(this);
  auto fail = [self](const Tessolt::Value& reason) {
    if (auto* me = static_cast<PlayVersusFriendPopup*>(self.Get())) me->Fail(reason);
  };
  // The service may be unset, in which case the chain starts from ModeSteps::Settled().
  const auto& unload = RaceServices::Get().unloadMenuBackground;
  (unload ? unload() : ModeSteps::Settled())
      .Then([self, fail] {
        auto* me = static_cast<PlayVersusFriendPopup*>(self.Get());
        if (!me || me->isExiting) return;
        auto load = [self, fail] {
          auto* me = static_cast<PlayVersusFriendPopup*>(self.Get());
          if (!me || me->isExiting) return;
          // The level id is the backend's text: it reaches files only through the level manager.
          LevelManager::LoadLevelMeta(ZarnNet::Listener(me), me->levelId)
              .Then([self, fail](const LevelManager::MetaRef& meta) {
                auto* me = static_cast<PlayVersusFriendPopup*>(self.Get());
                if (!me || me->isExiting) return;
                if (LoadingScreen* screen = LoadingScreen::weakInstance(); screen && meta && meta->name)
                  screen->SetTrackName(*meta->name);
                // Copied out of the popup because the next stage destroys all popups and still
                // needs the records and the id to start the race.
                const Challenge mine = *me->challenge, theirs = *me->opponentChallenge;
                const std::string social = me->opponentSocialUserId;
                VersusMode::LoadGame(me->levelId, false, false, true, false,
                                     me->versusOpponent.value_or(VersusMode::Opponent{}), false)
                    .Then([self, mine, theirs, social](VersusMode* mode) {
                      // Destroys this popup as well, so from here on only captured copies are
                      // used, and the popup's handle can no longer be relied on.
                      Popup<>::DestroyAll();
                      if (LoadingScreen* screen = LoadingScreen::weakInstance()) screen->Close();
                      if (!mode) return;
                      mode->opponentSocialUserId = social;
                      mode->StartRace(mine, theirs);
                      // Both chat buttons, for the friend as the duel names them.
                      mode->InitChat(social, mode->opponent.userId, mode->opponent.username);
                    })
                    .Fail(fail);
              })
              .Fail(fail);
        };
        // Set before the menu is stashed, so that a failure in any later stage takes the path in
        // Fail that brings the menu back.
        me->didStashMenu = true;
        // Without a current menu there is nothing to stash, and loading starts directly.
        if (Menu<>::current())
          Menu<>::Stash(load);
        else
          load();
      })
      .Fail(fail);
}

// Ends the duel and returns the player to the menu with an error popup. The land step hides the
// race HUD, restores the top bar and the menu music, and shows the failure. It captures the
// failure by value and nothing of the popup, which OnClickBack has closed by then. The isExiting
// check lets only the first of several failures through.
void PlayVersusFriendPopup::Fail(const std::any& failure) {
  if (isExiting) return;
  // Read before OnClickBack closes the popup, because the decision below is still needed
  // afterwards.
  const bool stashed = didStashMenu;
  auto land = [failure] {
    if (HUD* hud = HUD::weakInstance()) hud->Hide();
    TopBarView::Activate(true);
    if (const auto& topBar = UIServices::Get().topBar)
      if (TopBarView* bar = topBar()) bar->Show();
    Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 1, 0.5f, true, 1);
    if (auto* popup = GenericErrorPopup::Open()) popup->Init(failure, nullptr);
  };
  OnClickBack();
  if (!stashed) {
    land();
    return;
  }
  // The menu's background has to be loaded again before the menu is unstashed. If that load fails
  // the menu is unstashed all the same, so the player is not left without one.
  const auto& load = RaceServices::Get().loadMenuBackground;
  (load ? load() : ModeSteps::Settled()).Then([land] { Menu<>::Unstash(land); }).Fail([land](const Tessolt::Value&) {
    Menu<>::Unstash(land);
  });
}

// The single way out, shared by the button, cancellations and failures. isExiting is set first: it
// stops Update, makes late answers return early and turns a second call into a no-op. The loading
// screen is closed only if this popup opened it.
void PlayVersusFriendPopup::OnClickBack() {
  if (isExiting) return;
  isExiting = true;
  countdownRunning = false;
  if (loadingScreenOpen)
    if (LoadingScreen* screen = LoadingScreen::weakInstance()) screen->Close();
  loadingScreenOpen = false;
  VersusDeleter::CancelChallenge("", "", std::nullopt);
  Close();
}

// Moves one tier down or up and saves the choice: from tier 3, left gives 2 and right gives 4.
// Tier 0 and bikes the player does not own are refused silently. Nothing is sent from here; the
// next poll reads the saved tier, and its answer may then bring a new track list. While a game
// mode exists, only an alert is shown.
void PlayVersusFriendPopup::OnClickBikeSelection(bool left) {
  if (GameMode::current()) {
    AlertPopup::Show(DialogType::Ok, "Popup/AlertPopup/CantEquip", "Popup/AlertPopup/CantEquipInRace", std::nullopt);
    return;
  }
  auto& equipment = PlayerData().equipment;
  const int32_t tier = equipment.data.bikeTier + (left ? -1 : 1);
  if (tier <= 0 || !BikeUpgrades().OwnsBike(tier)) return;
  equipment.data.bikeTier = tier;
  equipment.data.storedEquippedBikeTier = tier;
  equipment.Save();
  me.UpdateBike(tier, SavedBikePower());
  if (const auto& sound = UIServices::Get().playSound) sound("UI_interaction_general");
}

// Reports one popup that is not already exiting, the last one if several are found. The countdown
// reads "off" for any negative value, so a finished one still shows 0. The feed part is the id of
// the newest line, not its text.
std::string PlayVersusFriendPopup::StatusLine() {
  PlayVersusFriendPopup* popup = nullptr;
  for (PlayVersusFriendPopup* p : engine::FindObjectsOfType<PlayVersusFriendPopup>(false))
    if (!p->isExiting) popup = p;
  if (!popup) return "friendduel closed";
  const int tracks = popup->trackSelectionWidget && popup->trackSelectionWidget->scroller
                         ? popup->trackSelectionWidget->scroller->cellCount()
                         : 0;
  const bool mine = popup->me.isReadyToCountdown, theirs = popup->opponent.isReadyToCountdown;
  const char* ready = mine && theirs ? "both" : mine ? "me" : theirs ? "opp" : "none";
  const std::string countdown =
      popup->currentCountDownTime < 0 ? std::string("off") : std::to_string(popup->currentCountDownTime);
  const std::string feed =
      popup->feedWidget && !popup->feedWidget->lineIds.empty() ? popup->feedWidget->lineIds.back() : std::string("-");
  return fmt::format("friendduel tracks {} ready {} countdown {} feed {}", tracks, ready, countdown, feed);
}

// Registers the builder for the popup's nodes. The listeners capture the raw popup pointer, as
// their buttons are part of the popup's own panel. Texts that depend on the friend or the player's
// bike stay empty here and are filled by Init.
void PlayVersusFriendPopup::RegisterTemplate() {
  UIResources::RegisterPopup<PlayVersusFriendPopup>([] {
    auto parts = L::Animated<PlayVersusFriendPopup>("PlayVersusFriendPopup", {1760, 980});
    PlayVersusFriendPopup* p = parts.popup;
    engine::RectTransform& panel = *parts.panel;
    p->popupTitle = L::Title(panel, 55, {1600, 80}, {.fontSize = 50, .bold = true});
    // Builds the same block for either player and stores the labels in the given profile, which
    // must be the popup's own member, hence the reference.
    auto profile = [&panel](PlayerProfile& who, float x, const char* name) {
      engine::RectTransform* box = widgets::Box(panel, {.name = name, .position = {x, 260}, .size = {520, 200}});
      who.name = widgets::Label(*widgets::Box(*box, {.name = "Name", .position = {0, 60}, .size = {500, 60}}),
                                {.fontSize = 38, .bold = true, .wrap = false});
      who.bikeTierLabel = widgets::Label(
          *widgets::Box(*box, {.name = "BikeTier", .position = {-90, -10}, .size = {240, 50}}), {.fontSize = 30});
      who.bikePowerLabel = widgets::Label(
          *widgets::Box(*box, {.name = "BikePower", .position = {110, -10}, .size = {160, 50}}), {.fontSize = 30});
      return box;
    };
    engine::RectTransform* mine = profile(p->me, -560, "Me");
    engine::RectTransform* theirs = profile(p->opponent, 560, "Opponent");
    p->yourProfilePicture = AddAvatar(*mine, "YourProfilePicture", {-200, 60}, 90);
    p->opponentProfilePicture = AddAvatar(*theirs, "OpponentProfilePicture", {200, 60}, 90);
    p->yourCountryFlag = AddFlag(*mine, {-200, -10});
    p->opponentCountryFlag = AddFlag(*theirs, {200, -10});
    p->leftArrowBike = L::Button(*mine, {.name = "BikeLeftArrow", .position = {-180, -70}, .size = {90, 60}}, "<");
    p->leftArrowBike->onClick.AddListener([p] { p->OnClickBikeSelection(true); });
    p->rightArrowBike = L::Button(*mine, {.name = "BikeRightArrow", .position = {180, -70}, .size = {90, 60}}, ">");
    p->rightArrowBike->onClick.AddListener([p] { p->OnClickBikeSelection(false); });
    engine::RectTransform* waiting =
        widgets::Box(*theirs, {.name = "WaitingForOpponent", .position = {0, -70}, .size = {500, 50}});
    widgets::Label(*waiting, {.fontSize = 26, .term = "Popup/PlayVersusFriendPopup/WaitingForOpponent"});
    p->waitingForOpponentText = &waiting->gameObject();
    p->winLossCounterLabel = widgets::Label(
        *widgets::Box(panel, {.name = "WinLossCounter", .position = {0, 320}, .size = {500, 50}}), {.fontSize = 32});
    engine::RectTransform* countdown =
        widgets::Box(panel, {.name = "Countdown", .position = {0, 220}, .size = {240, 130}});
    p->countDownTimeLabel = widgets::Label(*countdown, {.fontSize = 96, .bold = true});
    p->countdownNode = &countdown->gameObject();
    engine::RectTransform* tracksRoot =
        widgets::Box(panel, {.name = "TrackSelection", .position = {0, 20}, .size = {1640, 220}});
    p->trackSelectionWidget = tracksRoot->gameObject().AddComponent<PlayVsFriendTrackSelectionWidget>();
    p->trackSelectionWidget->scroller = PlayVsFriendTrackScroller::Build(*tracksRoot, {0, 0}, {1640, 220});
    p->feedWidget = FeedMessagesWidget::Build(panel, {-380, -260}, {900, 300});
    p->pressWhenReadyText = widgets::Label(
        *widgets::Box(panel, {.name = "PressWhenReady", .position = {480, -160}, .size = {600, 50}}), {.fontSize = 28});
    // Starts disabled because no track is chosen yet; OnPickTrack enables it.
    auto ready = WidgetTemplates::BuildNormalizedButton(panel, "ReadyButton", Tr("Popup/PlayVersusFriendPopup/Ready"),
                                                        NormalizedButton::Status::Disabled, {380, 110});
    engine::AsRect(ready.button->transform())->SetAnchoredPosition({480, -260});
    ready.button->onClick.AddListener([p] { p->OnClickRace(); });
    p->readyButton = ready.button;
    auto unready =
        WidgetTemplates::BuildNormalizedButton(panel, "UnreadyButton", Tr("Popup/PlayVersusFriendPopup/Unready"),
                                               NormalizedButton::Status::Secondary, {380, 110});
    // Same place and size as the ready button. OnClickRace shows one and hides the other, so this
    // one starts hidden.
    engine::AsRect(unready.button->transform())->SetAnchoredPosition({480, -260});
    unready.button->onClick.AddListener([p] { p->OnClickRace(); });
    unready.button->gameObject().SetActive(false);
    p->unreadyButton = unready.button;
    L::Button(panel, {.name = "BackButton", .anchor = {0.5f, 0}, .position = {480, 70}, .size = {380, 90}},
              Tr("General/Button/Close"))
        ->onClick.AddListener([p] { p->OnClickBack(); });
    return parts.root;
  });
}
