#pragma once
// The remote-configuration service on this machine. It holds the defaults handed to it, the
// values of the last fetch and the activated ones. A fetch reads "<data>/remote-config.json", an
// object of key to text (numbers and booleans stand for their text; a missing file brings no
// values); within the cache expiration of the last good read it serves that read again without
// touching the file. A file that is not such an object fails the fetch and keeps the values.
// Every step can fail (tests make one fail on purpose). The asynchronous steps report their
// outcome through the callback before they return, on the caller's (main) thread.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Result.h"

namespace platform {

class RemoteConfigService {
 public:
  static constexpr const char* fileName = "remote-config.json";
  // A remote-config.json larger than this fails the fetch.
  static constexpr size_t maxFileBytes = 4 * 1024 * 1024;

  enum class Step { SetDefaults, SetSettings, Fetch, Activate };
  using Completion = std::function<void(bool succeeded)>;

  static void SetDefaultsAsync(const std::vector<std::pair<std::string, std::string>>& defaults, Completion done);
  static void SetConfigSettingsAsync(int64_t fetchTimeoutMillis, int64_t minimumFetchIntervalMillis, Completion done);
  static void FetchAsync(int64_t cacheExpirationMillis, Completion done);
  // Makes the last fetch's values the ones read.
  static void ActivateAsync(Completion done);

  // The key's text: the activated value, else the default handed over, else the empty text.
  static std::string GetString(const std::string& key);
  // The text as a 64-bit integer or a double in the invariant format (blanks around allowed).
  static engine::Result<int64_t> GetLong(const std::string& key);
  static engine::Result<double> GetDouble(const std::string& key);
  // True for 1, true, t, yes, y, on; false for 0, false, f, no, n, off and the empty text, in
  // any case; anything else fails.
  static engine::Result<bool> GetBoolean(const std::string& key);

  // The settings handed over last (0 when none).
  static int64_t minimumFetchIntervalMillis();
  static int64_t fetchTimeoutMillis();
  // How many times a fetch read the file (tests).
  static int fileReads();

  // The clock of the cache expiration: UTC milliseconds. Empty: the system clock.
  static void SetClock(std::function<int64_t()> utcMillis);
  // Makes a step fail until cleared (tests).
  static void SetFailure(Step step, bool fail);
  // Empties the service (tests).
  static void Reset();
};

}  // namespace platform
