/*
 * Builds and fills the card of one track of an event: level title and picture, best time,
 * leaderboard ranks and an EventRaceButton. Make lays the card out once and Init binds it to a
 * track, blanking times and ranks so that nothing from an earlier track remains. The best time and
 * the ranks come later, through their own setters. The race event is shared with the race button,
 * so both work on the same session counts. Pressing race is passed up to the EventTracksMenu above
 * the card.
 */
#include "menus/events/EventTrackCard.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "foundation/time/RaceTimeUtil.h"
#include "menus/career/CareerWidgets.h"
#include "menus/events/CardScrollEntry.h"
#include "menus/events/EventRaceButton.h"
#include "menus/events/EventTracksMenu.h"
#include "net/GlobalSettings.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/nations/CountryFlag.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/RaceEvents.h"

namespace {
constexpr engine::Color kDefaultBackground{0.16f, 0.24f, 0.4f, 1};

// Makes one text line in a box 1.4 times as high as its font, so size 40 gets a height of 56. Bold
// lines also get a shadow.
engine::Handle<engine::Text> Line(engine::RectTransform& parent, const char* name, engine::Vector2 at, float w,
                                  float size, bool bold = false) {
  return engine::Handle<engine::Text>(
      widgets::Label(*widgets::Box(parent, {.name = name, .position = at, .size = {w, size * 1.4f}}),
                     {.fontSize = size, .bold = bold, .shadow = bold}));
}

// Compares first, so setting the same text again leaves the label untouched.
void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
  if (label && label->text() != text) label->SetText(text);
}
}  // namespace

// Both arrows fill the same box and start hidden, as does the box itself, until SetStatus has a
// change to show.
PositionArrow* PositionArrow::Make(engine::RectTransform& parent) {
  auto* arrow = parent.gameObject().AddComponent<PositionArrow>();
  auto part = [&](const char* name, engine::Color colour) {
    engine::RectTransform* box = widgets::Box(parent, {.name = name, .stretch = widgets::Insets{}, .active = false});
    widgets::Panel(*box, {.color = colour, .plain = true});
    return engine::Handle<engine::GameObject>(&box->gameObject());
  };
  arrow->arrowUp = part("ArrowUp", {0.3f, 0.85f, 0.35f, 1});
  arrow->arrowDown = part("ArrowDown", {0.9f, 0.3f, 0.25f, 1});
  parent.gameObject().SetActive(false);
  return arrow;
}

// A positive change shows the up arrow and a negative one the down arrow. Zero hides the whole
// object, which is also how Init resets it.
void PositionArrow::SetStatus(int64_t rankImprovement) {
  status = rankImprovement;
  gameObject().SetActive(rankImprovement != 0);
  if (arrowDown) arrowDown->SetActive(rankImprovement < 0);
  if (arrowUp) arrowUp->SetActive(rankImprovement > 0);
}

