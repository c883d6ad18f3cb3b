/*
 * Answers questions about race events from the tables kept in Menus().raceEvents; the accessors at
 * the end return references into it, so a change made through them is seen by every caller. Times,
 * ranks and claims are looked up by event id.
 */
#include "menus/events/RaceEventsManager.h"

#include "foundation/promise/PromiseFactory.h"
#include "menus/MenuObjects.h"

using ZarnothUtils::DateTime;

namespace {
// Returns null for an event without a window, which makes all three time checks below false. A
// false HasNotStarted therefore does not prove that the event has started.
const RaceEventsManager::Window* WindowOf(const RaceEvent& event) {
  const auto found = RaceEventsManager::windows().find(event.id);
  return found == RaceEventsManager::windows().end() ? nullptr : &found->second;
}
}  // namespace

// Synchronizes before the promise is created. The promise carries no value, so callers read the
// list through events().
Tessolt::Promise<> RaceEventsManager::GetSynchronizedEvents(engine::Component& host, bool force) {
  Synchronize(force);
  return Tessolt::PromiseFactory::StartNewDeferred(engine::Handle<engine::Component>(&host),
                                                   [](Tessolt::Deferred<> done) { done.Resolve(); });
}

std::optional<RaceEventsManager::GlobalRank> RaceEventsManager::GetRank(int64_t eventId) {
  const auto found = ranks().find(eventId);
  if (found == ranks().end()) return std::nullopt;
  return found->second;
}

bool RaceEventsManager::IsActive(const RaceEvent& event, const DateTime& now) {
  const Window* w = WindowOf(event);
  // Both bounds are exclusive.
  return w && w->start < now && now < w->end;
}
bool RaceEventsManager::HasNotStarted(const RaceEvent& event, const DateTime& now) {
  const Window* w = WindowOf(event);
  return w && now < w->start;
}
bool RaceEventsManager::HasEnded(const RaceEvent& event, const DateTime& now) {
  const Window* w = WindowOf(event);
  return w && now > w->end;
}
// An event without an entry counts as not claimed, and the lookup adds none.
bool RaceEventsManager::HasClaimedPrize(const RaceEvent& event) {
  const auto found = claimedPrizes().find(event.id);
  return found != claimedPrizes().end() && found->second;
}

// Rewards add up: a rank covered by two prizes gets both, and one covered by none gets an empty
// reward. The player count is ignored.
Reward RaceEventsManager::GetMergedEventPrizesForRank(const RaceEvent& event, int64_t rank, int64_t) {
  Reward merged;
  for (const EventPrize& prize : event.parsedEventPrizes)
    if (prize.Includes(rank)) merged = merged + prize.reward;
  return merged;
}

RaceEventList& RaceEventsManager::events() { return Menus().raceEvents.events; }
std::map<int64_t, RaceEventsManager::Window>& RaceEventsManager::windows() { return Menus().raceEvents.windows; }
std::map<int64_t, RaceEventsManager::GlobalRank>& RaceEventsManager::ranks() { return Menus().raceEvents.ranks; }
std::map<int64_t, bool>& RaceEventsManager::claimedPrizes() { return Menus().raceEvents.claimedPrizes; }
int64_t& RaceEventsManager::synchronizeCalls() { return Menus().raceEvents.synchronizeCalls; }
