/*
 * Builds and drives the league qualification: a menu of track cards raced in order, a menu showing
 * the resulting class, and a paged tutorial popup. The first entry downloads the event, then its
 * level metadata, and TakeEvent spreads both over the cards; later entries only redraw. Card
 * states and the submit button both derive from the player's saved free and used seconds per track
 * and from whether a race time exists, so UpdateMenu has to run after either changes. A successful
 * submit saves the class, and from then on entering the qualification menu leads straight to
 * LeagueMenu.
 */
#include "menus/events/league/LeagueQualifyEventMenu.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/RectTransform.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/RaceTimeUtil.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "net/endpoints/SiblingEndpoints.h"
#include "race/modes/LeagueQualifyEventMode.h"
#include "race/presentation/audio/Audio.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

constexpr float kCardWidth = 520, kCardGap = 40;
// Cards are built before the event is known, so the number is fixed here; with fewer tracks than
// this the remaining cards stay loading.
constexpr int kCards = 3;

// `term` is a localization key, not the shown text. The click handler is moved into the button's
// listener list and lives there.
engine::Button* PlainButton(engine::RectTransform& parent, const widgets::BoxDef& box, const char* term,
                            std::function<void()> click) {
  engine::Button* b =
      widgets::Button(parent, {.box = box,
                               .panel = {.color = {0.25f, 0.6f, 1, 1}, .raycastTarget = true, .plain = true},
                               .label = {.fontSize = 34, .bold = true, .term = term}});
  b->onClick.AddListener(std::move(click));
  return b;
}

}  // namespace

// The words StatusLine prints. Loading leaves the switch and shares the final return, so the
// function also ends with a value for anything outside the enum.
const char* LeagueQualifierTrackCard::StateName(State state) {
  switch (state) {
    case State::Open:
      return "open";
    case State::Closed:
      return "closed";
    case State::Complete:
      return "complete";
    case State::Loading:
      break;
  }
  return "loading";
}

LeagueQualifierTrackCard* LeagueQualifierTrackCard::Make(engine::RectTransform& parent, int index) {
  // Centres the row on the parent: with three cards and a step of 520 + 40, indices 0, 1 and 2
  // land at -560, 0 and 560.
  const float x = (index - (kCards - 1) / 2.0f) * (kCardWidth + kCardGap);
  engine::RectTransform* rt = widgets::Box(
      parent, {.name = "TrackCard" + std::to_string(index), .position = {x, 0}, .size = {kCardWidth, 420}});
  widgets::Panel(*rt, {.color = {0.12f, 0.2f, 0.34f, 1}, .plain = true});
  auto* card = rt->gameObject().AddComponent<LeagueQualifierTrackCard>();
  card->trackIndex = index;
  card->titleLabels.push_back(widgets::Label(
      *widgets::Box(*rt, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -100}, .size = {kCardWidth - 30, 160}}),
      {.fontSize = 30}));
  // The click handlers hold a handle instead of the raw pointer, so a click that arrives after the
  // card is gone does nothing.
  const engine::Handle<LeagueQualifierTrackCard> self(card);
  card->button = PlainButton(*rt, {.name = "PlayButton", .anchor = {0.5f, 0}, .position = {0, 170}, .size = {300, 90}},
                             "Menus/League/Play", [self] {
                               if (self) self.Get()->OnClickPlay();
                             });
  card->flagButton =
      PlainButton(*rt, {.name = "FlagButton", .anchor = {0.5f, 0}, .position = {0, 60}, .size = {300, 80}},
                  "Menus/League/GiveUp", [self] {
                    if (self) self.Get()->OnClickFlag();
                  });
  // Has to follow the creation of both buttons: SetState skips a button that is still null, which
  // would leave it clickable while loading.
  card->SetLoading();
  return card;
}

// Both buttons follow the state: racing and giving up are possible on an open card alone.
void LeagueQualifierTrackCard::SetState(State s) {
  state = s;
  if (button) button->SetInteractable(s == State::Open);
  if (flagButton) flagButton->SetInteractable(s == State::Open);
}

// Only stores the data. The state and the titles stay as they were until the menu's UpdateCards
// runs.
void LeagueQualifierTrackCard::Initialize(const RaceEvent& event, int32_t index, std::shared_ptr<LevelMeta> meta) {
  raceEvent = event;
  trackIndex = index;
  levelMeta = std::move(meta);
}

