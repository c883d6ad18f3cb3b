#pragma once
// The periodic timers that run once start-up has finished: timed experience boosts, the mission
// schedule, the daily hard-currency reward, the last-online record, background caching of career
// levels and the availability of native adverts. Each frame every timer adds the frame's scaled
// length (so a time scale of 0 stops them); one that reaches its interval starts again from 0 (an
// overshoot is dropped) and runs its action, unless it pauses during races and a race is running,
// in which case that tick is lost.
#include <functional>
#include <vector>

#include "foundation/singleton/SceneSingleton.h"

namespace glimra::app {

class UpdateManager : public ZarnothUtils::SceneSingleton<UpdateManager> {
 public:
  struct UpdateableTimers {
    std::function<void()> action;
    float updateInterval = 0;
    float timer = 0;
    bool disableUpdateDuringRace = false;
  };

  // Installs the six timers, each starting at 0. The instance does this when it first registers
  // (UpdateManager::instance() at the end of start-up); again, it does nothing.
  void Init() override;

  const std::vector<UpdateableTimers>& updateActionsList() const { return updateActionsList_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::vector<UpdateableTimers> updateActionsList_;
  bool installed_ = false;
};

}  // namespace glimra::app
