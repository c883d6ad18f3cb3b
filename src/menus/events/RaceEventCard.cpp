#include "menus/events/RaceEventCard.h"

#include "menus/events/EventTracksMenu.h"
#include "menus/events/RaceEventsManager.h"

void RaceEventCard::Init(const RaceEvent& event) {
  eventId = event.id;
  if (title) title->SetText(event.name());
  // The card opens its event's tracks, as the list holds it when tapped.
  if (button && !opensTracks) {
    opensTracks = true;
    const int64_t id = eventId;
    button->onClick.AddListener([id] {
      for (const auto& e : RaceEventsManager::GetEvents())
        if (e && e->id == id) {
          EventTracksMenu::OpenFor(*e);
          return;
        }
    });
  }
}
