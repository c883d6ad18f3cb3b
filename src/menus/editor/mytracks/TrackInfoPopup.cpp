/*
 * Builds the track popup's widgets in code, fills them from a level's metadata and carries out its
 * buttons' actions. Init shows at once what the metadata holds, then starts two requests, for the
 * level data with its replays and for the builder's name, whose answers fill the remaining labels
 * later. Because the popup can be closed before an answer arrives, callbacks reach it through a
 * handle that they test first. Deleting, copying and featuring run on the global host with their
 * own copies of what they need, so they do not depend on the popup staying open.
 */
#include "menus/editor/mytracks/TrackInfoPopup.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/RaceTimeUtil.h"
#include "foundation/util/StringExt.h"
#include "level/LevelData.h"
#include "level/manager/LevelManager.h"
#include "menus/devtools/LevelPackPopup.h"
#include "menus/editor/drafts/DraftManager.h"
#include "menus/editor/ui/EditorTrackNamePopup.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/Records.h"
#include "net/endpoints/GameEndpoints.h"
#include "net/endpoints/SiblingEndpoints.h"
#include "race/modes/GlimraDevMode.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

namespace L = PopupLayout;
namespace K = ZarnNet::API::Keltrin;

const engine::Color kPlaceholderGrey{0.43f, 0.43f, 0.43f, 1};

// Request failures carry their own message; a reason of another type makes the any_cast return
// null and goes through the general text conversion.
std::string FailureText(const Tessolt::Value& reason) {
  if (const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason)) return failure->errorMessage;
  return Tessolt::ValueText(reason);
}

void FailedPopup(const char* titleTerm, const Tessolt::Value& reason) {
  if (auto* popup = GenericErrorPopup::Open())
    popup->Init(LocalizationManager::GetTranslation(titleTerm), FailureText(reason), nullptr);
}

// Translates both terms itself because the alert is opened through the non-localized call. The
// callback gets the dialog's answer as a number, to be compared with DialogResult; it is dropped
// if no alert could be opened.
void TermsAlert(DialogType type, const char* titleTerm, const char* messageTerm,
                std::function<void(int32_t)> answered = {}) {
  AlertPopup* alert = AlertPopup::ShowNonLocalized(type, LocalizationManager::GetTranslation(titleTerm),
                                                   LocalizationManager::GetTranslation(messageTerm), "", "", 30);
  if (alert && answered) alert->promise().Done(std::move(answered));
}

// False when nobody is signed in or the track names no creator, so a missing id never counts as
// the player's own.
bool IsMe(const std::optional<std::string>& userId) {
  const auto& credential = ZarnNet::Net().credential;
  return credential && userId && credential->IsMe(*userId);
}

bool IsModerator() {
  const auto& credential = ZarnNet::Net().credential;
  return credential && credential->isModerator();
}

}  // namespace

// Nothing is sorted here: the order of the input decides which time lands on gold, silver and
// bronze. One input time gives that time followed by two placeholders, and a fourth is ignored.
std::vector<std::string> TrackInfoPopup::TimesToBeat(const std::vector<float>& finishTimes) {
  std::vector<std::string> shown(3, placeholderTime);
  for (size_t i = 0; i < finishTimes.size() && i < 3; ++i)
    shown[i] = ZarnothUtils::RaceTimeUtil::FormatTime(std::optional<float>(finishTimes[i]));
  return shown;
}

