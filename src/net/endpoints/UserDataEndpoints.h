#pragma once
// The player's save sections on the backend: upload a batch, pull what changed since a
// timestamp, and read another player's public sections.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/Servlet.h"

namespace ZarnNet::API {

struct SetUserDataField {
  std::string id;     // the section's field id
  std::string value;  // the section's saved JSON text
  bool isPublic = false;
  std::int64_t timestamp = 0;  // the section's saved time, server milliseconds
  ZN_FIELDS(id, value, isPublic, timestamp)
};

struct SetUserDataRequest {
  std::vector<SetUserDataField> fields;
  ZN_FIELDS(fields)
};

struct SetUserDataResponse : ResponseBase {
  // Ids whose stored copy on the server is newer than the one sent.
  std::vector<std::string> outOfDateKeys;
  ZN_FIELDS_DERIVED(ResponseBase, outOfDateKeys)
};

struct SetUserData : Servlet<SetUserData, SetUserDataRequest, SetUserDataResponse> {
  using Field = SetUserDataField;
  std::string servletPath() const override { return "glimra/setuserdata"; }
  bool isEnabled() const override { return true; }
};

struct GetUserDataUpdatesRequest {
  std::int64_t timestamp = 0;  // 0 asks for everything
  ZN_FIELDS(timestamp)
};

struct GetUserDataUpdatesField {
  std::string value;
  std::int64_t timestamp = 0;  // that value's saved time
  ZN_FIELDS(value, timestamp)
};

struct GetUserDataUpdatesResponse : ResponseBase {
  std::map<std::string, GetUserDataUpdatesField> fields;  // only what changed since the request's timestamp
  std::int64_t timestamp = 0;                             // the new manifest timestamp
  ZN_FIELDS_DERIVED(ResponseBase, fields, timestamp)
};

struct GetUserDataUpdates : Servlet<GetUserDataUpdates, GetUserDataUpdatesRequest, GetUserDataUpdatesResponse> {
  using Field = GetUserDataUpdatesField;
  using ResponsePtr = std::shared_ptr<GetUserDataUpdatesResponse>;
  std::string servletPath() const override { return "glimra/getuserdataupdates"; }
  bool isEnabled() const override { return true; }

  // The requests of one player data (UserDataManager holds its table, so a fresh one has none
  // pending): one request per timestamp, and a caller asking while the request for that
  // timestamp is still pending shares it. On success the player data applies the answer
  // (NetServices::applyUserDataUpdates) before any caller's handler runs; a failure rejects
  // with the RequestFailure. Sent on the global host.
  class Requests {
   public:
    Tessolt::Promise<ResponsePtr> SendRequestOrWaitForCurrent(std::int64_t timestamp);
    bool HasPendingRequest(std::int64_t timestamp) const { return pending_->count(timestamp) != 0; }

   private:
    using Table = std::map<std::int64_t, Tessolt::Promise<ResponsePtr>>;
    // Shared with the answers' handlers, which may outlive the table's owner.
    std::shared_ptr<Table> pending_ = std::make_shared<Table>();
  };
};

struct GetUserDataRequest {
  std::string userId;
  std::vector<std::string> keys;
  ZN_FIELDS(userId, keys)
};

struct GetUserDataResponse : ResponseBase {
  std::map<std::string, std::string> fields;  // key -> the section's JSON text, for the keys the server answers
  ZN_FIELDS_DERIVED(ResponseBase, fields)
};

struct GetUserData : Servlet<GetUserData, GetUserDataRequest, GetUserDataResponse> {
  std::string servletPath() const override { return "glimra/getuserdata"; }
  bool isEnabled() const override { return true; }
};

}  // namespace ZarnNet::API
