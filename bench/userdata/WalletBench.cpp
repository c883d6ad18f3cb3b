// The wallet: EarnItems into a sled-decal section of 1,000 items. Every call changes the record,
// so each one builds the section's JSON text, compares it with the saved text and writes.
// Target: at most 500 µs a call.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "shared/FreshUserData.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "foundation/files/GamePaths.h"
#include "platform/analytics/AnalyticsSink.h"
#include "shared/TempDir.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/WalletSnowmobileDecals.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"

namespace {

void BM_EarnItemsIntoADecalSectionOf1000(benchmark::State& state) {
  testkit::TempDir dir("walletbench");
  engine::Application::SetPersistentDataPath(dir.string());
  GamePaths::RefreshFixed();
  engine::Engine::Reset();
  glimra::testkit::FreshUserData();
  platform::AnalyticsSink::SetCollectionEnabled(true);
  UserDataServices services;
  services.itemType = [](const std::string& id) { return id.rfind("decal_", 0) == 0 ? 2 : 0; };
  UserDataServices::Install(std::move(services));
  bool loaded = false;
  PlayerData().DownloadAll().Done([&] { loaded = true; });
  engine::Engine::StepUntil([&] { return loaded; }, 600);
  if (!loaded) state.SkipWithError("the sections did not load");

  Wallet& wallet = PlayerData().wallet();
  for (int i = 0; i < 1000; ++i)
    wallet.EarnItems(
        "decal_mesh" + std::to_string(i % 7) + "_tier" + std::to_string(i % 10) + "_brand_" + std::to_string(i), 1,
        std::nullopt);
  engine::Engine::StepFrames(3);
  if (PlayerData().walletSnowmobileDecals.data.items.size() != 1000) state.SkipWithError("not 1,000 decals");
  const std::string id = "decal_mesh3_tier3_brand_500";
  int64_t calls = 0;
  for (auto _ : state) {
    wallet.EarnItems(id, 1, std::nullopt);
    // The queued file writes land as they would between frames.
    if (++calls % 64 == 0) engine::Engine::StepFrames(1);
  }
  state.counters["textBytes"] = static_cast<double>(PlayerData().walletSnowmobileDecals.savedValue->size());
  platform::AnalyticsSink::SetCollectionEnabled(false);
  engine::Engine::Reset();
  glimra::testkit::FreshUserData();
  UserDataServices::Install({});
}
BENCHMARK(BM_EarnItemsIntoADecalSectionOf1000)->Unit(benchmark::kMicrosecond);

// The part of each call that is the record's own: its JSON text built from 1,000 items.
void BM_DecalSectionTextOf1000(benchmark::State& state) {
  ZarnNet::Glimra::UserData::WalletSnowmobileDecals decals;
  for (int i = 0; i < 1000; ++i) decals.items["decal_mesh_tier_brand_" + std::to_string(i)].earned = 1;
  size_t bytes = 0;
  for (auto _ : state) bytes = decals.WriteJsonText().size();
  state.counters["textBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DecalSectionTextOf1000)->Unit(benchmark::kMicrosecond);

}  // namespace