// Labels are anchored to the panel's top edge and buttons to its bottom edge, so a negative y runs
// down from the top and a positive y runs up from the bottom. The pointers stored on the popup are
// what Init and the click handlers use later, each behind a null check.
engine::Handle<engine::GameObject> TrackInfoPopup::BuildTemplate() {
  auto parts = L::Animated<TrackInfoPopup>("TrackInfoPopup", {1300, 820});
  TrackInfoPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  const engine::Handle<TrackInfoPopup> self(popup);
  auto label = [&](const char* name, engine::Vector2 at, engine::Vector2 size, float fontSize) {
    return widgets::Label(*widgets::Box(panel, {.name = name, .anchor = {0.5f, 1}, .position = at, .size = size}),
                          {.fontSize = fontSize, .wrap = false});
  };
  popup->trackName = label("TrackName", {0, -70}, {1100, 80}, 50);
  popup->trackId = label("TrackId", {0, -130}, {1100, 40}, 24);
  popup->laps = label("Laps", {-400, -200}, {400, 50}, 30);
  popup->yourAttempts = label("YourAttempts", {0, -200}, {400, 50}, 30);
  popup->globalAttempts = label("GlobalAttempts", {400, -200}, {400, 50}, 30);
  popup->builderName = label("BuilderName", {-300, -270}, {600, 50}, 30);
  popup->builderRating = label("BuilderRating", {300, -270}, {300, 50}, 30);
  const char* timeNames[] = {"GoldTime", "SilverTime", "BronzeTime"};
  // The three times sit at x = -400, 0 and 400, in the order gold, silver, bronze, which is also
  // the index order of the times array.
  for (int i = 0; i < 3; ++i)
    popup->times[i] = label(timeNames[i], {-400.0f + 400.0f * static_cast<float>(i), -360}, {380, 60}, 36);
  popup->timesLoading =
      &widgets::Box(panel, {.name = "TimesLoading", .anchor = {0.5f, 1}, .position = {0, -420}, .size = {300, 40}})
           ->gameObject();
  widgets::Label(*engine::AsRect(popup->timesLoading->transform()), {.fontSize = 24, .term = "General/Loading"});

  auto button = [&](engine::Transform& parent, const char* name, engine::Vector2 at, const char* text,
                    void (TrackInfoPopup::*action)()) {
    engine::Button* b = L::Button(parent, {.name = name, .anchor = {0.5f, 0}, .position = at, .size = {230, 90}}, text);
    // The listener holds a handle and not a raw pointer, so a click that comes after the popup is
    // gone does nothing.
    b->onClick.AddListener([self, action] {
      if (TrackInfoPopup* p = self.Get()) (p->*action)();
    });
    return b;
  };
  // Buttons are 230 wide and placed 240 apart, which leaves a gap of 10. The slot at x = 480 in
  // this row belongs to the delete button, so a new button needs another place.
  button(panel, "CloneButton", {-480, 80}, "Copy", &TrackInfoPopup::OnClickClone);
  button(panel, "LeaderboardButton", {-240, 80}, "Leaderboard", &TrackInfoPopup::OnClickLeaderboard);
  button(panel, "ProfileButton", {0, 80}, "Builder", &TrackInfoPopup::OnClickProfile);
  button(panel, "RaceButton", {0, 200}, "Race", &TrackInfoPopup::OnClickRace);
  popup->favoriteButton = button(panel, "FavoriteButton", {240, 80}, "", &TrackInfoPopup::OnClickToggleFavorite);
  engine::RectTransform& favorite = *engine::AsRect(popup->favoriteButton->transform());
  // One of the three shows at a time: the empty heart until the level's state is known.
  auto state = [&](const char* name, const char* text) {
    engine::RectTransform* box = widgets::Box(
        favorite, {.name = name, .stretch = widgets::Insets{}, .active = std::string_view(name) == "FavoriteEmpty"});
    widgets::Label(*box, {.fontSize = 26, .bold = true, .text = text});
    return &box->gameObject();
  };
  popup->favoriteEmpty = state("FavoriteEmpty", "Favourite");
  popup->favoriteFull = state("FavoriteFull", "Favourite *");
  popup->favoriteSpinner = state("FavoriteSpinner", "...");
  // A container stretched over the panel keeps the panel's coordinates for its children, while one
  // SetActive on it hides the button. The moderator tools below are grouped the same way, so both
  // buttons there show or hide together.
  engine::RectTransform* deleteRoot = widgets::Box(panel, {.name = "DeleteRoot", .stretch = widgets::Insets{}});
  popup->deleteRoot = &deleteRoot->gameObject();
  button(*deleteRoot, "DeleteButton", {480, 80}, "Delete", &TrackInfoPopup::OnClickDelete);
  engine::RectTransform* moderator = widgets::Box(panel, {.name = "ModeratorTools", .stretch = widgets::Insets{}});
  popup->moderatorRoot = &moderator->gameObject();
  // Beside the race button, clear of it.
  button(*moderator, "LevelPackButton", {-480, 200}, "Level pack", &TrackInfoPopup::OnClickLevelPack);
  button(*moderator, "FeatureButton", {-240, 200}, "Feature", &TrackInfoPopup::OnClickFeatureTrack);
  engine::Button* close =
      L::Button(panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-60, -60}, .size = {90, 90}}, "X");
  close->onClick.AddListener([self] {
    if (TrackInfoPopup* p = self.Get()) p->Close();
  });
  return parts.root;
}

