/*
 * Downloads the game's asset packs, tracks which have arrived and tells the bundle loader whether
 * a bundle can be used. The shared state is one AssetPackRun record, reached through
 * FoundationObjects, with the status, the progress, the abort request and the pack tables.
 * DownloadAll starts a routine that polls the platform's download and then settles the promise by
 * the same status query GetStatus uses. AbortDownload only leaves a request in the record, and the
 * routine acts on it. FillPackTables has to run first, because a status query with no custom packs
 * ends in Uninitialized or NeedsDownload unless the run is already Completed.
 */
#include "foundation/files/PlayAssetDelivery.h"

#include <cmath>
#include <filesystem>
#include <memory>

#include "core/Log.h"
#include "core/Routine.h"
#include "foundation/FoundationObjects.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/promise/Value.h"
#include "foundation/util/Log.h"

namespace fs = std::filesystem;

namespace ZarnothUtils {

using Status = PlayAssetDeliveryDownloader::Status;
using platform::AssetPackStatus;

PlayAssetDeliveryRuntimeData& PlayAssetDeliveryRuntimeData::instance() {
  return PlayAssetDeliveryDownloader::State().tables;
}

AssetPackRun& PlayAssetDeliveryDownloader::State() { return *FoundationObjects::Get().assetPacks; }
Status PlayAssetDeliveryDownloader::cachedStatus() { return State().status; }
bool PlayAssetDeliveryDownloader::isDownloading() { return State().isDownloading; }
float PlayAssetDeliveryDownloader::downloadProgress() { return State().downloadProgress; }

// Replaces both tables completely. A bundle listed by two packs ends up with the later one.
void PlayAssetDeliveryRuntimeData::FillPackTables(const std::vector<CustomAssetPackDataEntry>& packs) {
  m_BundleNameToAssetPack.clear();
  m_customAssetPacks.clear();
  for (const auto& pack : packs) {
    m_customAssetPacks[pack.AssetPackName] = pack;
    for (const std::string& bundle : pack.AssetBundles) m_BundleNameToAssetPack[bundle] = pack;
  }
}

std::vector<std::string> PlayAssetDeliveryRuntimeData::DownloadedPackFolders() const {
  std::lock_guard lock(folders_);
  std::vector<std::string> out;
  for (const auto& [name, folder] : m_AssetPackNameToDownloadPath) out.push_back(folder);
  return out;
}

bool PlayAssetDeliveryUtil::DoesPackExistOnDisk(const std::string& packName) {
  const std::optional<std::string> location = platform::AssetPacks().PackLocation(packName);
  if (!location || location->empty()) return false;
  std::error_code ec;
  return fs::exists(*location, ec);
}

void PlayAssetDeliveryUtil::MarkAssetPackAsDownloaded(const std::string& packName) {
  auto& data = PlayAssetDeliveryRuntimeData::instance();
  // This test takes folders_ itself, so it has to finish before the lock below is taken.
  if (IsAssetPackDownloaded(packName)) return;
  // A pack without a known location is stored with an empty folder and still counts as downloaded,
  // because IsAssetPackDownloaded looks only for the name. DownloadedPackFolders can therefore
  // return empty strings.
  const std::string location = platform::AssetPacks().PackLocation(packName).value_or("");
  std::lock_guard lock(data.folders_);
  data.m_AssetPackNameToDownloadPath[packName] = location;
}

bool PlayAssetDeliveryUtil::IsAssetPackDownloaded(const std::string& packName) {
  auto& data = PlayAssetDeliveryRuntimeData::instance();
  std::lock_guard lock(data.folders_);
  return data.m_AssetPackNameToDownloadPath.count(packName) > 0;
}

namespace {

// The status query's body, answering through `answer` once.
void QueryStatus(std::function<void(Status)> answer) {
  // Holding the shared pointer keeps this record alive until the platform answers, and a late
  // answer is stored in the run that asked.
  std::shared_ptr<AssetPackRun> run = FoundationObjects::Get().assetPacks;
  // Completed is final for a run: later queries answer at once without asking the platform.
  if (run->status == Status::Completed) return answer(Status::Completed);
  auto store = [answer, run](Status status) {
    run->status = status;
    answer(status);
  };
  platform::AssetPackService& packs = platform::AssetPacks();
  // Core packs come first: while they are missing, the custom packs aren't queried at all.
  if (!packs.AreCoreAssetPacksDownloaded()) return store(Status::NeedsDownload);
  std::vector<std::string> names;
  for (const auto& [name, entry] : run->tables.m_customAssetPacks) names.push_back(name);
  if (names.empty()) return store(Status::Uninitialized);
  packs.GetStates(names, [store](std::vector<platform::AssetPackState> states) {
    // Starts from Completed, and a single pack that has not arrived lowers the whole result to
    // NeedsDownload. The loop still goes on, so the packs that have arrived are marked.
    Status found = Status::Completed;
    bool askMobileData = false;
    for (const auto& state : states) {
      if (state.status == AssetPackStatus::Completed) {
        // The platform may report Unknown for a pack whose files are present, so the branch after
        // this one accepts such a pack by its folder.
        PlayAssetDeliveryUtil::MarkAssetPackAsDownloaded(state.name);
      } else if (state.status == AssetPackStatus::Unknown && PlayAssetDeliveryUtil::DoesPackExistOnDisk(state.name)) {
        PlayAssetDeliveryUtil::MarkAssetPackAsDownloaded(state.name);
      } else {
        found = Status::NeedsDownload;
        if (state.status == AssetPackStatus::WaitingForWifi) askMobileData = true;
      }
    }
    // The player's reply doesn't change the result. The status is just held back until the
    // question has been answered.
    if (askMobileData)
      platform::AssetPacks().RequestCellularDataConsent([store, found](bool) { store(found); });
    else
      store(found);
  });
}

bool Alive(const PlayAssetDeliveryDownloader::Listener& listener) { return listener.IsAlive(); }

void Settle(const PlayAssetDeliveryDownloader::Listener& listener, Tessolt::Deferred<> deferred,
            std::optional<std::string> failure) {
  // With a dead listener the deferred stays unsettled, so no callback is run for an owner that is
  // gone.
  if (!Alive(listener)) return;
  if (failure)
    deferred.Reject(Tessolt::Value(*failure));
  else
    deferred.Resolve();
}

// Holds the state of the run it started in: a record installed meanwhile does not free it.
engine::Routine DownloadRoutine(PlayAssetDeliveryDownloader::Listener listener, Tessolt::Deferred<> deferred) {
  const std::shared_ptr<AssetPackRun> run = FoundationObjects::Get().assetPacks;
  AssetPackRun& state = *run;
  platform::AssetPackService& packs = platform::AssetPacks();
  const auto& data = state.tables;
  // The core packs are requested as a group, the custom ones only where not yet marked as
  // downloaded. If nothing is left to fetch, the routine goes straight on to the status query.
  std::vector<std::string> list;
  if (!packs.AreCoreAssetPacksDownloaded()) list = packs.CoreAssetPackNames();
  for (const auto& [name, entry] : data.m_customAssetPacks)
    if (!PlayAssetDeliveryUtil::IsAssetPackDownloaded(name)) list.push_back(name);

  if (!list.empty()) {
    std::shared_ptr<platform::AssetPackDownload> op;
    try {
      op = packs.Download(list);
    } catch (const platform::AssetPackLibraryMissing& e) {
      Settle(listener, deferred, std::string("PlayCore Plugin is not installed: ") + e.what());
      co_return;
    }
    if (!op) {
      // An empty text is still a failure: Settle tests whether the optional is set, not what it
      // holds.
      Settle(listener, deferred, std::string());
      co_return;
    }
    state.downloadProgress = 0;
    // Set before the first wait, so that a DownloadAll made meanwhile is rejected as busy.
    state.isDownloading = true;
    co_await engine::WaitForSecondsRealtime{0.1f};
    while (!op->isDone()) {
      state.downloadProgress = op->progress();
      if (state.abortDownload) {
        // Cleared here so that the next download doesn't begin with an old abort request.
        state.abortDownload = false;
        engine::Log::Info("Aborting Play Asset Delivery downloads...");
        packs.Cancel(list);
        co_await engine::NextFrame{};
        state.isDownloading = false;
        if (state.abortDeferred) {
          // Copied out and removed from the record before it is resolved, so code run by Resolve
          // finds no abort pending and isDownloading already false.
          Tessolt::Deferred<> abort = *state.abortDeferred;
          state.abortDeferred.reset();
          abort.Resolve();
        }
        state.status = Status::NeedsDownload;
        // An abort rejects with an empty value where the failures carry a text, which lets a
        // caller tell them apart.
        if (Alive(listener)) deferred.Reject(Tessolt::Value());
        co_return;
      }
      co_await engine::WaitForSecondsRealtime{0.1f};
    }
    state.isDownloading = false;
    if (!op->failedPacks().empty()) {
      // The failure is kept in the record, so cachedStatus reports it after the promise has
      // settled.
      state.status = Status::Failed;
      Settle(listener, deferred, std::string("Some packs failed to download."));
      co_return;
    }
    if (op->downloadedPacks().empty()) {
      Settle(listener, deferred, std::string("No packs were downloaded."));
      co_return;
    }
  } else if (data.m_customAssetPacks.empty()) {
    // Nothing to fetch and no custom packs known means the tables were not filled, which must not
    // pass for success.
    Settle(listener, deferred, std::string("Could not access the missing pack names."));
    co_return;
  }
  state.downloadProgress = 1;
  // Shared with the callback, which may run after this step. An answer that comes at once, as from
  // a completed run, skips the waiting below.
  auto answered = std::make_shared<std::optional<Status>>();
  QueryStatus([answered](Status status) { *answered = status; });
  auto ready = [answered] { return answered->has_value(); };
  if (!ready()) {
    co_await engine::NextFrame{};
    co_await engine::WaitUntil{ready};
  }
  // A finished transfer isn't enough: the promise resolves only when the query finds each reported
  // pack in place.
  if (**answered == Status::Completed)
    Settle(listener, deferred, std::nullopt);
  else
    Settle(listener, deferred, std::string("All bundles did not register as completed."));
}

}  // namespace

Tessolt::Promise<Status> PlayAssetDeliveryDownloader::GetStatus(const Listener& listener) {
  return Tessolt::PromiseFactory::StartNewDeferred<Status>(listener, [](Tessolt::Deferred<Status> done) {
    QueryStatus([done](Status status) mutable { done.Resolve(status); });
  });
}

Tessolt::Promise<> PlayAssetDeliveryDownloader::DownloadAll(const Listener& listener) {
  return Tessolt::PromiseFactory::StartNewDeferred(listener, [listener](Tessolt::Deferred<> done) {
    if (State().isDownloading) {
      done.Reject(Tessolt::Value(std::string("Downloader is busy.")));
      return;
    }
    engine::Component* host = Tessolt::PromiseFactory::GlobalHost();
    if (!host) return;
    host->StartRoutine(DownloadRoutine(listener, done));
  });
}

// With nothing to stop, the promise resolves at once. Otherwise the deferred is parked in the
// record and DownloadRoutine resolves it after cancelling, on the pass of its polling loop that
// sees the flag.
Tessolt::Promise<> PlayAssetDeliveryDownloader::AbortDownload(const Listener&) {
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) {
    AssetPackRun& run = State();
    if (!run.isDownloading || run.status == Status::Completed) {
      done.Resolve();
      return;
    }
    run.abortDeferred = done;
    run.abortDownload = true;
  });
}

// Returns none when the bundle may be loaded and otherwise the reason it can't be. The table is
// searched by bare file name, so "packs/levels.bundle" is looked up as "levels".
std::optional<std::string> PlayAssetDeliveryAssetBundleProvider::Provide(const std::string& internalId) {
  const std::string name = fs::path(internalId).stem().string();
  const AssetPackRun& run = PlayAssetDeliveryDownloader::State();
  const auto& bundles = run.tables.m_BundleNameToAssetPack;
  const auto found = bundles.find(name);
  // A bundle missing from the table belongs to no known pack, so there is no download to wait for.
  if (found == bundles.end() || run.status == Status::Completed) return std::nullopt;
  // A pack already on the device (one installed with the game, or one this run has seen) has
  // arrived, whatever another pack's state makes the overall status.
  const std::string& pack = found->second.AssetPackName;
  if (PlayAssetDeliveryUtil::IsAssetPackDownloaded(pack) || PlayAssetDeliveryUtil::DoesPackExistOnDisk(pack))
    return std::nullopt;
  return "Play Asset Delivery bundle " + name + " has not been downloaded.";
}

}  // namespace ZarnothUtils
