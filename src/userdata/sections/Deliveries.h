#pragma once
// The Deliveries save section's record: the running shipments of upgraded sled parts (one per
// part id, arrival on the server clock), delivery time already taken off a part's next delivery,
// whether a part's pro-pass head start was applied, and the shipment whose announced arrival was
// last collected.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/time/DateTime.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Deliveries : public IUserData, public IPublicUserData {
  static constexpr std::string_view kTypeName = "Deliveries";

  struct Shipment {
    static constexpr int minNotificationMinutes = 5;
    static constexpr int mergeNotificationMinutes = 30;

    ZarnothUtils::TimeSpan deliveryTimeSpan;
    ZarnothUtils::DateTime arrivalDate;  // UTC, server clock

    bool hasNotification() const;
    bool CanMergeNotification(const Shipment& other) const;
    // The arrival, in the device's local time, is more than 5 minutes ahead of the device.
    bool isEnoughTimeForNotification() const;
    bool operator==(const Shipment& o) const {
      return deliveryTimeSpan == o.deliveryTimeSpan && arrivalDate == o.arrivalDate;
    }
  };

  std::map<std::string, Shipment> shipment;
  std::optional<Shipment> lastNotification;
  std::map<std::string, ZarnothUtils::TimeSpan> bikePartTimeReductions;
  std::map<std::string, bool> hasAppliedSubscriptionTimeReduction;

  // Starts a delivery arriving after the span; an id already shipping keeps its shipment
  // (logged) and gets it back.
  Shipment& Deliver(const std::string& partId, ZarnothUtils::TimeSpan span);
  bool IsDelivering(const std::string& partId) const { return shipment.count(partId) != 0; }
  const Shipment* GetShipmentById(const std::string& partId) const;
  // Negative once arrived; the largest span for an id without a shipment.
  ZarnothUtils::TimeSpan TimeLeftUntilArrived(const std::string& partId) const;
  bool hasPartsToDeliver() const;
  // A part's head start and pro-pass flag go.
  void ForgetPart(const std::string& partId);
  // The arrived known parts in map order; removes every arrived shipment. The flag: the
  // announced arrival was among them (the notifications must be scheduled again).
  std::vector<std::string> PopArrivedBikeParts(bool& notificationChanged);
  void ForceArrive(const std::string& partId, bool& notificationChanged);
  // The id of the shipment to announce next, or none.
  std::optional<std::string> GetNextDeliveryNotification(const Shipment** next) const;
};
USERDATA_DECLARE_RECORD_JSON(Deliveries::Shipment)
USERDATA_DECLARE_RECORD_JSON(Deliveries)

}  // namespace ZarnNet::Glimra::UserData
