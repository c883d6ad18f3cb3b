#include "userdata/ServerClockHooks.h"

#include "foundation/time/TimeUtil.h"
#include "net/ZNRequestHandler.h"
#include "net/endpoints/CoreEndpoints.h"
#include "userdata/UserDataManager.h"

namespace ZarnNet::Glimra::UserData {

void InstallServerClockHooks() {
    using ZarnothUtils::TimeUtil;
    ZNRequestHandler::SetServerTimeListener([](UtcTime serverTime) {
        TimeUtil::UpdateServerTime(TimeUtil::ServerMillisToDateTime(serverTime.time_since_epoch().count()));
    });
    TimeUtil::SetServerTimeRequest([](const TimeUtil::Listener& host) {
        return ZarnNet::API::GetServerTime::SendRequest(host).Untyped();
    });
    TimeUtil::SetFirstInstallDateHook([](const ZarnothUtils::DateTime& serverTime) {
        auto& settings = UserDataManager::settings;
        if (!settings.isLoaded || settings.data.firstInstallDateUTC != 0) return;
        settings.data.firstInstallDateUTC = serverTime.ToFileTimeUtc();
        settings.Save();
    });
}

}  // namespace ZarnNet::Glimra::UserData
