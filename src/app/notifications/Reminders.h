#pragma once
// The game's own reminders: what the notifications' rebuild schedules after the stored list
// (platform/notifications), from the player's state: the next part delivery; with the server
// time the inactivity, career and next-sled reminders; then, once the race-event list arrives,
// the jam, event and nitro reminders. The rebuild is single: platform's lockNewSchedule is held
// from the stored part until the event list has answered.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"

namespace glimra::app::notifications {

// What the reminders read of one race event (server times, UTC).
struct RaceEventInfo {
  enum class Type : int32_t { Repeated = 0, Single = 1, Jam = 2, Flash = 3, Unknown = 4 };
  Type type = Type::Unknown;
  int32_t eventNumber = 0;
  ZarnothUtils::DateTime start, end;
  int32_t trackCount = 0;
};

using Listener = engine::Handle<engine::Component>;
// The race-event list (refetched when older than 300 s by its owner). Until the race events
// are built it answers an empty list on the next frame; tests put their own in.
using RaceEventSource = std::function<Tessolt::Promise<std::vector<RaceEventInfo>>(const Listener&)>;
void SetRaceEventSource(RaceEventSource source);

// PlatformServices.rescheduleSteps: runs after the stored list, clears the lock when done.
void RunRebuildSteps();

// The reminders of an event list at the server time `serverNow` (UTC); nitro last.
void ScheduleEventReminders(const std::vector<RaceEventInfo>& events, const ZarnothUtils::DateTime& serverNow);

// The career zones' countries (zone n is entry n - 1) and their names' terms.
extern const std::vector<std::string> kZoneCountryIds;
std::string ZoneCountryNameTerm(const std::string& countryId);

// The intents a notification may open the game with; each opens the ordinary start, and
// "dummyIntent" also shows the test alert.
extern const std::vector<std::string> kKnownIntents;
bool IsKnownIntent(const std::string& intent);

// Back to a fresh process (tests): the default event source.
void ResetState();

}  // namespace glimra::app::notifications
