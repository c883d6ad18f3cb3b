#pragma once
// The facts compiled into this build: version and build number, branch, the asset-pack and
// asset-bundle settings, and the content-delivery address.

#include <cstdint>
#include <optional>
#include <string>

namespace ZarnothUtils {

enum class AndroidPlatform : int32_t { Google = 0, Amazon = 1 };

class BuildInfo {
 public:
  static constexpr int32_t majorGameVersion = 1;
  static constexpr int32_t minorGameVersion = 4;
  static constexpr int32_t maintenanceGameVersion = 12;
  static constexpr int32_t androidVersionCode = 2149;
  static constexpr int32_t iOSBuildNumber = 2149;
  // The application ships with store asset packs.
  static constexpr bool buildAppBundle = true;
  static constexpr bool uploadAssetBundles = false;
  static constexpr bool overwriteAssetBundlesOnServer = false;
  static constexpr AndroidPlatform androidPlatform = AndroidPlatform::Google;
  static constexpr bool isArcadeMode = false;

  static constexpr const char* packageIdentifier = "com.zarnoth.glimra";
  static constexpr const char* productPrefix = "com.zarnoth.glimra.";
  static constexpr const char* storeIdentifier = "com.zarnoth.glimra";
  // The game's page in the application store (the update prompt opens it).
  static constexpr const char* storePageUrl = "https://store.glimra.example/app";

  // The maker's web pages the options popup, the help screens and the consent popup open.
  static constexpr const char* helpUrl = "https://help.glimra.example/faq";
  static constexpr const char* supportUrl = "https://help.glimra.example/support";
  static constexpr const char* termsUrl = "https://glimra.example/terms-of-service";
  static constexpr const char* privacyUrl = "https://glimra.example/privacy-policy";

  // "1.4.12".
  static const std::string& version();
  // "1.4.12.2149": the game version the request envelope carries.
  static const std::string& versionAndBuild();
  // The source-control branch the build was made from.
  static const std::string& branch();
  // "release-1.4-001".
  static const std::string& assetBundleVersion();
  // The backend's "files/" folder, which also serves the daily dash files; none offline.
  static std::optional<std::string> bundleBaseUri();
};

}  // namespace ZarnothUtils
