#pragma once
// The delivery step of the local notifications' rebuild: one notification at the arrival of
// the next shipment to announce, when it is more than 5 minutes away.

namespace ZarnNet::Glimra::UserData {

inline constexpr const char* kPartHasArrivedTerm = "Notifications/Local/PartHasArrived";
inline constexpr const char* kDeliverBikePartIntent = "deliverBikePart";

// True when a notification was handed to the device (errors of the device are logged).
bool ScheduleNextDeliveryNotification();

}  // namespace ZarnNet::Glimra::UserData
