/*
 * Runs timed deliveries of parts, one shipment per part id, against the server clock. Deliver
 * starts one, PopArrivedBikeParts collects those whose time has passed, and ForceArrive ends one
 * early; both endings also clear the part's time reductions. GetNextDeliveryNotification picks the
 * shipment to announce, and the two endings compare against that choice to tell the caller whether
 * the announcement is out of date. Saving is left to the caller.
 */
#include "userdata/sections/Deliveries.h"

#include "foundation/time/DateTimeJson.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

using ZarnothUtils::DateTime;
using ZarnothUtils::Json;
using ZarnothUtils::TimeSpan;
using Shipment = Deliveries::Shipment;

USERDATA_RECORD_JSON(Shipment, deliveryTimeSpan, arrivalDate)

void to_json(Json& j, const Deliveries& t) {
  // Written by hand because lastNotification is optional: an empty one is stored as null.
  j = Json::object();
  j["shipment"] = t.shipment;
  j["lastNotification"] = t.lastNotification ? Json(*t.lastNotification) : Json(nullptr);
  j["bikePartTimeReductions"] = t.bikePartTimeReductions;
  j["hasAppliedSubscriptionTimeReduction"] = t.hasAppliedSubscriptionTimeReduction;
}

void from_json(const Json& j, Deliveries& t) {
  // A missing or null field leaves the record's current value in place, so older or partial saves
  // still load.
  RequireRecordObject(j, "Deliveries");
  if (auto it = j.find("shipment"); it != j.end() && !it->is_null()) it->get_to(t.shipment);
  if (auto it = j.find("lastNotification"); it != j.end() && !it->is_null()) t.lastNotification = it->get<Shipment>();
  if (auto it = j.find("bikePartTimeReductions"); it != j.end() && !it->is_null()) it->get_to(t.bikePartTimeReductions);
  if (auto it = j.find("hasAppliedSubscriptionTimeReduction"); it != j.end() && !it->is_null())
    it->get_to(t.hasAppliedSubscriptionTimeReduction);
}

namespace {

DateTime ServerNow() { return ZarnothUtils::TimeUtil::serverTime(); }

// Until the service hook is set no part counts as known, so it must be in place before arrivals
// are collected.
bool IsKnownPart(const std::string& id) {
  const auto& known = UserDataServices::Get().isKnownPart;
  return known && known(id);
}

}  // namespace

// The whole delivery must take longer than the minimum: a span of exactly 5 minutes is not
// announced.
bool Shipment::hasNotification() const { return deliveryTimeSpan > TimeSpan::FromMinutes(minNotificationMinutes); }

bool Shipment::CanMergeNotification(const Shipment& other) const {
  const TimeSpan apart = arrivalDate - other.arrivalDate;
  const TimeSpan limit = TimeSpan::FromMinutes(mergeNotificationMinutes);
  // Tests the gap in both directions, so an arrival 29 minutes before or after the other merges,
  // and one exactly 30 minutes away does not.
  return apart < limit && -apart < limit;
}

bool Shipment::isEnoughTimeForNotification() const {
  // The stored time is marked as UTC first so that the conversion to local time starts from the
  // right zone.
  const DateTime arrival = arrivalDate.WithKind(ZarnothUtils::DateTimeKind::Utc).ToLocalTime();
  return arrival - DateTime::Now() > TimeSpan::FromMinutes(minNotificationMinutes);
}

Shipment& Deliveries::Deliver(const std::string& partId, TimeSpan span) {
  if (auto it = shipment.find(partId); it != shipment.end()) {
    ZarnothUtils::Log::Error("Already delivering " + partId + "; the running shipment stays.");
    return it->second;
  }
  Shipment s;
  s.deliveryTimeSpan = span;
  s.arrivalDate = ServerNow() + span;
  return shipment.emplace(partId, s).first->second;
}

const Shipment* Deliveries::GetShipmentById(const std::string& partId) const {
  const auto it = shipment.find(partId);
  return it == shipment.end() ? nullptr : &it->second;
}

TimeSpan Deliveries::TimeLeftUntilArrived(const std::string& partId) const {
  const Shipment* s = GetShipmentById(partId);
  if (!s) return TimeSpan(INT64_MAX);
  return s->arrivalDate - ServerNow();
}

bool Deliveries::hasPartsToDeliver() const {
  const DateTime now = ServerNow();
  // Strictly earlier: at the exact moment of arrival the time left is zero and the part is not yet
  // collectable. PopArrivedBikeParts uses the same test.
  for (const auto& [id, s] : shipment)
    if (s.arrivalDate < now && IsKnownPart(id)) return true;
  return false;
}

// Picks the earliest arrival among shipments long enough to announce, passing over those close
// enough to the last collected announcement to share it. On equal times the first id in map order
// stays. The pointer handed out through next points into the map and is valid only until that
// shipment is erased.
std::optional<std::string> Deliveries::GetNextDeliveryNotification(const Shipment** next) const {
  std::optional<std::string> candidate;
  const Shipment* best = nullptr;
  for (const auto& [id, s] : shipment) {
    if (!s.hasNotification()) continue;
    if (lastNotification && s.CanMergeNotification(*lastNotification)) continue;
    if (best && !(s.arrivalDate < best->arrivalDate)) continue;
    candidate = id;
    best = &s;
  }
  if (next) *next = best;
  return candidate;
}

void Deliveries::ForgetPart(const std::string& partId) {
  bikePartTimeReductions.erase(partId);
  hasAppliedSubscriptionTimeReduction.erase(partId);
}

std::vector<std::string> Deliveries::PopArrivedBikeParts(bool& notificationChanged) {
  notificationChanged = false;
  // Worked out before anything changes, since both the erasures and a new lastNotification would
  // alter the choice.
  const auto announced = GetNextDeliveryNotification(nullptr);
  const DateTime now = ServerNow();
  std::vector<std::string> parts, remove;
  for (const auto& [id, s] : shipment) {
    if (!(s.arrivalDate < now)) continue;
    if (IsKnownPart(id)) parts.push_back(id);
    // Arrived ids that are not known parts are removed too, but not returned. Erasing waits until
    // the loop ends so that its iterator stays valid.
    remove.push_back(id);
    if (announced && *announced == id) {
      lastNotification = s;
      notificationChanged = true;
    }
  }
  for (const auto& id : remove) {
    shipment.erase(id);
    ForgetPart(id);
  }
  return parts;
}

// Unlike a normal arrival, this returns no part and leaves lastNotification as it was. The
// announced id is again read before the erase, because afterwards another shipment would be
// chosen.
void Deliveries::ForceArrive(const std::string& partId, bool& notificationChanged) {
  notificationChanged = false;
  if (!shipment.count(partId)) return;
  const auto announced = GetNextDeliveryNotification(nullptr);
  shipment.erase(partId);
  ForgetPart(partId);
  notificationChanged = announced && *announced == partId;
}

}  // namespace ZarnNet::Glimra::UserData
