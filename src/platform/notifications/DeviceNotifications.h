#pragma once
// The device's notification service. `DeviceNotifications` is what the game asks of it: one
// channel registry, notifications sent at a time, cancelling all, the intent the application was
// opened with and the permission to post. `LocalDeviceNotifications` is this machine's: it keeps
// what a phone would hold in "<data>/device-notifications.json" (an array of
// {"channel","title","text","time","smallIcon","intent"}, times local "yyyy-MM-ddTHH:mm:ss"), so
// tests and tools see the schedule; the permission is the device setting in
// "<data>/notification-permission.json" ({"status": "Granted"|"Denied"|"NotDetermined", "answer":
// "Granted"|"Denied"}, absent: Granted). Every operation may fail (DeviceNotificationError).
// Main thread only.
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DeviceNotificationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct NotificationChannel {
  std::string id, name, description;
  // Android's importance scale; 3 is the default.
  int32_t importance = 3;
};

struct DeviceNotification {
  std::string channel, title, text;
  int64_t localTime = 0;  // local 100 ns ticks since 0001-01-01
  std::string smallIcon;
  std::string intent;  // empty: none
  bool operator==(const DeviceNotification&) const = default;
};

enum class NotificationPermission { Granted, Denied, NotDetermined, Pending };
std::string_view NotificationPermissionName(NotificationPermission p);

class DeviceNotifications {
 public:
  virtual ~DeviceNotifications() = default;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Refused for a channel not registered, an empty title or text, or an icon the
  // application does not ship.
  virtual void Send(const DeviceNotification& notification) = 0;
  virtual void CancelAll() = 0;
  virtual std::vector<DeviceNotification> Held() const = 0;
  // The intent of the notification that opened the application; empty: none.
  virtual std::string LaunchIntent() const = 0;
  virtual NotificationPermission Permission() = 0;
  // Starts the system's request; Permission() is Pending until the player answers.
  virtual void RequestPermission() = 0;
};

class LocalDeviceNotifications : public DeviceNotifications {
 public:
  static constexpr const char* fileName = "device-notifications.json";
  static constexpr const char* permissionFileName = "notification-permission.json";

  // `icons`: the small icons the application ships (the device refuses others).
  LocalDeviceNotifications(std::string dataFolder, std::set<std::string> icons, std::string launchIntent = {});

  void RegisterChannel(const NotificationChannel& channel) override;
  void Send(const DeviceNotification& notification) override;
  void CancelAll() override;
  std::vector<DeviceNotification> Held() const override;
  std::string LaunchIntent() const override { return launchIntent_; }
  NotificationPermission Permission() override;
  void RequestPermission() override;

  // Tests: the operations named here ("RegisterChannel", "Send", "CancelAll", "Permission",
  // "RequestPermission") throw.
  std::set<std::string> failing;
  const std::vector<NotificationChannel>& channels() const { return channels_; }
  const std::string& path() const { return path_; }

 private:
  void Fail(const char* operation) const;
  std::vector<DeviceNotification> Read() const;
  void Write(const std::vector<DeviceNotification>& held) const;
  std::string folder_, path_;
  std::set<std::string> icons_;
  std::string launchIntent_;
  std::vector<NotificationChannel> channels_;
  // Frames left before a started request is answered.
  int pendingPolls_ = -1;
};

}  // namespace platform