// The card is created inactive, so the caller has to switch it on. The visible parts hang under
// "Scale" rather than the root, which gives CardScrollEntry one object to scale while the root
// keeps its size in the list.
EventTrackCard* EventTrackCard::Make(engine::RectTransform& parent) {
  engine::RectTransform* rt =
      widgets::Box(parent, {.name = "Track", .anchor = {0, 0.5f}, .size = {width, height}, .active = false});
  auto* card = rt->gameObject().AddComponent<EventTrackCard>();
  engine::RectTransform* scale = widgets::Box(*rt, {.name = "Scale", .stretch = widgets::Insets{}});
  auto* entry = rt->gameObject().AddComponent<CardScrollEntry>();
  entry->rectTransform = rt;
  entry->scaleRoot = engine::Handle<engine::GameObject>(&scale->gameObject());
  entry->isGlowEnabled = true;
  card->cardScrollEntry = entry;
  // Made before the background and 20 units larger in both directions, so that it can show as a
  // frame around it.
  engine::RectTransform* rim = widgets::Box(*scale, {.name = "Rim", .size = {width + 20, height + 20}});
  widgets::Panel(*rim, {.color = {1, 0.85f, 0.3f, 1}, .plain = true});
  entry->rimBackground = engine::Handle<engine::GameObject>(&rim->gameObject());
  card->background = engine::Handle<engine::Image>(
      widgets::Panel(*widgets::Box(*scale, {.name = "Background", .stretch = widgets::Insets{}}),
                     {.color = kDefaultBackground, .plain = true}));
  card->environmentImage = engine::Handle<engine::Image>(widgets::Panel(
      *widgets::Box(*scale, {.name = "Environment", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .size = {width, 130}}),
      {.sprite = "environment_default", .fallbackColor = engine::Color{0.3f, 0.45f, 0.6f, 1}}));
  card->title = Line(*scale, "Title", {0, 70}, width - 40, 40, true);
  // Sits at the same place as the title. Init fills one of the two and blanks the other.
  card->errorLabel = Line(*scale, "Error", {0, 70}, width - 40, 26);
  card->flag = engine::Handle<engine::Image>(widgets::Panel(
      *widgets::Box(*scale,
                    {.name = "Flag", .anchor = {0, 1}, .pivot = {0, 1}, .position = {16, -16}, .size = {60, 40}}),
      {.plain = true}));
  card->timeLabel = Line(*scale, "Time", {-120, 18}, 260, 34, true);
  card->topRankLabel = Line(*scale, "TopRank", {120, 18}, 220, 34, true);
  engine::RectTransform* arrow = widgets::Box(*scale, {.name = "Arrow", .position = {250, 18}, .size = {28, 28}});
  card->arrow = PositionArrow::Make(*arrow);
  engine::RectTransform* ranks =
      widgets::Box(*scale, {.name = "Ranks", .position = {0, -28}, .size = {width - 40, 44}});
  card->ranksNode = engine::Handle<engine::GameObject>(&ranks->gameObject());
  card->globalRankLabel = Line(*ranks, "GlobalRank", {-170, 0}, 160, 26);
  card->nationalRankLabel = Line(*ranks, "NationalRank", {0, 0}, 160, 26);
  // The regional label has a box of its own because UpdateLeaderboardRanks hides it through its
  // parent, and that must not take the global and national ranks along.
  engine::RectTransform* regional = widgets::Box(*ranks, {.name = "Regional", .position = {170, 0}, .size = {160, 44}});
  card->regionalRankLabel = Line(*regional, "RegionalRank", {0, 0}, 160, 26);
  engine::RectTransform* splat = widgets::Box(
      *scale,
      {.name = "Splat", .anchor = {1, 1}, .pivot = {1, 1}, .position = {-16, -16}, .size = {40, 40}, .active = false});
  widgets::Panel(*splat, {.color = {0.95f, 0.7f, 0.15f, 1}, .plain = true});
  card->splat = engine::Handle<engine::GameObject>(&splat->gameObject());
  engine::RectTransform* race = widgets::Box(
      *scale, {.name = "Race", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 0}, .size = {width, 180}});
  card->raceButton = EventRaceButton::Make(*race);
  // The listeners below hold this handle, so a click after the card is destroyed is ignored.
  const engine::Handle<EventTrackCard> self(card);
  card->raceButton->raceButton->onClick.AddListener([self] {
    if (self) self.Get()->OnClickRace();
  });
  engine::Button* info = PopupLayout::Button(
      *scale, {.name = "InfoButton", .anchor = {1, 1}, .pivot = {1, 1}, .position = {-70, -16}, .size = {56, 56}},
      LocalizationManager::GetTranslation("Menus/Events/InfoButton"));
  info->onClick.AddListener([self] {
    if (self) self.Get()->OnClickInfo();
  });
  return card;
}

// Can be called again to reuse the card for another track. A null `meta` is allowed: the card then
// shows an error with the track's id instead of a title.
void EventTrackCard::Init(std::shared_ptr<RaceEvent> event, int32_t track, const std::string& id,
                          LevelManager::MetaRef meta, bool locked, bool globalRanksOnly) {
  if (ranksNode) ranksNode->SetActive(!globalRanksOnly);
  if (flag) {
    // The flag component is added on the first Init and found again on later ones, so reuse does
    // not pile up copies.
    auto* countryFlag = flag->gameObject().GetComponent<ZarnNet::CountryFlag>();
    if (!countryFlag) {
      countryFlag = flag->gameObject().AddComponent<ZarnNet::CountryFlag>();
      countryFlag->image = flag;
      countryFlag->builtInFlags = ZarnNet::CountryFlag::ShippedFlags();
    }
    // Only the id is filled in, taken from the player's own nation setting and not from the track
    // or its creator.
    auto nation = std::make_shared<UserNation>();
    nation->id = ZarnNet::GlobalSettings::nation().value_or("");
    countryFlag->SetNation(std::move(nation));
  }
  showGlobalRanksOnly = globalRanksOnly;
  trackIndex = track;
  trackId = id;
  // Locks belong to the screens that show global ranks only.
  isLocked = locked && globalRanksOnly;
  raceEvent = std::move(event);
  levelMeta = std::move(meta);
  // The else branch also clears the creator's name, so the info popup cannot show that of the
  // previous track.
  if (levelMeta) {
    SetText(title, levelMeta->name.value_or(std::string()));
    creatorName = levelMeta->creatorName.value_or(std::string());
    if (environmentImage)
      environmentImage->sprite = EnvironmentImages::Shipped().GetSpriteForEnvironment(levelMeta->environmentAsEnum());
    SetText(errorLabel, "");
  } else {
    SetText(title, "");
    creatorName.clear();
    SetText(errorLabel, missingTrackText + id);
  }
  // Needs raceEvent and isLocked set above. The button gets the card's lock, already reduced to
  // the screens with global ranks only, and is told that this is not the end-of-race menu.
  if (raceButton) raceButton->Init(raceEvent, trackIndex, false, isLocked);
  ClearLeaderboardRanks();
  // Left blank rather than dashed: the dashes from SetBestTime mean that no time was set, the
  // blank that none has been reported yet.
  SetText(timeLabel, "");
  yourBestTime.reset();
  // The badge marks events whose sessions are limited.
  if (splat) splat->SetActive(raceEvent && !raceEvent->unlimitedSessions);
  ranks = {};
  if (arrow) arrow->SetStatus(0);
}

