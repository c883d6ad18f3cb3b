#pragma once
// What the foundation asks of the layers above it: the backend's clock and downloads, the texts
// of its failures, the signed-in account, and the player data's disk-full flag. Start-up
// installs it once (src/app); see core/Services.h.
#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Services.h"
#include "foundation/promise/Promise.h"
#include "foundation/util/ErrorUtil.h"

namespace ZarnothUtils {

class DateTime;
class UrlRequest;

struct FoundationServices : engine::ServicesRecord<FoundationServices> {
  using Listener = engine::Handle<engine::Component>;
  using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

  // Sends the backend's server-time request; the promise settles with the answer.
  // Required; empty: the clock stays on the device's time and every sync request fails.
  std::function<Tessolt::Promise<>(const Listener& host)> serverTimeRequest;
  // Called at the first server-time sample of the run, before `firstInstallDate` (career).
  // Optional; empty: nothing is refreshed.
  std::function<void()> dailyGoalsRefresh;
  // Called at the first server-time sample of the run with the server time (player data).
  // Required; empty: the first-install date is never set.
  std::function<void(const DateTime& serverTime)> firstInstallDate;
  // Fetches a URL's body for the image cache: resolves with the bytes, rejects with the
  // request's error message (backend client). Required; empty: every download fails.
  std::function<Tessolt::Promise<Bytes>(const Listener& host, const std::string& url)> imageDownloader;
  // Recognises the backend client's failure record inside a failed promise's value.
  // Required; empty: failures are described by their type only (no "No connection").
  std::function<std::optional<ErrorUtil::RequestFailureInfo>(const std::any&)> requestFailureInspector;
  // Makes a request for a URL that is not a local file, whose answer above maxBytes fails it
  // (backend client's transport). Required; empty: remote URLs fail.
  std::function<std::shared_ptr<UrlRequest>(const std::string& url, std::size_t maxBytes)> remoteUrlRequest;
  // Called with the path when a full disk was detected (player data's disk-full flag).
  // Required; empty: the error is only logged.
  std::function<void(const std::string& path)> onDiskFull;
  // The signed-in account's user id, nothing when signed out (backend client).
  // Required; empty: always signed out, per-user folders are the not-logged-in ones.
  std::function<std::optional<std::string>()> signedInUserId;
  // The device's unique identifier inside generated ids (phone services).
  // Optional; empty: this machine's id.
  std::function<std::string()> deviceUniqueIdentifier;
  // After each successful fetch of the remote settings: the advert service re-evaluates whether
  // native adverts may show. Optional; empty: nothing is re-evaluated.
  std::function<void()> updateNativeAdsAvailability;
  // The real-time stopwatches' clock: seconds of real time, read once per fixed step by the
  // race clock (the race layer's cached reading). Optional; empty: the engine's real time.
  std::function<float()> realTimeClock;

  // Seams: the game leaves these at their defaults; tests put their own in.
  // The game-time stopwatches' clock. Empty: the engine's fixed-step time.
  std::function<float()> gameClock;
  // The wait between a file write's retries. Empty: the thread sleeps.
  std::function<void(std::chrono::milliseconds)> retryWait;
  // Every write of a file saver's attempt. Empty: FileSaver::DefaultWriteFile.
  std::function<void(const std::string& path, std::span<const uint8_t> data, bool durable)> writeFile;

  std::vector<std::string_view> MissingRequired() const {
    std::vector<std::string_view> missing;
    engine::RequireService(missing, serverTimeRequest, "FoundationServices.serverTimeRequest");
    engine::RequireService(missing, firstInstallDate, "FoundationServices.firstInstallDate");
    engine::RequireService(missing, imageDownloader, "FoundationServices.imageDownloader");
    engine::RequireService(missing, requestFailureInspector, "FoundationServices.requestFailureInspector");
    engine::RequireService(missing, remoteUrlRequest, "FoundationServices.remoteUrlRequest");
    engine::RequireService(missing, onDiskFull, "FoundationServices.onDiskFull");
    engine::RequireService(missing, signedInUserId, "FoundationServices.signedInUserId");
    return missing;
  }
};

}  // namespace ZarnothUtils
