// The JSON bodies of the game's own records.

#include "net/endpoints/GameRecords.h"

#include "net/Json.h"

namespace ZarnNet {

void OpaqueRecord::WriteJson(Json::Writer& out) const {
  for (auto it = members->begin(); it != members->end(); ++it) out[it.key()] = Json::Writer::parse(it.value().dump());
}

void OpaqueRecord::ReadJson(const Json::Reader& in) { *members = in; }

}  // namespace ZarnNet

ZN_RECORD_JSON(ZarnNet::API::LevelDraft)
ZN_RECORD_JSON(ZarnNet::API::RaceEvent::UserStats)
