#include "userdata/ServerClockHooks.h"

#include "foundation/time/TimeUtil.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Settings.h"

namespace ZarnNet::Glimra::UserData {

std::function<void(const ZarnothUtils::DateTime& serverTime)> FirstInstallDateRecorder() {
  return [](const ZarnothUtils::DateTime& serverTime) {
    auto& settings = PlayerData().settings;
    if (!settings.isLoaded || settings.data.firstInstallDateUTC != 0) return;
    settings.data.firstInstallDateUTC = serverTime.ToFileTimeUtc();
    settings.Save();
  };
}

}  // namespace ZarnNet::Glimra::UserData
