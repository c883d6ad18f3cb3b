/*
 * Keeps the game's notification list in memory, saves it as JSON in the data folder and passes its
 * entries to LocalNotification for the device. List() is the way to the entries: it loads the file
 * again when the data folder or the file's stamp has changed, and Save() renews the stamp after
 * writing. The list, the reschedule lock and the device share one NotificationsState. Init comes
 * first, since LocalNotification schedules nothing before it. Entries hold local ticks, while the
 * file holds UTC text. Failed reads and writes are logged, not thrown.
 */
#include "platform/notifications/Notifications.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Routine.h"
#include "platform/PlatformObjects.h"
#include "platform/PlatformServices.h"
#include "platform/notifications/LocalNotification.h"
#include "platform/notifications/TimeText.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Far above any real list; a larger file is not a notification list.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
// Half the width of the window in HaveScheduledNotificationAroundTime, to either side of the time
// asked about.
constexpr int64_t kHalfHourTicks = 30 * 60 * timetext::kTicksPerSecond;

// What the file was when it was last read or written: a change by anyone else loads it again.
struct Stamp {
  // For a missing file the other fields keep their defaults, so two stamps of a missing file are
  // equal and List() does not load again on each call.
  bool exists = false;
  fs::file_time_type time{};
  std::uintmax_t size = 0;
  bool operator==(const Stamp&) const = default;
};

}  // namespace

// The loaded list with the folder and stamp it belongs to. It hangs on NotificationsState::file
// and is made by S() on first use.
struct NotificationsFile {
  std::string folder;  // the data folder the list was loaded from; empty: not loaded
  Stamp stamp;
  std::vector<Notifications::Notification> list;
};

namespace {

NotificationsFile& S() {
  auto& file = Notifications::State().file;
  if (!file) file = std::make_shared<NotificationsFile>();
  return *file;
}

std::string PathOf(const std::string& folder) { return (fs::path(folder) / Notifications::fileName).string(); }

Stamp StampOf(const std::string& path) {
  Stamp stamp;
  std::error_code ec;
  stamp.exists = fs::exists(path, ec);
  if (!stamp.exists) return stamp;
  stamp.time = fs::last_write_time(path, ec);
  stamp.size = fs::file_size(path, ec);
  return stamp;
}

// Used when saving, with UtcToLocal as its counterpart when loading. A replacement for one needs a
// matching one for the other, or times shift with each save and load.
int64_t LocalToUtc(int64_t local) {
  if (const auto& f = PlatformServices::Get().localToUtc) return f(local);
  return timetext::MachineLocalToUtc(local);
}
int64_t UtcToLocal(int64_t utc) {
  if (const auto& f = PlatformServices::Get().utcToLocal) return f(utc);
  return timetext::MachineUtcToLocal(utc);
}
// Derived from the device's local now, so a replaced clock applies here as well.
int64_t UtcNow() { return LocalToUtc(LocalNotification::LocalNowTicks()); }

void Load(const std::string& folder) {
  NotificationsFile& s = S();
  s.folder = folder;
  s.list.clear();
  const std::string path = PathOf(folder);
  // Taken before reading, so that a write by someone else during the read gives a different stamp
  // and makes the next List() load again.
  s.stamp = StampOf(path);
  if (!s.stamp.exists) return;
  if (auto list = Notifications::ReadFile(path)) {
    s.list = std::move(*list);
    return;
  }
  // Kept beside, so the next save does not destroy what could not be read.
  const std::string aside = path + ".unreadable";
  std::error_code ec;
  fs::rename(path, aside, ec);
  // After the move the path is normally empty; with the new stamp List() sees no change and does
  // not load again.
  s.stamp = StampOf(path);
  engine::Log::Error("The notification list " + path + " is unreadable; it was moved to " + aside +
                     " and the list starts empty");
}

// The list of the current data folder, loaded on first use there.
std::vector<Notifications::Notification>& List() {
  // Checks the file on each call, so callers get outside changes without asking. A reload refills
  // the same vector: references to it stay good, but iterators and references to its entries do
  // not.
  const std::string& folder = engine::Application::PersistentDataPath();
  if (S().folder != folder || StampOf(PathOf(folder)) != S().stamp) Load(folder);
  return S().list;
}

engine::Routine PollPermission() {
  for (;;) {
    NotificationPermission status;
    try {
      // Asks device() anew each frame, because the device may be replaced while the request is
      // pending.
      status = LocalNotification::device().Permission();
    } catch (const DeviceNotificationError& e) {
      engine::Log::Error(std::string("The notification permission is unknown: ") + e.what());
      co_return;
    }
    if (status != NotificationPermission::Pending) {
      engine::Log::Info(std::string(NotificationPermissionName(status)));
      co_return;
    }
    // Waits one frame between checks; the loop ends with the first answer or error.
    co_await engine::NextFrame{};
  }
}

}  // namespace

