#pragma once
// The two-track jam the event screen tests share, running a day either side of kJamNow.
#include "foundation/time/DateTime.h"
#include "userdata/RaceEvent.h"

namespace mainmenutest {

inline const ZarnothUtils::DateTime kJamNow(2026, 5, 1, 12, 0, 0);

inline RaceEvent JamEvent() {
  RaceEvent e;
  e.id = 9001;
  e.rawName = "Winter Jam";
  e.boardId = "jam9001";
  e.type = "Jam";
  e.typeEnum = RaceEvent::Type::Jam;
  e.tracks = {"forest_loop", "sweden_lakes"};
  e.startDateTime = kJamNow - ZarnothUtils::TimeSpan::FromDays(1);
  e.endDateTime = kJamNow + ZarnothUtils::TimeSpan::FromDays(1);
  e.sessionSeconds = 600;
  e.sessionFreeDailyTimeSpan = ZarnothUtils::TimeSpan::FromParts(0, 13, 30, 0);
  return e;
}

}  // namespace mainmenutest
