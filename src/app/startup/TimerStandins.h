#pragma once
// What the periodic timers call until the owners exist: each step does nothing yet and only
// counts its calls. The daily reward popup of the store save section replaces this.
namespace glimra::app::startup {

class StoreInfo {
 public:
  // The daily hard-currency reward popup: there is no popup to show yet.
  static void UpdateDailyHcAmountToClaim() { ++updates_; }
  static int updates() { return updates_; }

 private:
  static inline int updates_ = 0;
};

}  // namespace glimra::app::startup
