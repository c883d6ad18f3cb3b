#pragma once
// The player data layer's run state beside the save: the analytics' and the attribution bridge's
// life cycle, the level table and the other players' records fetched so far. The UserDataObjects
// record holds it; the game leaves it to be made on first use, and a test makes a fresh one
// (tests/shared/FreshUserData.h).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "userdata/sections/PlayerProgression.h"

// Analytics (userdata/Analytics.h): its scene object, the dependency check's answer, whether
// collection is on, the push messages' token.
struct AnalyticsRunState {
  engine::Handle<engine::Component> object;
  bool areFirebaseAnalyticsInitialized = false;
  bool areFirebaseDependenciesAvailable = false;
  bool enableAnalytics = false;
  bool isFirebaseMessagingInitialized = false;
  std::optional<std::string> fcmToken;
  bool willInitRemoteConfig = false;
  bool dependenciesChecked = false;
  bool remoteConfigAnswered = false;
  bool collectionSwitchedOn = false;
};
// The attribution bridge (userdata/SingularInterface.h), started once per run.
struct AttributionRunState {
  bool isInitialized = false;
  std::optional<std::string> apnsToken;
  // Whether this build runs on iOS (the uninstall token and the consent rule differ there).
  bool isIos = false;
};

struct UserDataRunState {
  AnalyticsRunState analytics;
  AttributionRunState attribution;
  // PlayerProgression::levelTable(): "Player Levels.csv", entry n - 1 is level n.
  std::vector<ZarnNet::Glimra::UserData::PlayerProgression::LevelInfo> levelTable;

  // One cache of other players' records per reader and section (userdata/UserDataBlob.h).
  template <class Cache>
  Cache& OtherPlayers() {
    auto& slot = otherPlayers_[std::type_index(typeid(Cache))];
    if (!slot) slot = std::make_shared<Cache>();
    return *static_cast<Cache*>(slot.get());
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> otherPlayers_;
};

// The installed run state.
UserDataRunState& UserDataRun();
