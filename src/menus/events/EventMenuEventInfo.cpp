#include "menus/events/EventMenuEventInfo.h"

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/events/EventCard.h"
#include "ui/widgets/WidgetArt.h"

namespace {
std::string WithCount(const char* term, int64_t n) {
  std::string text = LocalizationManager::GetTranslation(term);
  const std::string marker = "{[0]}";
  if (const size_t at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), std::to_string(n));
  return text;
}
}  // namespace

EventMenuEventInfo* EventMenuEventInfo::Make(engine::RectTransform& parent) {
  engine::RectTransform* rt = widgets::Box(
      parent, {.name = "EventInfo", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 40}, .size = {1500, 200}});
  auto* info = rt->gameObject().AddComponent<EventMenuEventInfo>();
  engine::RectTransform* body = widgets::Box(*rt, {.name = "Body", .stretch = widgets::Insets{}, .active = false});
  widgets::Panel(*body, {.color = {0.04f, 0.07f, 0.14f, 0.85f}, .plain = true});
  info->body_ = engine::Handle<engine::GameObject>(&body->gameObject());
  const auto label = [body](const char* name, engine::Vector2 at, float w, float size, engine::TextAnchor align) {
    return engine::Handle<engine::Text>(widgets::Label(
        *widgets::Box(*body, {.name = name, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = at, .size = {w, 70}}),
        {.fontSize = size, .alignment = align, .bold = size > 40}));
  };
  info->nameLabel = label("Name", {40, 45}, 800, 52, engine::TextAnchor::MiddleLeft);
  info->tracksLabel = label("Tracks", {40, -40}, 300, 34, engine::TextAnchor::MiddleLeft);
  info->sessionsLabel = label("Sessions", {360, -40}, 420, 34, engine::TextAnchor::MiddleLeft);
  info->prizesLabel = label("PrizesInfo", {800, 0}, 300, 34, engine::TextAnchor::MiddleLeft);
  info->openButton = widgets::Button(
      *body,
      {.box = {.name = "OpenButton", .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-30, 0}, .size = {320, 130}},
       .panel = {.color = {0.98f, 0.55f, 0.1f, 1}, .raycastTarget = true, .plain = true},
       .label = {.fontSize = 46, .bold = true, .term = openTerm}});
  const engine::Handle<EventMenuEventInfo> self(info);
  info->openButton->onClick.AddListener([self] {
    if (self && self.Get()->card_) self.Get()->card_.Get()->OnClickOpen();
  });
  return info;
}

void EventMenuEventInfo::ToggleJamInfo(EventCard* card, bool) {
  if (!card || !card->raceEvent) {
    ClearJamInfo();
    return;
  }
  if (card_.Get() == card && body_ && body_->activeSelf()) return;
  card_ = engine::Handle<EventCard>(card);
  const RaceEvent& event = *card->raceEvent;
  if (nameLabel) nameLabel->SetText(card->eventInfo.eventName);
  if (tracksLabel) tracksLabel->SetText(WithCount("Menus/Events/Tracks", card->eventInfo.trackNumber));
  if (sessionsLabel) sessionsLabel->SetText(WithCount(sessionsTerm, event.sessionFreeDailyCount));
  if (prizesLabel)
    prizesLabel->SetText(
        LocalizationManager::GetTranslation(event.hasPrizes() ? "Menus/Events/HasPrizes" : "Menus/Events/NoPrizes"));
  if (body_) body_->SetActive(true);
}

void EventMenuEventInfo::ClearJamInfo() {
  card_ = {};
  if (body_) body_->SetActive(false);
}

void EventMenuEventInfo::Hide(bool) { ClearJamInfo(); }

std::string EventMenuEventInfo::StatusLine() const {
  const EventCard* c = card_.Get();
  if (!c || !c->raceEvent || !body_ || !body_->activeSelf()) return "info none";
  const RaceEvent& e = *c->raceEvent;
  return "info " + c->eventInfo.eventName + " tracks " + std::to_string(c->eventInfo.trackNumber) + " sessions " +
         sessionsTerm + " " + std::to_string(e.sessionFreeDailyCount) + " button " + openTerm + " prizes " +
         (e.hasPrizes() ? "yes" : "no");
}
