/*
 * Builds an event's card from widgets and keeps it in step with the event's schedule. Make creates
 * the hidden hierarchy and wires the clicks, then Init stores the event, picks a background and
 * draws the first countdown. From then on Update refreshes the countdown at a fixed interval
 * against server time, and a changed text also switches the lock, coming-soon and completed
 * markers and the tints. A click goes through the nation check and the asset download before the
 * event's tracks menu opens. Most methods do nothing until Init has set the event.
 */
#include "menus/events/EventCard.h"

#include <tuple>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/StringExt.h"
#include "level/manager/LevelManager.h"
#include "menus/events/CardScrollEntry.h"
#include "menus/events/EventTracksMenu.h"
#include "menus/events/RaceEventCard.h"
#include "net/GlobalSettings.h"
#include "menus/accounts/profile/SelectNationPopup.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/WidgetArt.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;

namespace {
// The default backgrounds, picked by event number.
constexpr engine::Color kBadgeColours[] = {
    {0.16f, 0.36f, 0.62f, 1}, {0.52f, 0.22f, 0.44f, 1}, {0.18f, 0.46f, 0.36f, 1}};

// The place is copied so that the name can be set on it. The font follows the box height, so a 56
// high marker gets 30.8 text, and the marker starts hidden because UpdateCountdown decides which
// ones show.
engine::Handle<engine::GameObject> Marker(engine::RectTransform& card, const char* name, const char* term,
                                          const widgets::BoxDef& place, engine::Color colour) {
  widgets::BoxDef def = place;
  def.name = name;
  engine::RectTransform* box = widgets::Box(card, def);
  widgets::Panel(*box, {.color = {0, 0, 0, 0.55f}, .plain = true});
  widgets::Label(*widgets::Box(*box, {.name = "Label", .stretch = widgets::Insets{}}),
                 {.fontSize = def.size.y * 0.55f, .bold = true, .color = colour, .term = term});
  box->gameObject().SetActive(false);
  return engine::Handle<engine::GameObject>(&box->gameObject());
}
}  // namespace

