#include "app/ServiceWiring.h"

#include "engine/render/QualityUtil.h"
#include "level/environments/Props.h"
#include "net/FoundationHooks.h"
#include "net/GlobalSettings.h"
#include "race/replay/Replay.h"
#include "userdata/CachedImageHooks.h"
#include "userdata/ServerClockHooks.h"
#include "userdata/UserDataManager.h"

namespace glimra::app {

void WireServices() {
  ZarnNet::GlobalSettings::InstallHooks();
  ZarnNet::InstallRequestFailureInspector();
  ZarnNet::InstallRemoteUrlLoader();
  ZarnNet::Glimra::UserData::InstallServerClockHooks();
  ZarnNet::Glimra::UserData::InstallCachedImageDownloader();
  UserDataManager::InstallDiskFullHook();
  Replay::InstallLevelCodec();
  LevelProps::InstallSpawner();
  QualityUtil::performanceModeProvider = [] {
    return UserDataManager::settings.data.currentGraphicsOptions.performanceMode;
  };
}

}  // namespace glimra::app
