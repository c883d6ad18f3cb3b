#include "userdata/ServerClockHooks.h"

#include "foundation/time/TimeUtil.h"
#include "userdata/UserDataManager.h"

namespace ZarnNet::Glimra::UserData {

std::function<void(const ZarnothUtils::DateTime& serverTime)> FirstInstallDateRecorder() {
    return [](const ZarnothUtils::DateTime& serverTime) {
        auto& settings = UserDataManager::settings;
        if (!settings.isLoaded || settings.data.firstInstallDateUTC != 0) return;
        settings.data.firstInstallDateUTC = serverTime.ToFileTimeUtc();
        settings.Save();
    };
}

}  // namespace ZarnNet::Glimra::UserData