void TrackInfoPopup::RegisterTemplate() { UIResources::RegisterPopup<TrackInfoPopup>(&BuildTemplate); }

// Creates the popup by its short type name, the type RegisterTemplate registers. The result is
// null if what comes back is not a TrackInfoPopup, so callers have to check it.
TrackInfoPopup* TrackInfoPopup::Make(bool animateTransition) {
  return dynamic_cast<TrackInfoPopup*>(
      CreateNamed(UIResources::ShortTypeName<TrackInfoPopup>(), {}, animateTransition));
}

TrackInfoPopup* TrackInfoPopup::current() {
  for (TrackInfoPopup* p : engine::FindObjectsOfType<TrackInfoPopup>(false)) return p;
  return nullptr;
}

// A null level is stored and ends the call early, leaving the labels untouched; the actions that
// need a level test meta again for that reason. The onDeleted callback is kept until a delete
// succeeds and may be empty.
void TrackInfoPopup::Init(std::shared_ptr<LevelMeta> level,
                          std::function<void(const std::shared_ptr<LevelMeta>&)> onDeleted) {
  meta = std::move(level);
  onDeletedTrack = std::move(onDeleted);
  if (!meta) return;
  using ZarnothUtils::NumberUtil;
  if (trackId) trackId->SetText("ID: " + meta->id.value_or(""));
  if (trackName) trackName->SetText(meta->name.value_or(""));
  if (laps) laps->SetText(fmt::format("Laps: {}", meta->laps));
  if (yourAttempts) yourAttempts->SetText(NumberUtil::FormatNumber(meta->playerAttempts));
  if (globalAttempts) globalAttempts->SetText(NumberUtil::FormatNumber(meta->globalAttempts));
  for (engine::Text* time : times)
    if (time) {
      // Puts back the grey placeholder before loading, so times from a level shown earlier do not
      // linger; InitTimesToBeat turns a label white only when it has a real time for it.
      time->SetText(placeholderTime);
      time->color = kPlaceholderGrey;
    }
  if (timesLoading) timesLoading->SetActive(true);
  engine::Handle<TrackInfoPopup> self(this);
  LevelManager::LoadLevelData(engine::Handle<engine::Component>(this), meta)
      .Fail([](const Tessolt::Value&) {})
      .Done([self](const std::shared_ptr<LevelData>& data) {
        if (TrackInfoPopup* p = self.Get(); p && data) p->InitTimesToBeat(*data);
      });
  // Blanked first, so that the previous builder's name is not shown beside the new track while the
  // user request runs, or when the track has no creator id.
  if (builderName) builderName->SetText("");
  if (builderRating) builderRating->SetText("");
  if (meta->creatorId)
    ZarnNet::API::GetUser::SendRequest(engine::Handle<engine::Component>(this), [id = *meta->creatorId](
                                                                                    ZarnNet::API::GetUserRequest& r) {
      r.userId = id;
    }).Fail([](const Tessolt::Value&) {
      }).Done([self](const std::shared_ptr<ZarnNet::API::GetUserResponse>& answer) {
      TrackInfoPopup* p = self.Get();
      if (!p || !answer) return;
      if (p->builderName) p->builderName->SetText(answer->user.username);
      if (p->builderRating) p->builderRating->SetText(ZarnothUtils::NumberUtil::FormatNumber(0));
    });
  ShowFavorite();
  if (favoriteSpinner) favoriteSpinner->SetActive(false);
  // A builder may delete their own track until it is immortalized; a moderator may delete it
  // either way. For an immortalized track its builder therefore sees no delete button, but a
  // moderator does. OnClickDelete checks this same flag again.
  canDeleteLevel = (IsMe(meta->creatorId) && !meta->isImmortalized) || IsModerator();
  if (deleteRoot) deleteRoot->SetActive(canDeleteLevel);
  if (moderatorRoot) moderatorRoot->SetActive(IsModerator());
}