// Empty without an event or when the index lies outside the event's tracks, so callers may ask
// while the card is still loading.
std::string LeagueQualifierTrackCard::levelId() const {
  if (!raceEvent || trackIndex < 0 || trackIndex >= static_cast<int32_t>(raceEvent->tracks.size())) return {};
  return raceEvent->tracks[static_cast<size_t>(trackIndex)];
}

float LeagueQualifierTrackCard::SecondsLeft() const {
  if (!raceEvent) return 0;
  // The saved stats are keyed by event id and group id, a missing group counting as the empty
  // string. Every lookup in the card and the menu has to build the key the same way or it reads
  // another record.
  const auto& stats = PlayerData().events.data.GetEventStats(raceEvent->id, raceEvent->groupId.value_or(std::string()));
  return stats.GetTotalSeconds(trackIndex) - stats.GetUsedSeconds(trackIndex);
}

void LeagueQualifierTrackCard::UpdateCard() {
  // Without metadata the raw level id stands in for the display name.
  const std::string name = levelMeta ? levelMeta->GetDisplayName() : levelId();
  const std::string text = name + " - TimeLeft:" + ZarnothUtils::RaceTimeUtil::FormatShortTime(SecondsLeft()) +
                           " - BestTime:" + fmt::format("{}", LeagueQualifyEventMode::GetRaceTime(levelId()));
  for (engine::Text* label : titleLabels)
    if (label) label->SetText(text);
}

void LeagueQualifierTrackCard::OnClickPlay() {
  if (!raceEvent) return;
  // Sound is optional: without an audio instance the race starts silently.
  if (Audio::hasInstance()) Audio::PlaySound("UI_start_race");
  // The race runs on equipment made from the player's own by CreateLoanEquipment, not on the saved
  // equipment itself.
  const auto loan = LeagueQualifyEventMode::CreateLoanEquipment(PlayerData().equipment.data);
  LeagueQualifyEventMode::StartRace(*raceEvent, trackIndex, levelMeta, loan).Fail([](const Tessolt::Value&) {});
}

void LeagueQualifierTrackCard::OnClickFlag() {
  if (!raceEvent) return;
  auto& section = PlayerData().events;
  auto& stats = section.data.GetEventStats(raceEvent->id, raceEvent->groupId.value_or(std::string()));
  // Giving up means marking all the free time as used: with 1200 free seconds, used becomes 1200
  // and nothing is left. The race times are untouched.
  stats.SetUsedSeconds(trackIndex, stats.GetFreeSeconds(trackIndex));
  // Saved before the callback, which redraws the menu from the same stats and may open the next
  // card.
  section.Save();
  if (onClickFlag) onClickFlag();
}

void LeagueQualifyEventMenu::RegisterTemplate() {
  UIResources::RegisterMenu<LeagueQualifyEventMenu>([] {
    MenuShell<LeagueQualifyEventMenu> shell({.tint = engine::Color{0.05f, 0.09f, 0.17f, 0.9f}});
    LeagueQualifyEventMenu* menu = shell.menu;
    widgets::Label(
        *widgets::Box(*shell.rect, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -185}, .size = {1400, 76}}),
        {.fontSize = 54, .bold = true, .term = "Menus/League/QualifyTitle"});
    engine::RectTransform* row = widgets::Box(*shell.rect, {.name = "Cards", .position = {0, 10}, .size = {1800, 420}});
    for (int i = 0; i < kCards; ++i) menu->cards.push_back(LeagueQualifierTrackCard::Make(*row, i));
    menu->submitButton = PlainButton(
        *shell.rect, {.name = "SubmitButton", .anchor = {0.5f, 0}, .position = {0, 120}, .size = {420, 100}},
        "Menus/League/Submit", [menu] { menu->OnClickSubmitTime(); });
    // Nothing is loaded yet; UpdateSubmitButton turns it on once every track is finished.
    menu->submitButton->SetInteractable(false);
    PlainButton(*shell.rect, {.name = "TutorialButton", .anchor = {1, 0}, .position = {-200, 120}, .size = {260, 100}},
                "Menus/League/HowItWorks", [menu] { menu->OnClickShowTutorialPopup(); });
    return shell.go;
  });
}