EventCard* EventCard::Make(engine::RectTransform& parent) {
  // Created inactive, so a half-built or uninitialised card is not displayed; the caller activates
  // it.
  engine::RectTransform* rt =
      widgets::Box(parent, {.name = "Event", .anchor = {0, 0.5f}, .size = {width, height}, .active = false});
  auto* card = rt->gameObject().AddComponent<EventCard>();
  // The visuals hang under this inner box, so the scroll effect can shrink them while the outer
  // rect, which is measured for the distance, keeps its size.
  engine::RectTransform* scale = widgets::Box(*rt, {.name = "Scale", .stretch = widgets::Insets{}});
  auto* entry = rt->gameObject().AddComponent<CardScrollEntry>();
  entry->rectTransform = rt;
  entry->scaleRoot = engine::Handle<engine::GameObject>(&scale->gameObject());
  card->cardScrollEntry = entry;

  engine::RectTransform* rim = widgets::Box(*scale, {.name = "Rim", .size = {width + 24, height + 24}});
  widgets::Panel(*rim, {.color = {1, 0.85f, 0.3f, 1}, .plain = true});
  entry->rimBackground = engine::Handle<engine::GameObject>(&rim->gameObject());
  // One badge is made per default colour, which keeps the badge index valid for the colour table
  // as well.
  for (size_t i = 0; i < std::size(kBadgeColours); ++i) {
    engine::RectTransform* b =
        widgets::Box(*scale, {.name = "Badge" + std::to_string(i), .stretch = widgets::Insets{}});
    const std::string sprite = "event_card_bg_" + std::to_string(i);
    engine::Image* picture = widgets::Panel(*b, {.sprite = sprite.c_str(), .fallbackColor = kBadgeColours[i]});
    card->badges.emplace_back(picture);
    // The sprite and colour are remembered as built, because a custom background later overwrites
    // those of the first badge.
    card->defaultBadgeSprites_.push_back({picture->sprite, picture->color});
  }
  engine::RectTransform* overlays = widgets::Box(*scale, {.name = "Overlays", .stretch = widgets::Insets{}});
  widgets::Panel(
      *widgets::Box(*overlays, {.name = "Shade", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .size = {width, 170}}),
      {.color = {0, 0, 0, 0.35f}, .plain = true});
  card->overlaysRoot = engine::Handle<engine::GameObject>(&overlays->gameObject());

  // The panel is fully transparent but still a raycast target, so the whole card area takes taps.
  engine::Button* open =
      widgets::Button(*scale, {.box = {.name = "OpenButton", .stretch = widgets::Insets{}},
                               .panel = {.color = {0, 0, 0, 0}, .raycastTarget = true, .plain = true}});
  // The listeners hold a handle instead of a raw pointer and test it, so a click arriving after
  // the card is gone does nothing.
  const engine::Handle<EventCard> self(card);
  open->onClick.AddListener([self] {
    if (self) self.Get()->OnClickOpen();
  });
  card->title = widgets::Label(
      *widgets::Box(*scale, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -88}, .size = {width - 40, 100}}),
      {.fontSize = 46, .bold = true, .shadow = true});
  card->description =
      widgets::Label(*widgets::Box(*scale, {.name = "Description", .position = {0, 55}, .size = {width - 40, 60}}),
                     {.fontSize = 30, .term = "Menus/Events/Event"});
  card->timer = widgets::Label(
      *widgets::Box(*scale, {.name = "Timer", .anchor = {0.5f, 0}, .position = {0, 110}, .size = {width - 40, 60}}),
      {.fontSize = 32});
  engine::Text* prizesLabel = nullptr;
  card->prizes =
      widgets::Button(*scale,
                      {.box = {.name = "Prizes", .anchor = {0.5f, 0}, .position = {0, 45}, .size = {220, 60}},
                       .panel = {.color = {0.95f, 0.7f, 0.15f, 1}, .raycastTarget = true, .plain = true},
                       .label = {.fontSize = 28, .bold = true, .term = "Menus/Events/Prizes"}},
                      &prizesLabel);
  card->prizesImage = engine::Handle<engine::Graphic>(card->prizes->targetGraphic);
  card->prizes->onClick.AddListener([self] {
    if (self) self.Get()->OnClickPrizes();
  });
  card->completedObject = Marker(*scale, "Completed", "Menus/Events/Completed",
                                 {.position = {0, -15}, .size = {320, 56}}, {0.7f, 1, 0.7f, 1});
  card->comingSoonObject = Marker(*scale, "ComingSoon", "Menus/Events/ComingSoon",
                                  {.position = {0, -15}, .size = {320, 56}}, {1, 0.95f, 0.5f, 1});
  card->lockObject =
      Marker(*scale, "Lock", "Menus/Events/Locked",
             {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-14, -14}, .size = {130, 44}}, engine::Color::white());
  engine::RectTransform* spinner = widgets::Box(*scale, {.name = "LoadingSpinner", .size = {80, 80}, .active = false});
  widgets::Panel(*spinner, {.color = {1, 1, 1, 0.6f}, .plain = true});
  card->loadingSpinner = engine::Handle<engine::GameObject>(&spinner->gameObject());
  return card;
}

void EventCard::Init(const RaceEvent& event, const DateTime& now) {
  // Stored before the steps below, since both the default background and the countdown read the
  // event from this member.
  raceEvent = event;
  if (title) title->SetText(RaceEventCard::TitleOf(event));
  // The ranks start empty and are filled in later by RefreshOverallRanks.
  eventInfo = {.eventName = event.name(),
               .eventNumber = std::to_string(event.eventNumber),
               .trackNumber = static_cast<int32_t>(event.tracks.size()),
               .globalRank = {},
               .nationalRank = {},
               .regionalRank = {},
               .raceEvent = event};
  DisableBadges();
  // With an address the first badge waits for the download the menu starts.
  if (event.eventCardBackgroundUrl.empty())
    SetDefaultBackground();
  else if (!badges.empty())
    badge = badges.front();
  // Forgetting the last text forces a full refresh; otherwise a reused card whose new event shows
  // the same countdown text would keep the old event's markers and tints.
  lastCountdownText_.clear();
  count_ = 0;
  UpdateCountdown(now);
}