// Null replays are skipped before the times are placed, so the later ones move up: replays of
// 61.0, null and 63.5 give gold 61.0 and silver 63.5, while bronze keeps its grey placeholder. The
// loading label goes away even when there is no time at all.
void TrackInfoPopup::InitTimesToBeat(const LevelData& level) {
  std::vector<float> finishTimes;
  for (const LevelReplayRef& replay : level.replays)
    if (replay) finishTimes.push_back(replay->finishTime());
  const std::vector<std::string> shown = TimesToBeat(finishTimes);
  for (size_t i = 0; i < 3; ++i)
    if (times[i] && i < finishTimes.size()) {
      times[i]->SetText(shown[i]);
      times[i]->color = engine::Color::white();
    }
  if (timesLoading) timesLoading->SetActive(false);
}

// Sets only the two hearts; the callers switch the spinner off themselves. Without a level the
// empty heart shows.
void TrackInfoPopup::ShowFavorite() {
  const bool favorite = meta && meta->isFavorite;
  if (favoriteEmpty) favoriteEmpty->SetActive(!favorite);
  if (favoriteFull) favoriteFull->SetActive(favorite);
}

// The level and the callback are copied up front because the popup closes as soon as the player
// says yes, before the request is sent, and its members cannot be relied on after that.
void TrackInfoPopup::OnClickDelete() {
  if (!canDeleteLevel || !meta) return;
  const std::shared_ptr<LevelMeta> level = meta;
  auto onDeleted = onDeletedTrack;
  engine::Handle<TrackInfoPopup> self(this);
  auto* alert = AlertPopup::Show(DialogType::YesNo, "Menus/MyTracksMenu/DeleteTrackTitle",
                                 "Menus/MyTracksMenu/DeleteTrack", std::nullopt);
  if (!alert) return;
  alert->promise().Done([self, level, onDeleted](int32_t answer) {
    if (answer != static_cast<int32_t>(DialogResult::Yes)) return;
    if (TrackInfoPopup* p = self.Get()) p->Close();
    // The spinner is given this promise, so both outcomes below resolve it first and only then
    // open a message or call back.
    Tessolt::Deferred<> settled;
    if (auto* spinner = GenericActivitySpinnerPopup::Open())
      spinner->Init(LocalizationManager::GetTranslation("General/Deleting"), settled.Promise());
    // The popup has just been closed, so the request is tied to the global host instead.
    engine::Component* host = Tessolt::PromiseFactory::GlobalHost();
    K::DeletePublishedLevel::SendRequest(
        engine::Handle<engine::Component>(host),
        [id = level->id.value_or("")](K::DeletePublishedLevelRequest& r) { r.levelId = id; })
        .Fail([settled](const Tessolt::Value& reason) mutable {
          settled.Resolve();
          FailedPopup("General/Failed", reason);
        })
        .Done([settled, level, onDeleted](const std::shared_ptr<K::DeletePublishedLevelResponse>& answer) mutable {
          settled.Resolve();
          // The request itself succeeded, but the track counts as immortalized: the player is told
          // so, and onDeleted is not called, so the caller does not treat the track as gone.
          if (answer && answer->isImmortalized) {
            AlertPopup::Show(DialogType::Ok, "Menus/MyTracksMenu/DeleteTrackTitle",
                             "Menus/MyTracksMenu/DeleteTrackImmortal", std::nullopt);
            return;
          }
          if (onDeleted) onDeleted(level);
        });
  });
}

