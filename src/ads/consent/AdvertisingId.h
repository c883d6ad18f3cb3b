#pragma once
// The device's advertising identifier, read through the telephony layer one frame after the
// ask; empty when anything fails.
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"

class AdvertisingId {
 public:
  static Tessolt::Promise<std::string> Get(engine::Handle<engine::Component> listener);
  // The id now (the same read, without the frame's wait).
  static std::string ReadNow();
};