void EventCard::RefreshOverallRanks(const BoardRank& global, const BoardRank& national, const BoardRank& regional) {
  eventInfo.globalRank = global;
  eventInfo.nationalRank = national;
  eventInfo.regionalRank = regional;
  hasDownloadedRanks = true;
}

void EventCard::DisableBadges() {
  if (overlaysRoot) overlaysRoot->SetActive(false);
  for (auto& b : badges)
    if (b) b->gameObject().SetActive(false);
}

void EventCard::SetDefaultBackground() {
  DisableBadges();
  if (badges.empty()) return;
  const int32_t n = raceEvent ? raceEvent->eventNumber : 0;
  const auto size = static_cast<int32_t>(badges.size());
  // The double modulo keeps the index in range for negative numbers too. With three badges, event
  // 7 gives 1, and event -1 gives (-1 + 3) % 3 = 2.
  badgeIndex_ = static_cast<size_t>(((n % size) + size) % size);
  badge = badges[badgeIndex_];
  // The first badge may still show a downloaded picture.
  if (auto* picture = dynamic_cast<engine::Image*>(badge.Get()); picture && badgeIndex_ < defaultBadgeSprites_.size())
    std::tie(picture->sprite, picture->color) = defaultBadgeSprites_[badgeIndex_];
  if (badge) badge->gameObject().SetActive(true);
  if (overlaysRoot) overlaysRoot->SetActive(true);
}

void EventCard::SetCustomBackground(const engine::TextureRef& texture) {
  // Hiding comes first, so a null texture or an unusable badge leaves the card with no background
  // picture at all.
  DisableBadges();
  if (badges.empty() || !texture) return;
  badge = badges.front();
  auto* picture = dynamic_cast<engine::Image*>(badge.Get());
  if (!picture) return;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "eventCardBackground";
  sprite->texture = texture;
  // The rect is in texture pixels and spans the full width and height, so nothing is cropped.
  sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  sprite->pixelsPerUnit = 100;
  picture->sprite = sprite;
  picture->color = engine::Color::white();
  picture->gameObject().SetActive(true);
}

void EventCard::DownloadLevelMetas(const engine::Handle<engine::Component>& listener) {
  // The level service starts with the game; a screen made without it has nothing to warm.
  if (!raceEvent || raceEvent->tracks.empty() || !LevelManager::hasInstance()) return;
  const engine::Handle<EventCard> self(this);
  // Copied because the callback runs when the metadata arrives, by which time the card may hold
  // another event.
  const std::vector<std::string> tracks = raceEvent->tracks;
  LevelManager::LoadLevelMetas(listener, tracks)
      .Then([self, tracks](const LevelManager::MetaMap& metas) {
        if (!self) return;
        for (const std::string& track : tracks) {
          const auto it = metas.find(track);
          // The walk ends at the first track that has metadata. If the first track lacks it and
          // the second has it, one warning is logged and a third track is not looked at.
          if (it != metas.end() && it->second) return;
          engine::Log::Warning("No Level Meta Found");
        }
      })
      .Fail([](const Tessolt::Value&) {});
}

void EventCard::SetLoadingSpinner(bool loading) {
  if (loadingSpinner) loadingSpinner->SetActive(loading);
}

// Time is added up so that the text is rebuilt about three times a second instead of every frame:
// at 60 frames a second, roughly every 20th frame gets through.
void EventCard::Update() {
  if (!raceEvent) return;
  count_ += engine::Time::deltaTime();
  if (count_ < refreshTimeRate) return;
  count_ = 0;
  UpdateCountdown(TimeUtil::serverTime());
}

