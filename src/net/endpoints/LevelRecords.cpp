// The JSON bodies of the level records.

#include "net/endpoints/LevelRecords.h"

#include "net/Json.h"

ZN_RECORD_JSON(ZarnNet::API::PublishedLevel)
ZN_RECORD_JSON(ZarnNet::API::GetPublishedLevelsFromIdsRequest)
ZN_RECORD_JSON(ZarnNet::API::GetPublishedLevelsFromIdsResponse)
ZN_RECORD_JSON(ZarnNet::API::GetPublishedLevelsFromUserRequest)
ZN_RECORD_JSON(ZarnNet::API::GetPublishedLevelsFromUserResponse)
ZN_RECORD_JSON(ZarnNet::API::GetRandomPublishedLevelResponse)
ZN_RECORD_JSON(ZarnNet::API::GetRandomLevelFromPackRequest)
ZN_RECORD_JSON(ZarnNet::API::DownloadLevelRequest)
