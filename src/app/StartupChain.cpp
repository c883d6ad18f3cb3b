#include "app/StartupChain.h"

#include <vector>

#include "foundation/promise/PromiseFactory.h"
#include "foundation/promise/Value.h"
#include "foundation/util/Log.h"
#include "garage/BikeUpgradeCosts.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/EffectManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/ProfileFrameManager.h"
#include "garage/RiderGearManager.h"
#include "garage/StartEquipment.h"
#include "garage/mods/ModItemManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Equipment.h"
#include "userdata/Wallet.h"
#include "userdata/nations/UserNation.h"

namespace glimra::app {

namespace {

StartupStage gStage = StartupStage::NotStarted;

void Stop(const Tessolt::Deferred<>& finished, const std::string& text) {
  gStage = StartupStage::Failed;
  ZarnothUtils::Log::Error("Start-up stopped: " + text);
  finished.Reject(Tessolt::Value(text));
}

}  // namespace

Tessolt::Promise<> RunStartupChain() {
  using Tessolt::Promise;
  using Tessolt::Value;
  gStage = StartupStage::Running;
  const engine::Handle<engine::Component> host(Tessolt::PromiseFactory::GlobalHost());
  Tessolt::Deferred<> finished;
  // Each step takes the value before it, so the chain waits for the promise it returns; a
  // promise already settled when returned would never be heard of, so synchronous failures
  // reject on the next frame.
  UserNation::LoadNations(host)
      .Then([host](const Value&) -> Promise<> {
        if (!Effects().Load())
          return Promise<>::Reject(Value(std::string("the effects data asset could not be loaded")));
        std::vector<Promise<>> tables;
        tables.push_back(BikeUpgrades().Load(host));
        tables.push_back(ItemColors().Load(host));
        tables.push_back(UpgradeCosts().LoadCosts(host));
        tables.push_back(GarageStore().Load(host));
        tables.push_back(ModItems().Load(host).Untyped());
        tables.push_back(RiderGears().Load(host));
        return Promise<>::All(host, std::move(tables)).Untyped();
      })
      .Then([](const Value&) {
        // The section's default record was made before the catalogue could fit its sled;
        // made again now, a fresh install starts on a whole sled with nothing to repair.
        if (!PlayerData().equipment.isLoaded) PlayerData().equipment.data = {};
        return PlayerData().DownloadAll();
      })
      .Then([](const Value&) -> Promise<> {
        if (!ProfileFrames().Load())
          return Promise<>::Reject(Value(std::string("the profile frames could not be loaded")));
        // The start equipment is granted through the wallet, so it waits for it.
        return Wallet::Load();
      })
      .Then([finished](const Value&) {
        StartEquipment::Take(PlayerData().equipment.data);
        gStage = StartupStage::Done;
        finished.Resolve();
      })
      .Fail([finished](const Value& reason) { Stop(finished, Tessolt::ValueText(reason)); });
  return finished.Promise();
}

StartupStage startupStage() { return gStage; }

void ResetStartupChain() { gStage = StartupStage::NotStarted; }

}  // namespace glimra::app