// Blanks the texts only. The arrow and the visibility of the regional box stay as they are.
void EventTrackCard::ClearLeaderboardRanks() {
  ranks.ClearLabels();
  for (const auto* label : {&topRankLabel, &globalRankLabel, &nationalRankLabel, &regionalRankLabel})
    SetText(*label, "");
}

// `answer` is one flat list for several tracks. RankIndex finds this track's global entry from the
// track index and whether the player has a region, and the national entry follows it directly.
void EventTrackCard::UpdateLeaderboardRanks(const std::vector<BoardRank>& answer) {
  if (!raceEvent) return;
  auto& events = PlayerData().events;
  auto& stats = events.data.GetEventStats(raceEvent->id, raceEvent->groupId.value_or(std::string()));
  const bool hasRegion = ZarnNet::GlobalSettings::hasRegion();
  const size_t i = EventTracksRules::RankIndex(trackIndex, hasRegion);
  // With i = 3 and four entries the global rank is there but the national one is not, so the
  // method later returns before touching the national and regional labels.
  const bool hadNational = i + 1 < answer.size();
  // Called before the bounds check below, so Apply itself has to cope with an answer that is too
  // short for this track.
  ranks.Apply(answer, trackIndex, hasRegion, stats, showGlobalRanksOnly);
  if (i >= answer.size()) return;
  if (arrow) arrow->SetStatus(ranks.improvement);
  // `stats` is a reference into the player's data that Apply was given, so changes it makes there
  // are kept by this save. It is skipped while the section is not loaded.
  if (events.isLoaded) events.Save();
  const BoardRank& global = ranks.global;
  SetText(topRankLabel, showGlobalRanksOnly ? global.ToUiStringStylized(true) : global.ToUIPercentStringStylized(true));
  SetText(globalRankLabel, global.ToUiString());
  if (!hadNational) return;
  SetText(nationalRankLabel, ranks.national.ToUiString());
  // Without a regional rank the whole box is hidden, and a later answer that has one shows it
  // again.
  if (ranks.regional) {
    SetText(regionalRankLabel, ranks.regional->ToUiString());
    if (regionalRankLabel) regionalRankLabel->transform().parent()->gameObject().SetActive(true);
  } else if (regionalRankLabel) {
    regionalRankLabel->transform().parent()->gameObject().SetActive(false);
  }
}

// Keeps the value for hasValidTime and shows it; an empty one is drawn as dashes.
void EventTrackCard::SetBestTime(std::optional<float> best) {
  yourBestTime = best;
  SetText(timeLabel, best ? ZarnothUtils::RaceTimeUtil::FormatTime(*best, "N/A", "{0}:{1:D2}.{2:D3}") : "--:--.---");
}

// White replaces the default blue, which would otherwise tint the sprite. ShowDefaultBackground
// undoes both the sprite and the colour.
void EventTrackCard::SetCustomBackground(const engine::SpriteRef& sprite) {
  if (!background) return;
  background->sprite = sprite;
  background->color = engine::Color::white();
  background->gameObject().SetActive(true);
}

void EventTrackCard::ShowDefaultBackground() {
  if (!background) return;
  background->sprite = {};
  background->color = kDefaultBackground;
  background->gameObject().SetActive(true);
}

bool EventTrackCard::hasValidTime() const { return ZarnothUtils::RaceTimeUtil::IsValid(yourBestTime); }

// Empty when the level is missing, even though the card then shows an error text.
std::string EventTrackCard::trackName() const { return levelMeta && title ? title->text() : std::string(); }

// The menu is looked up among the parents at the click, so a card placed outside an
// EventTracksMenu does nothing.
void EventTrackCard::OnClickRace() {
  if (auto* menu = GetComponentInParent<EventTracksMenu>()) menu->OnClickRace(trackIndex);
}

void EventTrackCard::OnClickInfo() {
  GenericPopup* popup = GenericPopup::Open(DialogType::Cancel, false);
  if (!popup) return;
  const std::string name = title ? title->text() : std::string();
  popup->Show("Menus/Events/TrackTitle", "Menus/Events/TrackInfoCreator", std::nullopt, std::nullopt,
              {{"TITLE", name}, {"CREATOR", creatorName}});
  // The bare track name is written last, after Show and with the title disabled, so that it stands
  // in place of the translated title term.
  popup->title.Disable();
  if (popup->title.label) popup->title.label->SetText(name);
}

// Blank values print as "-", so a card just initialised reads "time -", while one told that there
// is no best time reads "time --:--.---". The text for a missing race button follows the button's
// own wording, which keeps the line's shape the same.
std::string EventTrackCard::StatusLine() const {
  return fmt::format("track {} {} {} time {} rank {} arrow {}", trackIndex, trackId,
                     raceButton ? raceButton->StatusLine() : std::string("sessions - race hidden buy hidden"),
                     timeLabel && !timeLabel->text().empty() ? timeLabel->text() : std::string("-"),
                     ranks.text.empty() ? "-" : ranks.text, arrow ? arrow->Name() : "none");
}
