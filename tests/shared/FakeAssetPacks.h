#pragma once
// A scripted store asset-pack service: the game's packs, each pack's state, downloads the test
// moves by hand (progress, which packs end downloaded or failed), a missing library, and a count
// of every call. FakeAssetPacksScope puts one in place for a scope.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assetpacks/AssetPacks.h"

namespace glimra::testkit {

class FakePackDownload : public platform::AssetPackDownload {
 public:
  bool done = false;
  float fraction = 0;
  std::vector<std::string> downloaded, failed;
  bool isDone() const override { return done; }
  float progress() const override { return fraction; }
  std::vector<std::string> downloadedPacks() const override { return downloaded; }
  std::vector<std::string> failedPacks() const override { return failed; }
};

class FakeAssetPacks : public platform::AssetPackService {
 public:
  std::vector<platform::CustomAssetPackDataEntry> packs;
  std::map<std::string, platform::AssetPackStatus> states;
  std::map<std::string, std::string> locations;
  bool libraryMissing = false;
  bool noOperation = false;
  // What the next download does; a fresh one each call when left empty.
  std::shared_ptr<FakePackDownload> nextDownload;
  std::shared_ptr<FakePackDownload> lastDownload;
  std::vector<std::vector<std::string>> downloads, cancels;
  int stateQueries = 0, cellularRequests = 0;

  // A pack of one bundle named like it, in the state given.
  void AddPack(const std::string& name, platform::AssetPackDeliveryType type, platform::AssetPackStatus state) {
    packs.push_back({name, type, {name + "Bundle"}});
    states[name] = state;
  }

  bool AreCoreAssetPacksDownloaded() override { return true; }
  std::vector<std::string> CoreAssetPackNames() override { return {}; }
  void GetStates(const std::vector<std::string>& names,
                 std::function<void(std::vector<platform::AssetPackState>)> answer) override {
    ++stateQueries;
    std::vector<platform::AssetPackState> out;
    for (const auto& name : names)
      out.push_back({name, states.count(name) ? states[name] : platform::AssetPackStatus::Unknown});
    answer(out);
  }
  void RequestCellularDataConsent(std::function<void(bool)> answer) override {
    ++cellularRequests;
    answer(false);
  }
  std::shared_ptr<platform::AssetPackDownload> Download(const std::vector<std::string>& names) override {
    downloads.push_back(names);
    if (libraryMissing) throw platform::AssetPackLibraryMissing("no library here");
    if (noOperation) return nullptr;
    lastDownload = nextDownload ? nextDownload : std::make_shared<FakePackDownload>();
    nextDownload.reset();
    return lastDownload;
  }
  void Cancel(const std::vector<std::string>& names) override { cancels.push_back(names); }
  std::optional<std::string> PackLocation(const std::string& name) override {
    auto it = locations.find(name);
    if (it == locations.end()) return std::nullopt;
    return it->second;
  }
  std::vector<platform::CustomAssetPackDataEntry> CustomAssetPacks() override { return packs; }
};

struct FakeAssetPacksScope {
  std::shared_ptr<FakeAssetPacks> fake = std::make_shared<FakeAssetPacks>();
  FakeAssetPacksScope() { platform::SetAssetPacks(fake); }
  ~FakeAssetPacksScope() { platform::SetAssetPacks(nullptr); }
  FakeAssetPacks& operator*() { return *fake; }
  FakeAssetPacks* operator->() { return fake.get(); }
};

}  // namespace glimra::testkit