void LeagueQualifyEventMenu::BeforeEnter() {
  Menu<LeagueQualifyEventMenu>::BeforeEnter();
  // A class above 0 means the player has already qualified, so the menu gives way to LeagueMenu
  // and returns before it starts a download.
  if (PlayerData().league.data.GetLeagueClass() > 0) {
    Close();
    Menu<LeagueMenu>::Open();
    return;
  }
  // `initialized` is set at the end of TakeEvent, so a download that failed is tried again on the
  // next entry. Once set, entering redraws only, which picks up times changed by a race.
  if (!initialized)
    Init();
  else
    UpdateMenu();
}

void LeagueQualifyEventMenu::Init() {
  for (int i = 0; i < kCards && i < static_cast<int>(cards.size()); ++i)
    if (cards[static_cast<size_t>(i)]) cards[static_cast<size_t>(i)]->SetLoading();
  // Two handles to the same object: `host` is typed as the component the requests want, `self`
  // gives the callbacks access to the menu's members.
  const engine::Handle<LeagueQualifyEventMenu> self(this);
  const engine::Handle<engine::Component> host(this);
  ZarnNet::API::Keltrin::Events::GetRaceEventByName::SendRequest(
      host, [](ZarnNet::API::Events::GetRaceEventByNameRequest& request) { request.name = eventName; })
      .Then([self, host](const std::shared_ptr<ZarnNet::API::Events::GetRaceEventByNameResponse>& answer) {
        // Without a usable answer, or with the menu gone, nothing more happens: the cards stay
        // loading and `initialized` stays false.
        if (!self || !answer || !answer->raceEvent) return;
        // Shared, because the metadata callback below needs the event after this one has returned.
        auto event = std::make_shared<RaceEvent>(RaceEvent::FromJson(*answer->raceEvent->members));
        self.Get()->raceEvent = *event;
        if (event->tracks.empty() || !LevelManager::hasInstance()) {
          engine::Log::Warning("The league qualification event has no tracks");
          return;
        }
        LevelManager::LoadLevelMetas(host, event->tracks)
            .Then([self, event](const LevelManager::MetaMap& metas) {
              if (self) self.Get()->TakeEvent(*event, metas);
            })
            .Fail([](const Tessolt::Value& reason) {
              engine::Log::Warning("League qualification tracks: " + ZarnNet::Glimra::UserData::FailureText(reason));
            });
      })
      .Fail([](const Tessolt::Value& reason) {
        engine::Log::Warning("League qualification event: " + ZarnNet::Glimra::UserData::FailureText(reason));
      });
}

void LeagueQualifyEventMenu::TakeEvent(const RaceEvent& event,
                                       const std::map<std::string, std::shared_ptr<LevelMeta>>& metas) {
  raceEvent = event;
  levelMetas = metas;
  auto& section = PlayerData().events;
  auto& stats = section.data.GetEventStats(event.id, event.groupId.value_or(std::string()));
  const engine::Handle<LeagueQualifyEventMenu> self(this);
  // Tracks and cards are paired by index, stopping at the shorter of the two lists.
  for (size_t i = 0; i < event.tracks.size() && i < cards.size(); ++i) {
    // Must come before UpdateMenu: completion is judged by free minus used seconds, so the
    // allowance has to be in the stats first. Used seconds are kept, so progress survives a new
    // download.
    stats.SetFreeSeconds(static_cast<int32_t>(i), freeSecondsPerTrack);
    const auto it = metas.find(event.tracks[i]);
    LeagueQualifierTrackCard* card = cards[i];
    if (!card) continue;
    // A track without metadata still gets its card, with a null pointer that UpdateCard replaces
    // by the level id.
    card->Initialize(event, static_cast<int32_t>(i), it == metas.end() ? nullptr : it->second);
    card->onClickFlag = [self] {
      if (self) self.Get()->UpdateMenu();
    };
  }
  UpdateMenu();
  section.Save();
  initialized = true;
}

// Opens the first unfinished card and closes all after it, whatever their own progress. With track
// 0 finished and track 1 not, the cards read complete, open, closed. Cards that have no event yet
// are skipped and stay loading.
void LeagueQualifyEventMenu::UpdateCards() {
  if (!raceEvent) return;
  const auto& stats = PlayerData().events.data.GetEventStats(raceEvent->id, raceEvent->groupId.value_or(std::string()));
  bool openSeen = false;
  for (LeagueQualifierTrackCard* card : cards) {
    if (!card || !card->raceEvent) continue;
    const int32_t i = card->trackIndex;
    // Finished takes both: no free time left and a race time on record. 1200 free and 900 used
    // leaves 300, so the card stays open; 1200 used without a race time leaves it open too.
    const bool complete =
        stats.GetFreeSeconds(i) - stats.GetUsedSeconds(i) <= 0 && LeagueQualifyEventMode::HasRaceTime(card->levelId());
    if (openSeen)
      card->SetClose();
    else if (complete)
      card->SetComplete();
    else {
      card->SetOpen();
      openSeen = true;
    }
    card->UpdateCard();
  }
}

