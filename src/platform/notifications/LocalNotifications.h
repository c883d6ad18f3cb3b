#pragma once
// The phone's local notifications, stood in for by a JSON list in the data folder
// ("notifications.glmx"): scheduling writes an entry (replacing one of the same id), unscheduling
// removes it. Nothing is shown; tools and tests read the list. The file is replaced atomically,
// and a list that cannot be read is reported, never overwritten.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

struct LocalNotification {
    std::string id;
    int64_t fireTimeUnixMs = 0;  // when it fires, milliseconds since 1970-01-01 UTC
    std::string text;
    std::string intent;
    bool operator==(const LocalNotification&) const = default;
};

class NotificationStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LocalNotifications {
public:
    static constexpr const char* fileName = "notifications.glmx";

    explicit LocalNotifications(std::string dataFolder);

    // Throw NotificationStoreError when the list cannot be read or written.
    void Schedule(const LocalNotification& notification);
    bool Unschedule(const std::string& id);
    bool IsScheduled(const std::string& id) const;
    std::vector<LocalNotification> List() const;

    const std::string& path() const { return path_; }

private:
    void Write(const std::vector<LocalNotification>& list) const;
    std::string folder_;
    std::string path_;
};

}  // namespace platform
