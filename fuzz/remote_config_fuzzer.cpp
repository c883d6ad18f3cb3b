// Reads arbitrary bytes as "<data>/remote-config.json" (the remote settings the game fetches)
// and every registered setting through its typed property: any text ends in a refused fetch or
// in values (a setting's own text that does not convert gives its default), never a crash.
#include <cstdint>
#include <cstdlib>

#include "core/Application.h"
#include "foundation/remote/GameABTests.h"
#include "platform/remote/RemoteConfigService.h"

#include "FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    engine::Application::SetPersistentDataPath(fuzzfolder::Path());
    return GameABTests::InitializeRemoteConfig();
  }();
  if (!ready) std::abort();
  // Each input is read afresh: the service's clock moves past the cache expiration every time.
  static int64_t now = 0;
  now += 400LL * 24 * 60 * 60 * 1000;
  platform::RemoteConfigService::SetClock([] { return now; });
  fuzzfolder::Write(platform::RemoteConfigService::fileName, data, size);
  GameABTests::FetchRemoteConfigNow();
  for (const auto& [key, text] : GameABTests::defaultValues()) (void)GameABTests::ValueText(key);
  return 0;
}