// Applies the test of UpdateCards to every track of the event rather than to the cards, so one
// unfinished track is enough to block submitting.
bool LeagueQualifyEventMenu::submitEnabled() const {
  if (!raceEvent) return false;
  const auto& stats = PlayerData().events.data.GetEventStats(raceEvent->id, raceEvent->groupId.value_or(std::string()));
  for (size_t i = 0; i < raceEvent->tracks.size(); ++i) {
    const auto track = static_cast<int32_t>(i);
    if (stats.GetFreeSeconds(track) - stats.GetUsedSeconds(track) > 0) return false;
    if (!LeagueQualifyEventMode::HasRaceTime(raceEvent->tracks[i])) return false;
  }
  return true;
}

void LeagueQualifyEventMenu::UpdateSubmitButton() {
  if (submitButton) submitButton->SetInteractable(submitEnabled());
}

void LeagueQualifyEventMenu::OnClickSubmitTime() {
  if (!raceEvent) return;
  const float overall = PlayerData().league.data.GetOverallQualifierTime(raceEvent->tracks);
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!(overall > 0)) return;
  const engine::Handle<LeagueQualifyEventMenu> self(this);
  // The id and the time are copied into the request callback, which therefore needs nothing from
  // the menu.
  const int64_t id = raceEvent->id;
  ZarnNet::API::Keltrin::League::SubmitQualifyTime::SendRequest(
      engine::Handle<engine::Component>(this),
      [overall, id](ZarnNet::API::Keltrin::League::SubmitQualifyTimeRequest& request) {
        request.eventId = id;
        request.overallTime = overall;
        request.overridePreviousClass = false;
      })
      .Then([self](const std::shared_ptr<ZarnNet::API::Keltrin::League::SubmitQualifyTimeResponse>& answer) {
        if (!answer) return;
        // The class is saved even if the menu has gone in the meantime; only closing it and
        // opening LeagueMenu need it alive.
        auto& league = PlayerData().league;
        league.data.SetLeagueClass(answer->classIndex);
        league.Save();
        if (!self) return;
        self.Get()->Close();
        Menu<LeagueMenu>::Open();
      })
      .Fail([](const Tessolt::Value&) {});
}

// Reads the current menu, so any other menu, or none, gives "league none". A typical line is
// "league cards complete,open,closed submit off".
std::string LeagueQualifyEventMenu::StatusLine() {
  auto* menu = dynamic_cast<LeagueQualifyEventMenu*>(Menu<>::current());
  if (!menu) return "league none";
  std::string states;
  for (const LeagueQualifierTrackCard* card : menu->cards)
    states += (states.empty() ? "" : ",") + std::string(LeagueQualifierTrackCard::StateName(card->state));
  return "league cards " + states + " submit " + (menu->submitEnabled() ? "on" : "off");
}

void LeagueMenu::RegisterTemplate() {
  UIResources::RegisterMenu<LeagueMenu>([] {
    MenuShell<LeagueMenu> shell({.tint = engine::Color{0.05f, 0.09f, 0.17f, 0.9f}});
    widgets::Label(
        *widgets::Box(*shell.rect, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -185}, .size = {1400, 76}}),
        {.fontSize = 54, .bold = true, .term = "Menus/League/Title"});
    shell.menu->rankText = widgets::Label(*widgets::Box(*shell.rect, {.name = "Rank", .size = {600, 200}}),
                                          {.fontSize = 120, .bold = true});
    return shell.go;
  });
}

void LeagueMenu::BeforeEnter() {
  Menu<LeagueMenu>::BeforeEnter();
  // Filled on each entry, not in the template, so a class saved just before opening is the one
  // shown.
  if (rankText) rankText->SetText(std::to_string(PlayerData().league.data.GetLeagueClass()));
}

void LeagueMenu::OnClickDebugForgetClass() {
  auto& league = PlayerData().league;
  // Has to happen before the qualification menu opens, since its BeforeEnter goes back here while
  // the class is above 0.
  league.data.DebugClearData();
  league.Save();
  Close();
  Menu<LeagueQualifyEventMenu>::Open();
}

