/*
 * Passes the game's reminders to the device's notification service and turns the service's errors
 * into log lines. The service is reached through device(), which keeps one object in
 * NotificationsState and makes another when the data folder or the launch intent changes. Init has
 * to run before Schedule, which otherwise logs an error and sends nothing. Times are local ticks
 * and are compared with LocalNowTicks().
 */
#include "platform/notifications/LocalNotification.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"
#include "platform/PlatformServices.h"
#include "platform/notifications/Notifications.h"
#include "platform/notifications/TimeText.h"

namespace platform {

namespace {

// The small icons the application ships: the sprites of its notification icon atlas.
std::set<std::string> ShippedIcons() {
  std::set<std::string> icons;
  const auto path =
      std::filesystem::path(engine::Application::ContentPath()) / "Notifications" / "NotificationIcons.json";
  std::ifstream in(path);
  if (!in) return icons;
  try {
    const auto atlas = nlohmann::json::parse(in);
    // at() throws on a missing key, which ends the loop; the names inserted before the bad sprite
    // stay in the returned set.
    for (const auto& sprite : atlas.at("sprites")) icons.insert(sprite.at("name").get<std::string>());
  } catch (const nlohmann::json::exception& e) {
    engine::Log::Error("The notification icons " + path.string() + " are unreadable: " + e.what());
  }
  return icons;
}

}  // namespace

DeviceNotifications& LocalNotification::device() {
  // A device set from outside without a deviceFolder is kept, whatever the folder or intent is
  // now.
  NotificationsState& state = Notifications::State();
  const std::string& folder = engine::Application::PersistentDataPath();
  // This machine's device lives in the data folder; another folder (tools, tests) is another
  // device, with the channel the game registered.
  if (!state.device ||
      (!state.deviceFolder.empty() && (state.deviceFolder != folder || state.deviceIntent != state.launchIntent))) {
    auto made = std::make_shared<LocalDeviceNotifications>(folder, ShippedIcons(), state.launchIntent);
    // Init registered the channel with the device being replaced, so the new one needs it too.
    // This comes before the swap: if it throws, the old device stays in place.
    if (state.device && state.initialized) made->RegisterChannel(remindersNotificationChannel);
    state.device = std::move(made);
    state.deviceFolder = folder;
    state.deviceIntent = state.launchIntent;
  }
  return *state.device;
}

int64_t LocalNotification::LocalNowTicks() {
  if (const auto& localNow = PlatformServices::Get().localNow) return localNow();
  return timetext::MachineUtcToLocal(timetext::MachineUtcNow());
}

void LocalNotification::Init() {
  try {
    device().RegisterChannel(remindersNotificationChannel);
  } catch (const DeviceNotificationError& e) {
    engine::Log::Error(std::string("Could not register the notification channel: ") + e.what());
  }
  // Set even when the registration failed, so Schedule still tries and a refusal by the device is
  // logged there.
  Notifications::State().initialized = true;
}

void LocalNotification::Schedule(int64_t localTime, const std::string& text, const std::string& intent,
                                 const std::string& title) {
  if (!Notifications::State().initialized) {
    engine::Log::Error("Can't schedule " + text + ". Not initialized.");
    return;
  }
  // A time equal to now is dropped too, without a log line.
  if (localTime <= LocalNowTicks()) return;
  try {
    device().Send({remindersNotificationChannel.id, title, text, localTime, smallIcon, intent});
    engine::Log::Info("Local notification \"" + title + "\" at " + timetext::Format(localTime) + ": " + text +
                      (intent.empty() ? "" : " (" + intent + ")"));
  } catch (const DeviceNotificationError& e) {
    engine::Log::Error(std::string("Could not schedule a notification: ") + e.what());
  }
}

void LocalNotification::CancelAll() {
  try {
    device().CancelAll();
  } catch (const DeviceNotificationError& e) {
    engine::Log::Error(std::string("Could not cancel the notifications: ") + e.what());
  }
}

std::optional<std::string> LocalNotification::GetLastIntent() {
  std::string intent = device().LaunchIntent();
  // The device reports "no intent" as an empty string; callers here get nullopt instead.
  if (intent.empty()) return std::nullopt;
  return intent;
}

}  // namespace platform
