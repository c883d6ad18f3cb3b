#pragma once
// Other players' public save sections, read from the backend ("glimra/getuserdata"): whole
// records (UserDataBlob<T>) or member by member (UserData<T>). Asked for the signed-in
// player's own id, both answer with the local section instead. Every call for another player
// sends a request; the per-type cache only supplies the last record fetched when an answer
// lacks the key (a player who never saved the section gets a default record).
//
// The texts are read with the records' own reader, so a "$type" outside the closed list fails
// the request instead of building anything. Another player's team is asked of the teams
// endpoint, which is switched off in this build: it fails one frame later.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/GamePaths.h"
#include "foundation/files/PathUtil.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "net/NetObjects.h"
#include "net/Credential.h"
#include "net/ZNRequestHandler.h"
#include "net/endpoints/TeamEndpoints.h"
#include "net/endpoints/UserDataEndpoints.h"
#include "userdata/MyUserDataBlob.inl"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataRun.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Teams.h"

namespace ZarnNet::Glimra::UserData {

namespace detail {

inline bool IsSignedInPlayer(const std::string& userId) {
  return ZarnNet::Net().credential && ZarnNet::Net().credential->IsMe(userId);
}

// The team of a player: none without an id, the local team for the player's own id, and the
// backend's GetTeamsByUserIds for anyone else (switched off in this build, so it fails).
inline Tessolt::Promise<std::shared_ptr<UserTeamData>> DownloadTeam(const Listener& listener,
                                                                    const std::string& userId) {
  Tessolt::Deferred<std::shared_ptr<UserTeamData>> deferred;
  if (userId.empty()) {
    deferred.Resolve(std::shared_ptr<UserTeamData>());
    return deferred.Promise();
  }
  if (IsSignedInPlayer(userId)) {
    Tessolt::PromiseFactory::StartNew(listener, [deferred] {
      std::shared_ptr<UserTeamData> team;
      if (PlayerData().IsUserInATeam())
        team = std::make_shared<UserTeamData>(UserTeamData::FromSection(PlayerData().teams.data));
      deferred.Resolve(team);
    });
    return deferred.Promise();
  }
  API::Keltrin::GetTeamsByUserIds::SendRequest(listener, [userId](API::Keltrin::GetTeamsByUserIdsRequest& request) {
    request.userIds = {userId};
  }).Fail([deferred](const Tessolt::Value& reason) {
      deferred.Reject(FailureText(reason));
    }).Done([deferred](const std::shared_ptr<API::Keltrin::GetTeamsByUserIdsResponse>& answer) {
    std::shared_ptr<UserTeamData> team;
    if (answer && !answer->teams.empty()) {
      team = std::make_shared<UserTeamData>();
      team->team = std::make_shared<API::Keltrin::Team>(answer->teams.front().team);
    }
    deferred.Resolve(team);
  });
  return deferred.Promise();
}

template <class T>
Tessolt::Promise<T> OwnSection(const Listener& listener, int32_t index) {
  Tessolt::Deferred<T> deferred;
  auto& section = PlayerData().Get<T>(index);
  section.Download(listener)
      .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(FailureText(reason)); })
      .Done([deferred, &section] { deferred.Resolve(section.data); });
  return deferred.Promise();
}

}  // namespace detail

template <class T>
class UserDataBlob {
 public:
  struct DataInfo {
    std::string json;
    T data{};
    int64_t timestamp = 0;
  };
  // This run's records by data info key (the UserDataObjects record's).
  static std::map<std::string, DataInfo>& dataInfos() {
    return UserDataRun().OtherPlayers<std::map<std::string, DataInfo>>();
  }

  static std::string GetId(int32_t index = -1) { return MyUserDataBlob<T>::GetFieldId(index); }
  static std::string GetDataInfoKey(const std::string& userId) { return userId + "-" + std::string(T::kTypeName); }
  static DataInfo& GenerateDataInfo(const std::string& userId) {
    auto [it, added] = dataInfos().try_emplace(GetDataInfoKey(userId));
    if (added) it->second.json = ZarnothUtils::Json(it->second.data).dump();
    return it->second;
  }
  // The user id comes from outside: it names the file only through SafeFileName.
  static ZarnothUtils::Path GetCachePath(const std::string& userId) {
    return GamePaths::otherPlayersData().WithFileName(ZarnothUtils::PathUtil::SafeFileName(GetDataInfoKey(userId)) +
                                                      ".glmx");
  }

