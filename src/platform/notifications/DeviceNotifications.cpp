/*
 * Keeps an application's device notifications and its permission answer in two files in one
 * folder, read again for each query. Channels live only in memory, so they have to be registered
 * on the object before Send accepts a notification for them. Send reads the whole held list, adds
 * one entry and writes it all back. A permission request is a countdown that RequestPermission
 * starts and successive Permission calls run down, until the answer is stored.
 */
#include "platform/notifications/DeviceNotifications.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/notifications/TimeText.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Far above anything a device holds for one application.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
// Frames a permission request stays pending before the player's answer arrives.
constexpr int kPermissionPolls = 2;

// A missing file gives nullopt, which callers treat as a normal state, while one too large or
// unreadable throws. The size is checked before loading; exactly 1048576 bytes still passes.
std::optional<std::string> ReadSmall(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  if (ec || size > kMaxFileBytes) throw DeviceNotificationError("Cannot read " + path);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DeviceNotificationError("Cannot open " + path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text goes to a temporary file beside the target and is then renamed over it, so a reader
// finds the old content or the new, not half of one. The process id keeps two processes off the
// same temporary name.
void WriteAtomically(const std::string& folder, const std::string& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  {
    // The inner block closes the stream before the rename. A folder that could not be created
    // shows up here, as a stream that failed to open.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      fs::remove(temp, ec);
      throw DeviceNotificationError("Cannot write " + path);
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw DeviceNotificationError("Cannot replace " + path);
  }
}

std::optional<NotificationPermission> PermissionByName(const std::string& name) {
  if (name == "Granted") return NotificationPermission::Granted;
  if (name == "Denied") return NotificationPermission::Denied;
  if (name == "NotDetermined") return NotificationPermission::NotDetermined;
  return std::nullopt;
}

}  // namespace

std::string_view NotificationPermissionName(NotificationPermission p) {
  switch (p) {
    case NotificationPermission::Granted:
      return "Granted";
    case NotificationPermission::Denied:
      return "Denied";
    case NotificationPermission::NotDetermined:
      return "NotDetermined";
    case NotificationPermission::Pending:
      return "Pending";
  }
  return "Unknown";
}

// path_ is built from the member folder_, because the parameter has been moved from by then;
// folder_ has to be declared before path_, since members initialise in declaration order.
LocalDeviceNotifications::LocalDeviceNotifications(std::string dataFolder, std::set<std::string> icons,
                                                   std::string launchIntent)
    : folder_(std::move(dataFolder)),
      path_((fs::path(folder_) / fileName).string()),
      icons_(std::move(icons)),
      launchIntent_(std::move(launchIntent)) {}

// Callers run this before any other step, so a forced failure changes nothing. Held does not call
// it.
void LocalDeviceNotifications::Fail(const char* operation) const {
  if (failing.count(operation)) throw DeviceNotificationError(std::string(operation) + " failed on the device");
}

void LocalDeviceNotifications::RegisterChannel(const NotificationChannel& channel) {
  Fail("RegisterChannel");
  if (channel.id.empty()) throw DeviceNotificationError("A notification channel needs an id");
  for (auto& c : channels_)
    if (c.id == channel.id) {
      c = channel;
      return;
    }
  channels_.push_back(channel);
}

// One bad entry fails the whole read instead of being skipped, and since Send reads before it
// writes, the file is then left as it was.
std::vector<DeviceNotification> LocalDeviceNotifications::Read() const {
  const auto text = ReadSmall(path_);
  if (!text) return {};
  std::vector<DeviceNotification> held;
  try {
    for (const auto& e : nlohmann::json::parse(*text)) {
      DeviceNotification n;
      n.channel = e.at("channel").get<std::string>();
      n.title = e.at("title").get<std::string>();
      n.text = e.at("text").get<std::string>();
      const auto time = timetext::Parse(e.at("time").get<std::string>());
      // The field holds local time, so a text marked as UTC is refused rather than converted.
      if (!time || time->utc) throw DeviceNotificationError(path_ + " has a bad time");
      n.localTime = time->ticks;
      n.smallIcon = e.at("smallIcon").get<std::string>();
      n.intent = e.value("intent", std::string());
      held.push_back(std::move(n));
    }
  } catch (const nlohmann::json::exception& e) {
    throw DeviceNotificationError(path_ + " is unreadable: " + e.what());
  }
  return held;
}

void LocalDeviceNotifications::Write(const std::vector<DeviceNotification>& held) const {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& n : held) {
    nlohmann::ordered_json e = {{"channel", n.channel},
                                {"title", n.title},
                                {"text", n.text},
                                {"time", timetext::Format(n.localTime)},
                                {"smallIcon", n.smallIcon}};
    if (!n.intent.empty()) e["intent"] = n.intent;
    out.push_back(std::move(e));
  }
  WriteAtomically(folder_, path_, out.dump(1, '\t') + "\n");
}

void LocalDeviceNotifications::Send(const DeviceNotification& n) {
  Fail("Send");
  bool known = false;
  for (const auto& c : channels_) known = known || c.id == n.channel;
  if (!known) throw DeviceNotificationError("No notification channel \"" + n.channel + "\"");
  if (n.title.empty() || n.text.empty()) throw DeviceNotificationError("A notification needs a title and a text");
  if (!icons_.count(n.smallIcon)) throw DeviceNotificationError("No small icon \"" + n.smallIcon + "\"");
  // The checks are done by now, so a refused notification leaves the file unchanged. Nothing looks
  // for duplicates: the same one sent twice is held twice.
  auto held = Read();
  held.push_back(n);
  Write(held);
}

void LocalDeviceNotifications::CancelAll() {
  Fail("CancelAll");
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;
  // Writes an empty list without reading the old one, so this also works on a file that Read
  // rejects.
  Write({});
}

std::vector<DeviceNotification> LocalDeviceNotifications::Held() const { return Read(); }

NotificationPermission LocalDeviceNotifications::Permission() {
  Fail("Permission");
  const std::string path = (fs::path(folder_) / permissionFileName).string();
  const auto text = ReadSmall(path);
  if (!text) return NotificationPermission::Granted;
  nlohmann::json setting;
  try {
    setting = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    throw DeviceNotificationError(path + " is unreadable: " + e.what());
  }
  const auto status = PermissionByName(setting.value("status", std::string()));
  if (!status) throw DeviceNotificationError(path + " has no status Granted, Denied or NotDetermined");
  if (*status != NotificationPermission::NotDetermined || pendingPolls_ < 0) return *status;
  // With kPermissionPolls at 2 and an undecided status, the first two calls after a request count
  // 2 to 1 to 0 and return Pending; the third finds 0 and settles the answer. A negative count
  // means no request is under way.
  if (pendingPolls_ > 0) {
    --pendingPolls_;
    return NotificationPermission::Pending;
  }
  // The player answered: the device remembers it.
  pendingPolls_ = -1;
  const auto answer = PermissionByName(setting.value("answer", std::string("Denied")));
  // An unknown name or NotDetermined counts as Denied, so what gets stored is a decision and later
  // calls return it directly.
  const auto result =
      answer && *answer != NotificationPermission::NotDetermined ? *answer : NotificationPermission::Denied;
  setting["status"] = std::string(NotificationPermissionName(result));
  WriteAtomically(folder_, path, setting.dump(1, '\t') + "\n");
  return result;
}

void LocalDeviceNotifications::RequestPermission() {
  Fail("RequestPermission");
  // A request made while another is counting down does not restart it.
  if (pendingPolls_ < 0) pendingPolls_ = kPermissionPolls;
}

}  // namespace platform