void TrackInfoPopup::OnClickClone() {
  if (!meta) return;
  const std::shared_ptr<LevelMeta> level = meta;
  // Offers the old name with a suffix, for example "Loop" becomes "Loop (Copy)". If the name
  // prompt is rejected, nothing is copied and no message appears.
  DuplicateTrackPopup::GetTrackName(level->name.value_or("") + " (Copy)")
      .Fail([](const Tessolt::Value&) {})
      .Done([level](const std::string& name) {
        DraftManager* store = DraftManager::instance();
        if (!store) return;
        Tessolt::Deferred<> settled;
        if (auto* spinner = GenericActivitySpinnerPopup::Open())
          spinner->Init(LocalizationManager::GetTranslation("General/Cloning"), settled.Promise());
        engine::Component* host = Tessolt::PromiseFactory::GlobalHost();
        // The success alert only for a copy made; a failed copy says so.
        store->Clone(engine::Handle<engine::Component>(host), level, name)
            .Fail([settled](const Tessolt::Value&) mutable {
              settled.Resolve();
              if (auto* popup = GenericErrorPopup::Open())
                popup->Init(LocalizationManager::GetTranslation("Popup/GenericErrorPopup/Error"),
                            LocalizationManager::GetTranslation("Popup/GenericErrorPopup/TrackCopy"), nullptr);
            })
            .Done([settled]() mutable {
              settled.Resolve();
              AlertPopup::Show(DialogType::Ok, "Popup/AlertPopup/TrackCopiedTitle",
                               "Popup/AlertPopup/TrackCopiedDescription", std::nullopt);
            });
      });
}

// Hides both hearts behind the spinner and disables the button until the answer, so a second click
// cannot send another toggle based on the old state. Both outcomes go through settle, which brings
// the button and the right heart back.
void TrackInfoPopup::OnClickToggleFavorite() {
  if (!meta) return;
  if (favoriteButton) favoriteButton->SetInteractable(false);
  if (favoriteEmpty) favoriteEmpty->SetActive(false);
  if (favoriteFull) favoriteFull->SetActive(false);
  if (favoriteSpinner) favoriteSpinner->SetActive(true);
  engine::Handle<TrackInfoPopup> self(this);
  auto settle = [self](bool flipped) {
    TrackInfoPopup* p = self.Get();
    if (!p) return;
    // The local flag changes only after the backend has accepted the toggle; on failure it keeps
    // its old value and the earlier heart returns.
    if (flipped && p->meta) p->meta->isFavorite = !p->meta->isFavorite;
    if (p->favoriteButton) p->favoriteButton->SetInteractable(true);
    if (p->favoriteSpinner) p->favoriteSpinner->SetActive(false);
    p->ShowFavorite();
  };
  // Sends the wanted state, not a bare "toggle": a track that is no favourite now is sent as true.
  // The value is taken at the click.
  K::MarkFavoriteLevel::SendRequest(
      engine::Handle<engine::Component>(this),
      [id = meta->id.value_or(""), to = !meta->isFavorite](K::MarkFavoriteLevelRequest& r) {
        r.levelId = id;
        r.isFavorite = to;
      })
      .Fail([settle](const Tessolt::Value& reason) {
        FailedPopup("General/Failed", reason);
        settle(false);
      })
      .Done([settle](const auto&) { settle(true); });
}

// Copies the level before Close, then lets the loading screen take over as host for the load.
// Loading starts only after the fade-in is complete, so the menu is covered by then.
void TrackInfoPopup::OnClickRace() {
  if (!meta) return;
  const std::shared_ptr<LevelMeta> level = meta;
  Close();
  LoadingScreen& screen = LoadingScreen::OpenImmediate().InitStandard(true);
  engine::Handle<engine::Component> screenAlive(&screen);
  // Shared by two failures, the level data not loading and the race not starting. It shows the
  // error and closes the loading screen, if that still exists, so the player is not left behind
  // it.
  auto failed = [screenAlive, name = level->name.value_or("")](const Tessolt::Value&) {
    if (auto* popup = GenericErrorPopup::Open())
      popup->Init(LocalizationManager::GetTranslation("Popup/GenericErrorPopup/Error"),
                  "Could not load level \"" + name + "\"", nullptr);
    if (screenAlive) static_cast<LoadingScreen*>(screenAlive.Get())->Close();
  };
  screen.fadeInCompletePromise().Done([level, screenAlive, failed](LoadingScreen*) {
    LevelManager::LoadLevelData(screenAlive, level->id.value_or(""))
        .Fail(failed)
        .Done([screenAlive, failed](const std::shared_ptr<LevelData>& data) {
          // The screen may have gone while the data loaded; the race mode is then passed null for
          // it.
          auto* ls = screenAlive ? static_cast<LoadingScreen*>(screenAlive.Get()) : nullptr;
          GlimraDevMode::LoadGame(data, ls, -1).Fail(failed);
        });
  });
}

