// The JSON bodies of the score records.

#include "net/endpoints/ScoreRecords.h"

#include "net/Json.h"

ZN_RECORD_JSON(ZarnNet::API::UserRegionRecord)
ZN_RECORD_JSON(ZarnNet::API::UserNationRecord)
ZN_RECORD_JSON(ZarnNet::API::User)
ZN_RECORD_JSON(ZarnNet::API::LeaderboardUser)
ZN_RECORD_JSON(ZarnNet::API::LeaderboardScore)
ZN_RECORD_JSON(ZarnNet::API::BoardRank)
ZN_RECORD_JSON(ZarnNet::API::SetHighscoreRequest)
ZN_RECORD_JSON(ZarnNet::API::SetHighscoreResponse)
ZN_RECORD_JSON(ZarnNet::API::GetHighscoresRequest)
ZN_RECORD_JSON(ZarnNet::API::GetHighscoresScore)
ZN_RECORD_JSON(ZarnNet::API::GetHighscoresResponse)
ZN_RECORD_JSON(ZarnNet::API::GetHighscoresByTimeRequest)
ZN_RECORD_JSON(ZarnNet::API::GetHighscoresByTimeScore)
ZN_RECORD_JSON(ZarnNet::API::GetHighscoresByTimeResponse)
ZN_RECORD_JSON(ZarnNet::API::GetLeaderboardRequest)
ZN_RECORD_JSON(ZarnNet::API::GetLeaderboardResponse)
ZN_RECORD_JSON(ZarnNet::API::GetLeaderboardRankRequest)
ZN_RECORD_JSON(ZarnNet::API::GetLeaderboardRankResponse)
ZN_RECORD_JSON(ZarnNet::API::GetHighscoreBlobRequest)
ZN_RECORD_JSON(ZarnNet::API::GetBlobRequest)
ZN_RECORD_JSON(ZarnNet::API::RemoveHighscoreRequest)
ZN_RECORD_JSON(ZarnNet::API::RemoveHighscoreResponse)