  static Tessolt::Promise<T> DownloadPublicUserData(const Listener& listener, const std::string& userId,
                                                    int32_t index = -1) {
    if (userId.empty() || detail::IsSignedInPlayer(userId)) return detail::OwnSection<T>(listener, index);
    GenerateDataInfo(userId);
    Tessolt::Deferred<T> deferred;
    const std::string key = GetDataInfoKey(userId);
    const std::string id = GetId(index);
    API::GetUserData::SendRequest(listener, [userId, id](API::GetUserDataRequest& request) {
      request.userId = userId;
      request.keys = {id};
    }).Fail([deferred](const Tessolt::Value& reason) {
        deferred.Reject(FailureText(reason));
      }).Done([deferred, key, id](const std::shared_ptr<API::GetUserDataResponse>& answer) {
      DataInfo& info = dataInfos()[key];
      if (const auto it = answer->fields.find(id); it != answer->fields.end()) {
        info.json = it->second;
        info.timestamp = answer->serverTime;
        try {
          T record{};
          ParseRecordText(it->second).get_to(record);
          info.data = std::move(record);
        } catch (const std::exception& e) {
          deferred.Reject(std::string(e.what()));
          return;
        }
      }
      deferred.Resolve(info.data);
    });
    return deferred.Promise();
  }

  static Tessolt::Promise<std::shared_ptr<UserTeamData>> DownloadUserTeamData(const Listener& listener,
                                                                              const std::string& userId) {
    return detail::DownloadTeam(listener, userId);
  }
};

// The member-by-member reader: one key per member of T ("<type>+<member>").
template <class T>
class UserData {
 public:
  struct DataInfo {
    std::vector<std::string> fieldIds;
    std::vector<std::string> fieldValues;
    T data{};
    int64_t timestamp = 0;
  };
  // This run's records by data info key (the UserDataObjects record's).
  static std::map<std::string, DataInfo>& dataInfos() {
    return UserDataRun().OtherPlayers<std::map<std::string, DataInfo>>();
  }

  static std::string GetFieldId(const std::string& member) { return std::string(T::kTypeName) + "+" + member; }
  static std::string GetDataInfoKey(const std::string& userId) { return userId + "-" + std::string(T::kTypeName); }
  static DataInfo& GenerateDataInfo(const std::string& userId) {
    auto [it, added] = dataInfos().try_emplace(GetDataInfoKey(userId));
    if (added) {
      const ZarnothUtils::Json defaults = it->second.data;
      for (auto m = defaults.begin(); m != defaults.end(); ++m) {
        it->second.fieldIds.push_back(GetFieldId(m.key()));
        it->second.fieldValues.push_back(m.value().dump());
      }
    }
    return it->second;
  }
  static ZarnothUtils::Path GetCachePath(const std::string& userId) {
    return GamePaths::otherPlayersData().WithFileName(ZarnothUtils::PathUtil::SafeFileName(GetDataInfoKey(userId)) +
                                                      ".glmx");
  }

  static Tessolt::Promise<T> DownloadPublicUserData(const Listener& listener, const std::string& userId) {
    if (userId.empty() || detail::IsSignedInPlayer(userId)) return detail::OwnSection<T>(listener, -1);
    const std::vector<std::string> ids = GenerateDataInfo(userId).fieldIds;
    const std::string key = GetDataInfoKey(userId);
    Tessolt::Deferred<T> deferred;
    API::GetUserData::SendRequest(listener, [userId, ids](API::GetUserDataRequest& request) {
      request.userId = userId;
      request.keys = ids;
    }).Fail([deferred](const Tessolt::Value& reason) {
        deferred.Reject(FailureText(reason));
      }).Done([deferred, key](const std::shared_ptr<API::GetUserDataResponse>& answer) {
      DataInfo& info = dataInfos()[key];
      try {
        ZarnothUtils::Json record = info.data;
        const std::string prefix = std::string(T::kTypeName) + "+";
        for (const auto& [id, text] : answer->fields) {
          if (id.rfind(prefix, 0) != 0) continue;
          const std::string member = id.substr(prefix.size());
          if (!record.contains(member)) continue;  // not one of T's members
          record[member] = ZarnothUtils::Json::parse(text);
        }
        T filled{};
        record.get_to(filled);
        info.data = std::move(filled);
      } catch (const std::exception& e) {
        deferred.Reject(std::string(e.what()));
        return;
      }
      deferred.Resolve(info.data);
    });
    return deferred.Promise();
  }

  static Tessolt::Promise<std::shared_ptr<UserTeamData>> DownloadUserTeamData(const Listener& listener,
                                                                              const std::string& userId) {
    return detail::DownloadTeam(listener, userId);
  }
};

}  // namespace ZarnNet::Glimra::UserData