void TrackInfoPopup::OnClickLeaderboard() {
  TermsAlert(DialogType::Ok, "Popup/AlertPopup/DisabledTitle", "Popup/AlertPopup/DisabledDescription");
}

void TrackInfoPopup::OnClickProfile() {
  TermsAlert(DialogType::Ok, "Popup/AlertPopup/DisabledTitle", "Popup/AlertPopup/DisabledDescription");
}

void TrackInfoPopup::OnClickLevelPack() {
  // The role is checked again at the click, as the buttons' visibility was decided once in Init
  // and the credential may have changed since.
  if (!IsModerator() || !meta) return;
  if (LevelPackPopup* popup = LevelEditorMenuLoader::OpenLevelPackPopup()) popup->Init(meta->id.value_or(""));
}

void TrackInfoPopup::OnClickFeatureTrack() {
  if (!IsModerator() || !meta) return;
  // Only the id is copied into the callbacks, so the answer can come after the popup has closed.
  // Anything but yes, including other dialog results, sends nothing.
  const std::string id = meta->id.value_or("");
  TermsAlert(
      DialogType::YesNo, "Popup/AlertPopup/FeatureTrackTitle", "Popup/AlertPopup/FeatureTrackDescription",
      [id](int32_t answer) {
        if (answer != static_cast<int32_t>(DialogResult::Yes)) return;
        engine::Component* host = Tessolt::PromiseFactory::GlobalHost();
        K::AddFeaturedLevel::SendRequest(engine::Handle<engine::Component>(host), [id](K::AddFeaturedLevelRequest& r) {
          r.category = "general";
          r.levelId = id;
        }).Fail([](const Tessolt::Value& reason) {
            FailedPopup("Popup/GenericErrorPopup/Error", reason);
          }).Done([](const auto&) {
          TermsAlert(DialogType::Ok, "Popup/AlertPopup/FeatureTrackSuccessTitle",
                     "Popup/AlertPopup/FeatureTrackSuccessDescription");
        });
      });
}

void TrackInfoPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

// Absent or empty values print as "-" so that the fields keep their places: before the builder's
// name arrives the line has "builder -", and times not yet loaded print as the placeholder the
// labels show. The shown or hidden words reflect each object's own active switch, not that of its
// parents.
std::string TrackInfoPopup::StatusLine() const {
  auto shown = [](const engine::GameObject* o) { return o && o->activeSelf() ? "shown" : "hidden"; };
  auto text = [](const engine::Text* t) { return t && !t->text().empty() ? t->text() : std::string("-"); };
  return fmt::format("trackinfo {} {} laps {} gold {} silver {} bronze {} builder {} delete {} moderator {}",
                     meta ? meta->id.value_or("-") : "-", meta ? meta->name.value_or("-") : "-", meta ? meta->laps : 0,
                     text(times[0]), text(times[1]), text(times[2]), text(builderName), shown(deleteRoot),
                     shown(moderatorRoot));
}

// ---------------------------------------------------------------- the loader

TrackInfoPopup* LevelEditorMenuLoader::OpenTrackInfoPopup(bool immediate) { return TrackInfoPopup::Make(!immediate); }

LevelPackPopup* LevelEditorMenuLoader::OpenLevelPackPopup() { return LevelPackPopup::Open(); }

}  // namespace LevelEditor
