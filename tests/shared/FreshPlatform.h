#pragma once
// A new run's phone and vendors for a test: a fresh PlatformObjects record in place of the one
// before, with the back-ends given and the local ones (made on first use) for every entry left
// empty; the notifications not initialised, no device and no list read.
#include <memory>

#include "platform/PlatformObjects.h"
#include "platform/notifications/Notifications.h"

namespace glimra::testkit {

inline void FreshPlatform(platform::PlatformObjects objects = {}) {
  platform::PlatformObjects::Install(std::move(objects));
}

// The notifications' device for the rest of the run: kept whatever the data folder.
inline void UseNotificationDevice(std::shared_ptr<platform::DeviceNotifications> device) {
  auto& state = platform::Notifications::State();
  state.device = std::move(device);
  state.deviceFolder.clear();
  state.deviceIntent.clear();
}

}  // namespace glimra::testkit
