#pragma once
// The local asset-pack service. The build's pack list is the content's "CustomAssetPacksData.json"
// ({"entries":[{"AssetPackName","DeliveryType","AssetBundles"}]}). An install-time pack is the
// content's "Bundles" folder, there from the start. Any other pack downloads from the content
// host's "AssetPacks/<name>/": first its "manifest.json" ({"files":[{"path","size","sha256"}]}),
// then each file, whose size and SHA-256 must match, into "<data>/AssetPacks/<name>.partial",
// renamed to "<data>/AssetPacks/<name>" once every file is in; a failed or cancelled pack leaves
// nothing behind. The progress counts the manifests' bytes. There are no engine core packs.
// Without a content host a download raises AssetPackLibraryMissing. Every call and outcome is a
// line of "<data>/asset-packs.jsonl".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assetpacks/AssetPacks.h"

namespace platform {

class LocalAssetPacks : public AssetPackService {
 public:
  static constexpr const char* listFileName = "CustomAssetPacksData.json";
  static constexpr const char* packsFolder = "AssetPacks";
  static constexpr const char* manifestFileName = "manifest.json";
  static constexpr const char* logFileName = "asset-packs.jsonl";
  // Bounds on what a manifest may ask for.
  static constexpr size_t maxFiles = 20000;
  static constexpr uint64_t maxFileBytes = 256ull << 20;
  static constexpr uint64_t maxPackBytes = 2ull << 30;
  static constexpr size_t maxManifestBytes = 4u << 20;

  LocalAssetPacks();
  ~LocalAssetPacks() override;

  bool AreCoreAssetPacksDownloaded() override { return true; }
  std::vector<std::string> CoreAssetPackNames() override { return {}; }
  void GetStates(const std::vector<std::string>& names,
                 std::function<void(std::vector<AssetPackState>)> answer) override;
  void RequestCellularDataConsent(std::function<void(bool allowed)> answer) override;
  std::shared_ptr<AssetPackDownload> Download(const std::vector<std::string>& names) override;
  void Cancel(const std::vector<std::string>& names) override;
  std::optional<std::string> PackLocation(const std::string& name) override;
  std::vector<CustomAssetPackDataEntry> CustomAssetPacks() override;

  // A relative path of plain segments (no "..", ".", empty segment, backslash, colon or control
  // character, no leading "/"): the only names a manifest may use.
  static bool IsSafeRelativePath(std::string_view path);
  // The lower-case hex SHA-256 of the bytes.
  static std::string Sha256Hex(const std::vector<uint8_t>& bytes);

  class Operation;

 private:
  std::vector<std::weak_ptr<Operation>> operations_;
};

}  // namespace platform
