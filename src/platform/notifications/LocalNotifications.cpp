#include "platform/notifications/LocalNotifications.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Far above any real list; a larger file is not a notification list.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

}  // namespace

LocalNotifications::LocalNotifications(std::string dataFolder)
    : folder_(std::move(dataFolder)), path_((fs::path(folder_) / fileName).string()) {}

std::vector<LocalNotification> LocalNotifications::List() const {
    std::error_code ec;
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
            n.fireTimeUnixMs = entry.at("fireTimeUnixMs").get<int64_t>();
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
    for (const auto& n : list)
        entries.push_back({{"id", n.id}, {"fireTimeUnixMs", n.fireTimeUnixMs}, {"text", n.text}, {"intent", n.intent}});
    const nlohmann::ordered_json json = {{"notifications", entries}};
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const std::string temp = path_ + ".tmp" + std::to_string(::getpid());
    {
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

void LocalNotifications::Schedule(const LocalNotification& notification) {
    auto list = List();
    std::erase_if(list, [&](const LocalNotification& n) { return n.id == notification.id; });
    list.push_back(notification);
    Write(list);
}

bool LocalNotifications::Unschedule(const std::string& id) {
    auto list = List();
    if (std::erase_if(list, [&](const LocalNotification& n) { return n.id == id; }) == 0) return false;
    Write(list);
    return true;
}

bool LocalNotifications::IsScheduled(const std::string& id) const {
    for (const auto& n : List())
        if (n.id == id) return true;
    return false;
}

}  // namespace platform
