#pragma once
// The store's asset-pack service as the game sees it: the states of packs, their download as a
// polled operation, its cancellation, a pack's folder on the device, and the build's list of the
// game's own packs. `AssetPacks()` is the current service (the local one unless a test put its
// own in). Every answer comes on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

enum class AssetPackStatus : int32_t {
  Unknown = 0,
  Pending = 1,
  Downloading = 2,
  Transferring = 3,
  Completed = 4,
  Failed = 5,
  Canceled = 6,
  WaitingForWifi = 7,
  NotInstalled = 8
};

enum class AssetPackDeliveryType : int32_t { None = 0, InstallTime = 1, FastFollow = 2, OnDemand = 3 };

// One entry of the build's pack list.
struct CustomAssetPackDataEntry {
  std::string AssetPackName;
  AssetPackDeliveryType DeliveryType = AssetPackDeliveryType::None;
  std::vector<std::string> AssetBundles;
};

struct AssetPackState {
  std::string name;
  AssetPackStatus status = AssetPackStatus::Unknown;
};

// A running download of a list of packs.
class AssetPackDownload {
 public:
  virtual ~AssetPackDownload() = default;
  virtual bool isDone() const = 0;
  // 0 to 1.
  virtual float progress() const = 0;
  virtual std::vector<std::string> downloadedPacks() const = 0;
  virtual std::vector<std::string> failedPacks() const = 0;
};

// Starting a download without the store's delivery library.
class AssetPackLibraryMissing : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class AssetPackService {
 public:
  virtual ~AssetPackService() = default;
  virtual bool AreCoreAssetPacksDownloaded() = 0;
  virtual std::vector<std::string> CoreAssetPackNames() = 0;
  // Answers once, with one state per name.
  virtual void GetStates(const std::vector<std::string>& names,
                         std::function<void(std::vector<AssetPackState>)> answer) = 0;
  // Asks the player to allow downloads over mobile data; answers once.
  virtual void RequestCellularDataConsent(std::function<void(bool allowed)> answer) = 0;
  // Null when no operation could be made; throws AssetPackLibraryMissing without the library.
  virtual std::shared_ptr<AssetPackDownload> Download(const std::vector<std::string>& names) = 0;
  virtual void Cancel(const std::vector<std::string>& names) = 0;
  // The pack's folder on the device, none when it is not there.
  virtual std::optional<std::string> PackLocation(const std::string& name) = 0;
  // The build's list of the game's own packs; failures are logged and give none.
  virtual std::vector<CustomAssetPackDataEntry> CustomAssetPacks() = 0;
};

AssetPackService& AssetPacks();
// Puts a service in place (tests); null: the local one again.
void SetAssetPacks(std::shared_ptr<AssetPackService> service);

}  // namespace platform