// Saved as UTC so that the moment survives a change of time zone: 12:00 at UTC+2 is written as
// 10:00Z and comes back as 13:00 at UTC+3.
std::string Notifications::FormatTime(int64_t localTime) { return timetext::Format(LocalToUtc(localTime)) + "Z"; }

std::optional<int64_t> Notifications::ParseTime(std::string_view text) {
  const auto parsed = timetext::Parse(text);
  if (!parsed) return std::nullopt;
  // Only text marked as UTC is converted; other text is taken as local ticks already.
  return parsed->utc ? UtcToLocal(parsed->ticks) : parsed->ticks;
}

std::optional<std::vector<Notifications::Notification>> Notifications::ReadFile(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // nullopt means unreadable, which makes Load move the file aside; an empty list is a valid
  // result. The two must not be mixed up.
  if (ec || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Notification> list;
  try {
    const auto json = nlohmann::json::parse(text);
    if (!json.is_object()) return std::nullopt;
    const auto it = json.find("notifications");
    // A list missing after loading is an empty one.
    if (it == json.end() || it->is_null()) return list;
    for (const auto& entry : *it) {
      Notification n;
      n.id = entry.at("id").get<std::string>();
      const auto time = ParseTime(entry.at("localTime").get<std::string>());
      // One bad time rejects the whole file, so that no entry is silently lost at the next save.
      if (!time) return std::nullopt;
      n.localTime = *time;
      n.text = entry.at("text").get<std::string>();
      n.intent = entry.at("intent").get<std::string>();
      list.push_back(std::move(n));
    }
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  return list;
}

void Notifications::Init() {
  LocalNotification::Init();
  // Fills the list only. Nothing is sent to the device until RescheduleLocalNotifications or a new
  // entry does so.
  Load(engine::Application::PersistentDataPath());
}

const std::vector<Notifications::Notification>& Notifications::notificationList() { return List(); }

void Notifications::Save() {
  const auto& list = List();
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  for (const auto& n : list)
    entries.push_back({{"id", n.id}, {"localTime", FormatTime(n.localTime)}, {"text", n.text}, {"intent", n.intent}});
  const nlohmann::ordered_json json = {{"notifications", entries}};
  const std::string& folder = S().folder;
  const std::string path = PathOf(folder);
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << json.dump(1, '\t') << '\n';
    out.flush();
    if (!out) {
      fs::remove(temp, ec);
      engine::Log::Error("Cannot write the notification list " + path);
      // The old file and its stamp are untouched, so List() keeps the unsaved entries in memory.
      return;
    }
  }
  // Readers see either the old file or the complete new one, as the temporary file is in the same
  // folder.
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    engine::Log::Error("Cannot replace the notification list " + path);
  }
  // Without the new stamp List() would take this write for someone else's and load the file again.
  S().stamp = StampOf(path);
}

