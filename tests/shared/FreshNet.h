#pragma once
// A new run's backend client state for a test: a fresh NetObjects record in place of the one
// before, no name refused yet, the key file in <persistent data>/keystore, and the given secret
// store for the credential key: never the desktop's; none keeps the key in the file only.
#include <memory>

#include "net/NetObjects.h"

namespace glimra::testkit {

inline ZarnNet::NetState& FreshNet(std::shared_ptr<ZarnNet::SecretStore> secretStore = nullptr) {
  auto fresh = std::make_shared<ZarnNet::NetState>();
  fresh->secretStore = std::move(secretStore);
  fresh->secretStoreChosen = true;
  ZarnNet::NetObjects objects;
  objects.state = fresh;
  ZarnNet::NetObjects::Install(std::move(objects));
  return *fresh;
}

}  // namespace glimra::testkit
