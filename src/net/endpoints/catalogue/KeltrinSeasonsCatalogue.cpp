// The sibling family's level upkeep, leagues, ladder and race events.
#include "net/endpoints/catalogue/CatalogueParts.h"

#include "net/endpoints/SiblingEndpoints.h"

namespace ZarnNet::detail {

// Kept apart from the season rows below because EndpointCatalogue calls the versus part between
// the two; merging the functions would move rows in the catalogue. These two rows are not in
// alphabetical order.
void AddKeltrinLevelUpkeepEndpoints(std::vector<EndpointEntry>& out) {
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::UpdateLevelPack));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::DeletePublishedLevel));
}

// Last part, so a row appended at its end also ends the catalogue. The rows are grouped by
// namespace: League, Ladder, then Events.
void AddKeltrinSeasonEndpoints(std::vector<EndpointEntry>& out) {
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::League::GetClass));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::League::SubmitQualifyTime));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Ladder::MatchmakeReplays));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Ladder::UploadReplay));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Events::BuyRaceEventSessions));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Events::EnterRaceEvent));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Events::FinishRaceEvent));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Events::GetRaceEventByName));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Events::GetRaceEvents));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Events::StartEventRace));
  // The one event class here without a namesake in API::Events.
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Events::ValidateRaceEventsPasswords));
}

}  // namespace ZarnNet::detail
