#pragma once
// The global host: one scene object, created on first use and kept across scene changes, on
// which promise work and other long-lived frame-stepped routines run.
#include "foundation/singleton/Singleton.h"

class GlobalSceneBehaviour : public Singleton<GlobalSceneBehaviour> {
 public:
  void Initialize();
  void Shutdown();

 protected:
  // The host is created routinely; no creation line.
  void OnInit() override {}
};
