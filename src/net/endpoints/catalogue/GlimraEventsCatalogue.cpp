// The game's own family: its race events.
#include "net/endpoints/catalogue/CatalogueParts.h"

#include "net/endpoints/GameEndpoints.h"

namespace ZarnNet::detail {

// Runs straight after AddGlimraEndpoints and continues its family. The Events qualifier is part of
// each name text, as in "API::Events::EnterRaceEvent", and the sibling family has classes with
// these same six short names.
void AddGlimraEventEndpoints(std::vector<EndpointEntry>& out) {
  out.push_back(ZN_ENDPOINT("glimra", API::Events::BuyRaceEventSessions));
  out.push_back(ZN_ENDPOINT("glimra", API::Events::EnterRaceEvent));
  out.push_back(ZN_ENDPOINT("glimra", API::Events::FinishRaceEvent));
  out.push_back(ZN_ENDPOINT("glimra", API::Events::GetRaceEventByName));
  out.push_back(ZN_ENDPOINT("glimra", API::Events::GetRaceEvents));
  out.push_back(ZN_ENDPOINT("glimra", API::Events::StartEventRace));
}

}  // namespace ZarnNet::detail