void EventCard::UpdateCountdown(const DateTime& now) {
  if (!raceEvent) return;
  const std::string text = RaceEventCard::CountdownText(*raceEvent, now);
  // An unchanged text ends the refresh here, so the markers and tints below are touched only when
  // the countdown text changes.
  if (text == lastCountdownText_) return;
  lastCountdownText_ = text;
  if (timer) timer->SetText(text);
  // The markers are cleared first and then switched on as the state requires, so a card moving
  // from upcoming to running loses its lock and coming-soon signs.
  for (auto* o : {&completedObject, &comingSoonObject, &lockObject})
    if (*o) (*o)->SetActive(false);
  const bool ended = raceEvent->HasEnded(now);
  if (raceEvent->HasNotStarted(now)) {
    if (comingSoonObject) comingSoonObject->SetActive(true);
    if (lockObject) lockObject->SetActive(true);
  } else {
    const engine::Color colour = ended ? inactiveColor : engine::Color::white();
    // The default backgrounds are plain colours: the tint multiplies the card's own.
    if (badge) {
      const engine::Color& base = kBadgeColours[badgeIndex_];
      // Computed from the base colour and not from the current one, so repeated refreshes don't
      // darken the badge further. An ended event on badge 0 gets 0.65 times {0.16, 0.36, 0.62},
      // about {0.10, 0.23, 0.40}.
      badge->color = {base.r * colour.r, base.g * colour.g, base.b * colour.b, base.a};
    }
    if (prizesImage) prizesImage->color = ended ? inactiveColor : engine::Color{0.95f, 0.7f, 0.15f, 1};
    if (description) description->color = colour;
    if (ended && completedObject) completedObject->SetActive(true);
  }
}

bool EventCard::AskForNation(std::function<void()> again) {
  if (ZarnNet::GlobalSettings::nation()) return false;
  // The answer is true even if the popup could not be opened, in which case `again` is dropped.
  // Callers should stop on true and leave the rest to the callback.
  if (SelectNationPopup* popup = SelectNationPopup::Open()) popup->onContinue = std::move(again);
  return true;
}

void EventCard::OnClickOpen() {
  if (!raceEvent) return;
  if (!ZarnNet::GlobalSettings::nation()) {
    if (prizes) prizes->SetInteractable(true);
    const engine::Handle<EventCard> self(this);
    // The continuation enters this method from the start, so the nation is checked again and the
    // popup returns if none was chosen.
    AskForNation([self] {
      if (self) self.Get()->OnClickOpen();
    });
    return;
  }
  if (raceEvent->typeEnum == RaceEvent::Type::Unknown)
    AlertPopup::Show(DialogType::Ok, "Popup/AlertPopup/UpdateGameEvent");
  // The lambda owns a copy of the event, so opening the menu doesn't read the card when the
  // download finishes. A failed download opens nothing.
  const RaceEvent event = *raceEvent;
  DownloadAssets::EnsureDownloadCompleted(engine::Handle<engine::Component>(this), AssetBundleGroup::main, true)
      .Then([event] { EventTracksMenu::OpenFor(event); })
      .Fail([](const Tessolt::Value&) {});
}

void EventCard::OnClickPrizes() {
  OnClickOpen();
  hasUnclaimedPrizes = false;
}

std::string EventCard::StatusLine(const DateTime& now) const {
  if (!raceEvent) return "card none";
  const char* state = raceEvent->HasNotStarted(now) ? "soon" : raceEvent->HasEnded(now) ? "ended" : "running";
  // Read from the lock object itself, so the line reports what the card shows; a card without a
  // lock object counts as open. An upcoming event might read "card 12 Desert Run soon lock
  // unclaimed no".
  const bool locked = lockObject && lockObject->activeSelf();
  return "card " + std::to_string(raceEvent->id) + " " +
         ZarnothUtils::StringUtil::StripRichTextTags(RaceEventCard::TitleOf(*raceEvent)) + " " + state + " " +
         (locked ? "lock" : "open") + " unclaimed " + (hasUnclaimedPrizes ? "yes" : "no");
}