void LeagueQualifyEventMenu::OnClickShowTutorialPopup() { Popup<LeagueTutorialPopup>::Open(); }

void LeagueTutorialPopup::Initialize(std::function<void()> onClose) {
  // Empty functions are dropped here because OnLeave calls each entry unchecked, and calling an
  // empty std::function throws.
  if (onClose) onClose_.push_back(std::move(onClose));
}

// `n` counts from 0 and is not range-checked. With four pages, EnterPage(1) shows the second page,
// lights the first two dots and prints "2/4".
void LeagueTutorialPopup::EnterPage(int n) {
  page_ = n;
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]) pages[i]->SetActive(static_cast<int>(i) == n);
  for (size_t k = 0; k < toggles.size(); ++k)
    if (toggles[k]) toggles[k]->SetIsOnWithoutNotify(static_cast<int>(k) <= n);
  if (pageLabel) pageLabel->SetText(fmt::format("{}/{}", n + 1, pages.size()));
}

void LeagueTutorialPopup::OnClickNext() {
  // On the last of four pages, 3 + 1 is not below 4, so the button closes the popup.
  if (page_ + 1 < static_cast<int>(pages.size()))
    EnterPage(page_ + 1);
  else
    Close();
}

void LeagueTutorialPopup::BeforeEnter() {
  Popup<LeagueTutorialPopup>::BeforeEnter();
  // `page_` keeps its value from an earlier visit, so each entry starts again at the first page.
  EnterPage(0);
}

void LeagueTutorialPopup::OnLeave() {
  // Runs over a copy, so a callback that registers another one cannot invalidate the loop. The
  // list is not cleared, so callbacks stay registered for a later leave.
  const auto callbacks = onClose_;
  for (const auto& callback : callbacks) callback();
}

// The back button leaves the popup open; the way out is stepping past the last page.
void LeagueTutorialPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

void LeagueTutorialPopup::RegisterTemplate() {
  UIResources::RegisterPopup<LeagueTutorialPopup>([] {
    auto parts = PopupLayout::Animated<LeagueTutorialPopup>("LeagueTutorialPopup", {1100, 760});
    LeagueTutorialPopup* popup = parts.popup;
    PopupLayout::Title(*parts.panel, 70, {1000, 90},
                       {.fontSize = 54, .bold = true, .term = "Menus/League/TutorialTitle"});
    const char* pageTerms[] = {"Menus/League/Tutorial1", "Menus/League/Tutorial2", "Menus/League/Tutorial3",
                               "Menus/League/Tutorial4"};
    // Makes one page and one dot per term, in the same order, since EnterPage matches both lists
    // by index.
    for (size_t i = 0; i < std::size(pageTerms); ++i) {
      engine::RectTransform* page =
          widgets::Box(*parts.panel, {.name = "Page" + std::to_string(i + 1), .position = {0, 40}, .size = {960, 380}});
      widgets::Label(*page, {.fontSize = 38, .term = pageTerms[i]});
      popup->pages.emplace_back(&page->gameObject());
      engine::RectTransform* dot = widgets::Box(*parts.panel, {.name = "Toggle" + std::to_string(i + 1),
                                                               .anchor = {0.5f, 0},
                                                               .position = {-75 + 50.0f * static_cast<float>(i), 190},
                                                               .size = {30, 30}});
      widgets::Panel(*dot, {.color = {0.3f, 0.35f, 0.45f, 1}, .plain = true});
      auto* toggle = dot->gameObject().AddComponent<engine::Toggle>();
      // The dots only show progress; EnterPage sets them, the player cannot.
      toggle->SetInteractable(false);
      engine::RectTransform* on = widgets::Box(*dot, {.name = "On", .stretch = widgets::Insets{}});
      toggle->graphic = widgets::Panel(*on, {.color = {1, 0.8f, 0.2f, 1}, .plain = true});
      popup->toggles.emplace_back(toggle);
    }
    popup->pageLabel = widgets::Label(
        *widgets::Box(*parts.panel,
                      {.name = "PageLabel", .anchor = {0.5f, 0}, .position = {0, 240}, .size = {200, 50}}),
        {.fontSize = 32});
    PlainButton(*parts.panel, {.name = "NextButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {360, 100}},
                "Menus/League/Next", [popup] { popup->OnClickNext(); });
    return parts.root;
  });
}
