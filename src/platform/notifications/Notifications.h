#pragma once
// The game's stored notifications, "notifications.glmx" in the data folder:
// {"notifications":[{"id","localTime","text","intent"}]}, tab-indented, replaced atomically.
// Times are local 100 ns ticks in memory and written as UTC "yyyy-MM-ddTHH:mm:ssZ"
// (PlatformServices.localToUtc); the older local forms "yyyy-MM-ddTHH:mm:ss" and
// "yyyy-MM-ddTHH:mm:ss.fffffff" still read. A file that cannot be read leaves the list empty
// and is moved aside to "notifications.glmx.unreadable" so nothing is lost. The list belongs to
// the data folder it was loaded from; a use under another folder (tools, tests) loads that one.
//
// The rebuild here is the stored part of it; the game's own reminders are
// PlatformServices.rescheduleSteps, which run after the stored list and must clear
// NotificationsState::lockNewSchedule when they are done. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DeviceNotifications;
struct NotificationsFile;

// A run's notifications, held by PlatformObjects.notifications.
struct NotificationsState {
  // The channel is registered (LocalNotification::Init).
  bool initialized = false;
  // The intent the application was opened with (`--intent NAME`), handed to this machine's
  // device when it is made.
  std::string launchIntent;
  // UTC ticks of the last rebuild (0: none this run).
  int64_t lastRescheduleTime = 0;
  // A rebuild waits for the race-event list.
  bool lockNewSchedule = false;
  // The device in use, and the data folder and launch intent of one made here; a device put in
  // with both empty is kept whatever the folder.
  std::shared_ptr<DeviceNotifications> device;
  std::string deviceFolder, deviceIntent;
  // The stored list as last read or written; empty: not read.
  std::shared_ptr<NotificationsFile> file;
};

class Notifications {
 public:
  static constexpr const char* fileName = "notifications.glmx";
  static constexpr const char* defaultTitle = "Glimra";
  static constexpr const char* blockedWarning =
      "This schedules has been blocked because the last one is still pending.";

  struct Notification {
    std::string id;
    int64_t localTime = 0;  // local ticks it fires at
    std::string text;
    std::string intent;
    bool operator==(const Notification&) const = default;
  };

  // LocalNotification::Init, then the list from the file of the current data folder.
  static void Init();
  // Adds, or replaces in place the one of that id (then rebuilds); a past time is ignored and an
  // identical entry left alone. Saves when it changed something.
  static void Schedule(const std::string& id, int64_t localTime, const std::string& text, const std::string& intent);
  // Removes the first entry of the id, rebuilds and saves; an unknown id does nothing.
  static void Unschedule(const std::string& id);
  static std::optional<Notification> TryGetNotification(const std::string& id);
  static bool HaveScheduledNotification(const std::string& id);
  // A stored notification fires strictly within 30 minutes of the local time.
  static bool HaveScheduledNotificationAroundTime(int64_t localTime);
  static void RescheduleLocalNotifications();
  static void Save();
  static std::string GetLastLocalNotificationIntent();
  // Starts the device's permission request on the global host (PlatformServices.runOnHost);
  // polls it once per frame and logs the resulting status.
  static void AskForNotificationsPermission();
  static void set_enableSocialNotifications(bool) {}

  static const std::vector<Notification>& notificationList();

  // The file's text form of a local time, and back; none for a malformed text.
  static std::string FormatTime(int64_t localTime);
  static std::optional<int64_t> ParseTime(std::string_view text);
  // A list file read on its own (tools, tests); none when it cannot be read.
  static std::optional<std::vector<Notification>> ReadFile(const std::string& path);

  // The installed run (PlatformObjects.notifications), made on first use.
  static NotificationsState& State();
};

}  // namespace platform
