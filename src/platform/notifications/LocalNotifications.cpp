#include "platform/notifications/LocalNotifications.h"
#include "platform/PlatformServices.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "core/Log.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Far above any real list; a larger file is not a notification list.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

// One tick is 100 ns, so a day is 86,400 * 10,000,000 = 864,000,000,000 ticks, which needs 64
// bits.
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochDays = 719'162;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, so the leap day falls at the end of a year and the month formula
  // needs no leap case. 1970-01-01 counts as month 10 of year 1969: era 4, yoe 369, doy 306, doe
  // 135,080, and 4 * 146,097 + 135,080 - 719,468 = 0.
  y -= m <= 2;
  // Subtracting 399 first makes the division round down for negative years, which keeps yoe within
  // 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  // The inverse of DaysFromCivil, by the same March-based years. Day 0 becomes 719,468: era 4, doe
  // 135,080, yoe 369, doy 306, mp 10, which gives day 1, month 1, and year 369 + 1600 + 1 = 1970.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y = yoe + era * 400 + (m <= 2);
}

// One list for the whole process, kept only in memory: a new process starts with none until
// RescheduleLocalNotifications fills it from the file.
std::vector<LocalNotification>& Held() {
  static std::vector<LocalNotification> held;
  return held;
}

}  // namespace

int64_t SystemNotifications::LocalNowTicks() {
  if (const auto& localNow = PlatformServices::Get().localNow) return localNow();
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // std::tm counts years from 1900 and months from 0, while DaysFromCivil takes the full year and
  // months from 1.
  const int64_t days = DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  const int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return (days + kUnixEpochDays) * kTicksPerDay + seconds * kTicksPerSecond;
}

std::string SystemNotifications::FormatLocalTime(int64_t ticks) {
  // Splits the ticks into whole days for the calendar and a rest for the clock. Tick 0 gives day
  // -719,162 from 1970 and so "0001-01-01T00:00:00.0000000".
  const int64_t days = ticks / kTicksPerDay;
  int64_t rest = ticks % kTicksPerDay;
  int64_t y = 0, m = 0, d = 0;
  CivilFromDays(days - kUnixEpochDays, y, m, d);
  const int64_t h = rest / (3600 * kTicksPerSecond);
  rest %= 3600 * kTicksPerSecond;
  const int64_t mi = rest / (60 * kTicksPerSecond);
  rest %= 60 * kTicksPerSecond;
  char text[96];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%07lld", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(h),
                static_cast<long long>(mi), static_cast<long long>(rest / kTicksPerSecond),
                static_cast<long long>(rest % kTicksPerSecond));
  return text;
}

std::optional<int64_t> SystemNotifications::ParseLocalTime(std::string_view text) {
  // The exact length of FormatLocalTime's output. It matters because the fraction is read directly
  // as ticks: a shortened ".5" would count as 5 ticks instead of half a second.
  if (text.size() != 27) return std::nullopt;
  const std::string s(text);
  int y = 0, m = 0, d = 0, h = 0, mi = 0, sec = 0;
  long long fraction = 0;
  char tail = 0;
  // Exactly seven fields must match. The trailing %c catches a leftover character, which would
  // make the count eight.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%7lld%c", &y, &m, &d, &h, &mi, &sec, &fraction, &tail) != 7)
    return std::nullopt;
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59 || fraction < 0) return std::nullopt;
  const int64_t days = DaysFromCivil(y, m, d) + kUnixEpochDays;
  return days * kTicksPerDay + (h * 3600 + mi * 60 + sec) * kTicksPerSecond + fraction;
}

bool SystemNotifications::Schedule(int64_t localTime, const std::string& text, const std::string& intent,
                                   const std::string& title) {
  // Checked before the permission, so a time that is not in the future returns false without a
  // warning even when notifications are off.
  if (localTime <= LocalNowTicks()) return false;
  if (!enabled) {
    engine::Log::Warning("Notifications are switched off on this device; not scheduling \"" + text + "\" at " +
                         FormatLocalTime(localTime));
    return false;
  }
  // The id stays empty and the title goes only to the log; neither can be read back from
  // scheduled().
  Held().push_back({"", localTime, text, intent});
  engine::Log::Info("Local notification \"" + title + "\" scheduled at " + FormatLocalTime(localTime) + ": " + text +
                    (intent.empty() ? "" : " (" + intent + ")"));
  return true;
}

void SystemNotifications::CancelAll() { Held().clear(); }

const std::vector<LocalNotification>& SystemNotifications::scheduled() { return Held(); }

LocalNotifications::LocalNotifications(std::string dataFolder)
    : folder_(std::move(dataFolder)), path_((fs::path(folder_) / fileName).string()) {}

