#pragma once
// Stand-in until the first races' tutorial comes.
// Start-up's skip of the tutorial overlay: there is none to skip.

namespace glimra::app::startup {

struct OverlayOnboarding {
  static void SkipOnboarding() {}
};

}  // namespace glimra::app::startup
