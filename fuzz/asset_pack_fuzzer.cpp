// Reads arbitrary bytes as the build's asset-pack list ("CustomAssetPacksData.json", first byte
// even) or as a pack's downloaded "manifest.json" (odd), which is then downloaded from a host
// that answers every file with the same bytes: any list ends in packs or a logged refusal, any
// manifest in a failed or finished pack whose files lie inside its folder, never a crash.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Application.h"
#include "platform/PlatformServices.h"
#include "platform/assetpacks/LocalAssetPacks.h"

#include "FuzzFolder.h"

namespace {

constexpr char kList[] = R"({"entries":[{"AssetPackName":"remote","DeliveryType":3,"AssetBundles":["a"]}]})";
std::vector<uint8_t> gManifest;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    engine::Application::SetPersistentDataPath(fuzzfolder::Path() + "/data");
    engine::Application::SetContentPath(fuzzfolder::Path() + "/content");
    platform::PlatformServices::Edit([](platform::PlatformServices& s) {
      s.contentHost = [] { return std::optional<std::string>("http://host/"); };
      s.fetchUrl = [](const std::string& url, size_t /*maxBytes*/,
                      std::function<void(std::vector<uint8_t>, const std::string&)> done) {
        if (url.ends_with("/manifest.json")) return done(gManifest, "");
        done({'x'}, "");
      };
    });
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  fuzzfolder::Remove("data");
  platform::LocalAssetPacks packs;
  if ((data[0] & 1) == 0) {
    fuzzfolder::Write("content/CustomAssetPacksData.json", data + 1, size - 1);
    for (const auto& entry : packs.CustomAssetPacks()) (void)packs.PackLocation(entry.AssetPackName);
    return 0;
  }
  fuzzfolder::Write("content/CustomAssetPacksData.json", reinterpret_cast<const uint8_t*>(kList), sizeof kList - 1);
  gManifest.assign(data + 1, data + size);
  const auto download = packs.Download({"remote"});
  // Whatever the manifest named, nothing was written outside the data folder's packs.
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(fuzzfolder::Path() + "/data", ec)) {
    const std::string path = e.path().string();
    if (path.find("/data/AssetPacks/") == std::string::npos && e.path().filename() != "asset-packs.jsonl" &&
        e.path().filename() != "AssetPacks")
      std::abort();
  }
  return 0;
}
