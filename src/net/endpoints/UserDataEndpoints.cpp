/*
 * Fetches user data changes since a timestamp and lets callers with the same timestamp share one
 * request, through a table of pending promises that the answer handlers clear; the endpoint
 * records are then handed to the JSON macro.
 */
#include "net/endpoints/UserDataEndpoints.h"

#include "foundation/promise/PromiseFactory.h"
#include "net/Json.h"
#include "net/NetServices.h"

namespace ZarnNet::API {

Tessolt::Promise<GetUserDataUpdates::ResponsePtr> GetUserDataUpdates::Requests::SendRequestOrWaitForCurrent(
    std::int64_t timestamp) {
  auto& pending = *pending_;
  if (auto it = pending.find(timestamp); it != pending.end()) {
    if (it->second.State() == Tessolt::DeferredState::Pending) return it->second;
    pending.erase(it);
  }
  Tessolt::Deferred<ResponsePtr> deferred;
  // The entry goes in before the request is sent, so that a handler running at once would still
  // find it to erase.
  pending.insert_or_assign(timestamp, deferred.Promise());
  const Listener host(Tessolt::PromiseFactory::GlobalHost());
  SendRequest(host, [timestamp](GetUserDataUpdatesRequest& request) { request.timestamp = timestamp; })
      .Fail([deferred, timestamp, table = pending_](const Tessolt::Value& reason) mutable {
        table->erase(timestamp);
        deferred.Reject(reason);
      })
      .Done([deferred, timestamp, table = pending_](const ResponsePtr& response) mutable {
        // Erasing comes before resolving: a caller's handler may ask for this timestamp again, and
        // a later erase would drop that new request's entry.
        table->erase(timestamp);
        // A null response is not applied, but still resolves the callers.
        if (const auto& apply = NetServices::Get().applyUserDataUpdates; apply && response) apply(*response);
        deferred.Resolve(response);
      });
  return deferred.Promise();
}

}  // namespace ZarnNet::API

// The records' JSON bodies.
ZN_RECORD_JSON(ZarnNet::API::SetUserDataField)
ZN_RECORD_JSON(ZarnNet::API::SetUserDataRequest)
ZN_RECORD_JSON(ZarnNet::API::SetUserDataResponse)
ZN_RECORD_JSON(ZarnNet::API::GetUserDataUpdatesRequest)
ZN_RECORD_JSON(ZarnNet::API::GetUserDataUpdatesField)
ZN_RECORD_JSON(ZarnNet::API::GetUserDataUpdatesResponse)
ZN_RECORD_JSON(ZarnNet::API::GetUserDataRequest)
ZN_RECORD_JSON(ZarnNet::API::GetUserDataResponse)
