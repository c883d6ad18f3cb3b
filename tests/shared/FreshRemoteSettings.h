#pragma once
// Remote settings for a test: back to a fresh process's (compiled defaults, not initialised,
// nothing fetched), or a fetch of given values played through the data folder's
// remote-config.json, as the game's cycle would bring them.
#include <fstream>
#include <string>

#include "core/Application.h"
#include "foundation/remote/GameABTests.h"
#include "platform/remote/RemoteConfigService.h"

namespace glimra::testkit {

inline void FreshRemoteSettings() { GameABTests::ResetRemoteConfig(); }

// Writes the JSON object text as the remote values, then initialises and fetches anew; true
// when the fetch succeeded.
inline bool FetchRemoteValues(const std::string& json) {
  std::ofstream(engine::Application::PersistentDataPath() + "/" + platform::RemoteConfigService::fileName,
                std::ios::binary | std::ios::trunc)
      << json;
  GameABTests::ResetRemoteConfig();
  if (!GameABTests::InitializeRemoteConfig()) return false;
  GameABTests::FetchRemoteConfigNow();
  return GameABTests::isFirebaseRemoteConfigUpToDate();
}

}  // namespace glimra::testkit
