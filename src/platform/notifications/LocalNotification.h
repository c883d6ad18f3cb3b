#pragma once
// The thin layer over the device's notification service: the game's one channel
// "reminders-channel", scheduling at a local time with the small icon "icon_0", cancelling
// everything and the intent that opened the application. Errors of the service are logged,
// never thrown. The device is this machine's (LocalDeviceNotifications in the data folder)
// unless a test puts another in (NotificationsState::device). Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/notifications/DeviceNotifications.h"

namespace platform {

class LocalNotification {
 public:
  static constexpr const char* smallIcon = "icon_0";
  static inline const NotificationChannel remindersNotificationChannel{
      "reminders-channel", "Reminders", "Notifications about Jam and important events", 3};

  static void Init();
  // Nothing for a time not after the device's local now (PlatformServices.localNow).
  static void Schedule(int64_t localTime, const std::string& text, const std::string& intent, const std::string& title);
  static void CancelAll();
  static std::optional<std::string> GetLastIntent();
  static void ClearBadge() {}

  // The device in use; made on first use for the data folder of that moment.
  static DeviceNotifications& device();
  // The device's local now in ticks: PlatformServices.localNow, else the machine's clock.
  static int64_t LocalNowTicks();
};

}  // namespace platform