std::vector<LocalNotification> LocalNotifications::List() const {
  std::error_code ec;
  // No file yet means an empty list, not an error.
  if (!fs::exists(path_, ec)) return {};
  const auto size = fs::file_size(path_, ec);
  if (ec || size > kMaxFileBytes) throw NotificationStoreError("Cannot read the notification list " + path_);
  std::ifstream in(path_, std::ios::binary);
  if (!in) throw NotificationStoreError("Cannot open the notification list " + path_);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<LocalNotification> list;
  try {
    const auto json = nlohmann::json::parse(text);
    for (const auto& entry : json.at("notifications")) {
      LocalNotification n;
      n.id = entry.at("id").get<std::string>();
      const auto time = SystemNotifications::ParseLocalTime(entry.at("localTime").get<std::string>());
      // Not a JSON exception, so it passes the catch below unchanged. One bad entry fails the
      // whole list; skipping it would let the next Write erase it from the file.
      if (!time) throw NotificationStoreError("The notification list " + path_ + " has a bad time");
      n.localTime = *time;
      n.text = entry.at("text").get<std::string>();
      n.intent = entry.at("intent").get<std::string>();
      list.push_back(std::move(n));
    }
  } catch (const nlohmann::json::exception& e) {
    throw NotificationStoreError("The notification list " + path_ + " is unreadable: " + e.what());
  }
  return list;
}

void LocalNotifications::Write(const std::vector<LocalNotification>& list) const {
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  for (const auto& n : list) {
    entries.push_back({{"id", n.id},
                       {"localTime", SystemNotifications::FormatLocalTime(n.localTime)},
                       {"text", n.text},
                       {"intent", n.intent}});
  }
  const nlohmann::ordered_json json = {{"notifications", entries}};
  std::error_code ec;
  fs::create_directories(folder_, ec);
  // The temporary file sits beside the target so that the rename replaces it in one step, and the
  // process id keeps two processes from writing the same one.
  const std::string temp = path_ + ".tmp" + std::to_string(::getpid());
  {
    // The inner block closes the stream before the rename. A folder that could not be created
    // shows up here as a failed stream.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << json.dump(1, '\t') << '\n';
    out.flush();
    if (!out) {
      fs::remove(temp, ec);
      throw NotificationStoreError("Cannot write the notification list " + path_);
    }
  }
  fs::rename(temp, path_, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw NotificationStoreError("Cannot replace the notification list " + path_);
  }
}

void LocalNotifications::Schedule(const std::string& id, int64_t localTime, const std::string& text,
                                  const std::string& intent) {
  // A time equal to now passes and is stored, although SystemNotifications::Schedule turns it
  // down.
  if (localTime < SystemNotifications::LocalNowTicks()) return;
  auto list = List();
  const LocalNotification entry{id, localTime, text, intent};
  auto it = std::find_if(list.begin(), list.end(), [&](const LocalNotification& n) { return n.id == id; });
  if (it == list.end()) {
    list.push_back(entry);
    // A new entry needs no rebuild, since nothing the device holds has changed. The result is
    // ignored: the entry is stored even if the device refuses it.
    SystemNotifications::Schedule(localTime, text, intent);
    Write(list);
    return;
  }
  if (*it == entry) return;
  *it = entry;
  // Saved first because RescheduleLocalNotifications reads the list from the file again; the other
  // way round it would schedule the old entry.
  Write(list);
  RescheduleLocalNotifications();
}

void LocalNotifications::Unschedule(const std::string& id) {
  auto list = List();
  auto it = std::find_if(list.begin(), list.end(), [&](const LocalNotification& n) { return n.id == id; });
  if (it == list.end()) return;
  list.erase(it);
  // Must come before the rebuild, which would otherwise read the removed entry back from the file.
  Write(list);
  RescheduleLocalNotifications();
}

bool LocalNotifications::HaveScheduledNotification(const std::string& id) const {
  for (const auto& n : List())
    if (n.id == id) return true;
  return false;
}

void LocalNotifications::RescheduleLocalNotifications() {
  // The device has no ids to match against, so everything is cleared first; otherwise each rebuild
  // would add the entries a second time.
  SystemNotifications::CancelAll();
  auto list = List();
  // Read once, so that all entries are judged against the same moment.
  const int64_t now = SystemNotifications::LocalNowTicks();
  const auto dropped = std::erase_if(list, [&](const LocalNotification& n) { return n.localTime < now; });
  for (const auto& n : list) SystemNotifications::Schedule(n.localTime, n.text, n.intent);
  // The file is rewritten only when past entries were dropped.
  if (dropped > 0) Write(list);
  if (const auto& steps = PlatformServices::Get().rescheduleSteps) steps();
}

}  // namespace platform