void Notifications::Schedule(const std::string& id, int64_t localTime, const std::string& text,
                             const std::string& intent) {
  if (localTime < LocalNotification::LocalNowTicks()) return;
  auto& list = List();
  const Notification entry{id, localTime, text, intent};
  auto it = std::find_if(list.begin(), list.end(), [&](const Notification& n) { return n.id == id; });
  if (it == list.end()) {
    list.push_back(entry);
    // A new entry goes straight to the device; only a replacement or removal needs the whole
    // schedule rebuilt.
    LocalNotification::Schedule(localTime, text, intent, defaultTitle);
    Save();
    return;
  }
  if (*it == entry) return;
  *it = entry;
  // Works from the list in memory, so it can run before Save(). It may erase past entries, so `it`
  // must not be used afterwards.
  RescheduleLocalNotifications();
  Save();
}

void Notifications::Unschedule(const std::string& id) {
  auto& list = List();
  auto it = std::find_if(list.begin(), list.end(), [&](const Notification& n) { return n.id == id; });
  if (it == list.end()) return;
  list.erase(it);
  // The device cannot cancel a single notification, so the rest are scheduled again. While the
  // lock is set this only logs, and the removal is still saved.
  RescheduleLocalNotifications();
  Save();
}

// Returns a copy, which stays valid when the list is changed or loaded again.
std::optional<Notifications::Notification> Notifications::TryGetNotification(const std::string& id) {
  for (const auto& n : List())
    if (n.id == id) return n;
  return std::nullopt;
}

bool Notifications::HaveScheduledNotification(const std::string& id) { return TryGetNotification(id).has_value(); }

// Both bounds are exclusive: for 12:00, entries at 11:31 and 12:29 count, those at 11:30 and 12:30
// do not.
bool Notifications::HaveScheduledNotificationAroundTime(int64_t localTime) {
  for (const auto& n : List())
    if (n.localTime > localTime - kHalfHourTicks && n.localTime < localTime + kHalfHourTicks) return true;
  return false;
}

void Notifications::RescheduleLocalNotifications() {
  NotificationsState& state = State();
  // Recorded even when the lock turns the call away below.
  state.lastRescheduleTime = UtcNow();
  if (state.lockNewSchedule) {
    engine::Log::Warning(blockedWarning);
    return;
  }
  // Set before anything is cancelled, so a call that comes in before the lock is released cannot
  // start a second rebuild.
  state.lockNewSchedule = true;
  LocalNotification::CancelAll();
  auto& list = List();
  const int64_t now = LocalNotification::LocalNowTicks();
  // An entry due exactly now stays in the list, though LocalNotification::Schedule does not send
  // it.
  const auto dropped = std::erase_if(list, [&](const Notification& n) { return n.localTime < now; });
  for (const auto& n : list) LocalNotification::Schedule(n.localTime, n.text, n.intent, defaultTitle);
  if (dropped > 0) Save();
  // With steps present the lock is still set when they start, and this method does not release it;
  // without them it is released at once.
  if (const auto& steps = PlatformServices::Get().rescheduleSteps)
    steps();
  else
    State().lockNewSchedule = false;
}

std::string Notifications::GetLastLocalNotificationIntent() {
  return LocalNotification::GetLastIntent().value_or(std::string());
}

void Notifications::AskForNotificationsPermission() {
  try {
    // A permission already granted needs no request; any other status, Denied included, leads to
    // one.
    if (LocalNotification::device().Permission() == NotificationPermission::Granted) return;
    LocalNotification::device().RequestPermission();
  } catch (const DeviceNotificationError& e) {
    engine::Log::Error(std::string("Could not ask for the notification permission: ") + e.what());
    return;
  }
  const auto& run = PlatformServices::Get().runOnHost;
  // The routine only logs the answer, so without a host the request itself still stands.
  if (!run || !run(PollPermission())) engine::Log::Warning("No host to follow the notification permission request on");
}

NotificationsState& Notifications::State() {
  return PlatformEntry(&PlatformObjects::notifications, [] { return std::make_shared<NotificationsState>(); });
}

}  // namespace platform
