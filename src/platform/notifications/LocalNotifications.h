#pragma once
// The phone's local notifications, stood in for on this machine:
// - SystemNotifications is the device's side: it logs each scheduling and keeps what it holds
//   in memory; with notifications switched off (a device setting) it refuses, logged.
// - LocalNotifications is the game's stored list, "notifications.glmx" in the save folder,
//   {"notifications":[{"id","localTime","text","intent"}]}, replaced atomically. A list that
//   cannot be read is reported, never overwritten. A refusal by the device keeps the list.
// Times are the device's local wall clock as 100 ns ticks since 0001-01-01 (the save data's
// date ticks), written as "yyyy-MM-ddTHH:mm:ss.fffffff".

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct LocalNotification {
  std::string id;
  int64_t localTime = 0;  // local ticks it fires at
  std::string text;
  std::string intent;
  bool operator==(const LocalNotification& o) const {
    return id == o.id && localTime == o.localTime && text == o.text && intent == o.intent;
  }
};

class NotificationStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SystemNotifications {
 public:
  static constexpr const char* defaultTitle = "Glimra";

  // The device's notification permission; off: every scheduling is refused.
  static inline bool enabled = true;
  // The intent of the notification the application was opened from (`--intent NAME`), else empty.
  static inline std::string launchIntent;
  // The device's local now in ticks: PlatformServices::localNow, else the machine's clock and
  // zone.
  static int64_t LocalNowTicks();

  // The text form of a local time, and back (none for a malformed text).
  static std::string FormatLocalTime(int64_t ticks);
  static std::optional<int64_t> ParseLocalTime(std::string_view text);

  // Nothing for a time not after the device's local now; false when refused.
  static bool Schedule(int64_t localTime, const std::string& text, const std::string& intent,
                       const std::string& title = defaultTitle);
  static void CancelAll();
  // What the device holds now (no ids: the device knows none).
  static const std::vector<LocalNotification>& scheduled();
};

class LocalNotifications {
 public:
  static constexpr const char* fileName = "notifications.glmx";

  explicit LocalNotifications(std::string dataFolder);

  // All throw NotificationStoreError when the list cannot be read or written.
  // Adds, or replaces the one of that id; a past time is ignored and an identical entry left
  // alone. A replacement rebuilds the device's schedule.
  void Schedule(const std::string& id, int64_t localTime, const std::string& text, const std::string& intent);
  // Removes the first entry of the id, rebuilds the schedule and saves; an unknown id does nothing.
  void Unschedule(const std::string& id);
  bool HaveScheduledNotification(const std::string& id) const;
  std::vector<LocalNotification> List() const;
  // The device's schedule rebuilt from the list: past entries dropped (saved then), the rest
  // scheduled again, then rescheduleSteps.
  // Schedules the stored list again, then runs PlatformServices::rescheduleSteps.
  void RescheduleLocalNotifications();

  const std::string& path() const { return path_; }

 private:
  void Write(const std::vector<LocalNotification>& list) const;
  std::string folder_;
  std::string path_;
};

}  // namespace platform
