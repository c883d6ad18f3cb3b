#include "menus/events/NewEventsTitle.h"

#include "menus/events/RaceEventCard.h"

void NewEventsTitle::Init(const std::vector<RaceEventCard*>& cards) { cardCount = cards.size(); }
