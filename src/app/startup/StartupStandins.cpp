#include "app/startup/StartupStandins.h"

#include "core/Application.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Log.h"

namespace glimra::app::startup {

namespace {

Tessolt::Promise<> NextFrame(const Listener& listener, const std::string& name) {
  return Tessolt::PromiseFactory::StartNewDeferred(listener, [name](Tessolt::Deferred<> done) {
    if (StandinFailures::failing.count(name))
      done.Reject(Tessolt::Value(name + " failed"));
    else
      done.Resolve();
  });
}

}  // namespace

Tessolt::Promise<> DailyGoals::LoadDailyGoals(const Listener& l) {
  return NextFrame(l, "MissionManager.LoadDailyGoals");
}
Tessolt::Promise<> VersusRanking::LoadRankings(const Listener& l) { return NextFrame(l, "VersusRanking.LoadRankings"); }
Tessolt::Promise<> AdDeliveryTimeReductionManager::Load(const Listener& l) {
  return NextFrame(l, "AdDeliveryTimeReductionManager.Load");
}
Tessolt::Promise<> AchievementManager::LoadAchievements(const Listener& l) {
  return NextFrame(l, "AchievementManager.LoadAchievements");
}
Tessolt::Promise<> DailyDashManager::LoadDefaultRewards(const Listener& l) {
  return NextFrame(l, "DailyDashManager.LoadDefaultRewards");
}
Tessolt::Promise<> CareerTrackDataManager::InitLevelIdsSavedOnDisk(const Listener& l) {
  return NextFrame(l, "CareerTrackDataManager.InitLevelIdsSavedOnDisk");
}
Tessolt::Promise<> CareerCSVManager::LoadCareerSheetInformation(const Listener& l) {
  return NextFrame(l, "CareerCSVManager.LoadCareerSheetInformation");
}

Tessolt::Promise<PlayAssetDeliveryDownloader::Status> PlayAssetDeliveryDownloader::GetStatus(const Listener& l) {
  return Tessolt::PromiseFactory::StartNewDeferred<Status>(
      l, [](Tessolt::Deferred<Status> done) { done.Resolve(cachedStatus); });
}

Tessolt::Promise<> PlayAssetDeliveryDownloader::DownloadAll(const Listener& l) {
  return Tessolt::PromiseFactory::StartNewDeferred(
      l, [](Tessolt::Deferred<> done) { done.Reject(Tessolt::Value(std::string("No packs were downloaded."))); });
}

void ResetStandins() {
  StandinFailures::failing.clear();
  RemoteBillboardLoader::exists = false;
  PlayAssetDeliveryDownloader::cachedStatus = PlayAssetDeliveryDownloader::Status::Uninitialized;
}

}  // namespace glimra::app::startup
